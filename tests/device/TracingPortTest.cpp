// The tracer over the scripted port: every call reaches the wrapped port,
// the stop predicate and the shared look for holders included, and each
// transfer is written as one line.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "Exchanges.h"
#include "ScriptedPort.h"
#include "TracingPort.h"

namespace tavrin::test {
namespace {

class TracingPortTest : public ::testing::Test {
protected:
    VirtualClock clock_;
    ScriptedPort port_{clock_};
    std::ostringstream out_;
    TracingPort tracer_{port_, out_};
};

// A stop requested through the tracer ends the wrapped port's waits: the
// silent device's answer is not waited for.
TEST_F(TracingPortTest, AStopGivenToTheTracerEndsTheWrappedPortsWaits)
{
    ScriptedDevice silent({.silent = true});
    port_.Connect("COM1", silent);
    tracer_.StopWaitsWhen([] { return true; });

    ASSERT_TRUE(tracer_.Open("COM1", kDeviceBaud, kDeviceTimeouts));
    uint8_t answer[2];
    EXPECT_EQ(tracer_.Read(answer, sizeof answer), 0u);
    EXPECT_EQ(clock_.Elapsed().count(), 0) << "the read waited for its time-out";
    tracer_.Close();
    EXPECT_FALSE(port_.IsOpen());
}

TEST_F(TracingPortTest, TheSharedLookAndTheOpenFailureAreTheWrappedPorts)
{
    OpenFailure denied = Refusal(OpenFailureReason::PermissionDenied);
    denied.group = "dialout";
    port_.Refuse("COM2", denied);

    tracer_.ShareHolderLook(true);
    EXPECT_TRUE(port_.SharingHolderLook());
    EXPECT_FALSE(tracer_.Open("COM2", kDeviceBaud, kDeviceTimeouts));
    EXPECT_EQ(tracer_.LastOpenFailure().reason, OpenFailureReason::PermissionDenied);
    EXPECT_EQ(tracer_.LastOpenFailure().group, "dialout");
    EXPECT_TRUE(tracer_.OpenRefused());
    tracer_.ShareHolderLook(false);
    EXPECT_FALSE(port_.SharingHolderLook());
    EXPECT_NE(out_.str().find(" ms open COM2: failed\n"), std::string::npos) << out_.str();
}

// The identification as the trace shows it, a short read saying how many
// bytes were asked for.
TEST_F(TracingPortTest, EachTransferIsOneLine)
{
    ScriptedDevice oneByte({.readAck = std::vector<uint8_t>{0xEE}});
    port_.Connect("COM1", oneByte);

    ASSERT_TRUE(tracer_.Open("COM1", kDeviceBaud, kDeviceTimeouts));
    EXPECT_FALSE(Identify(tracer_));
    tracer_.Close();

    const std::string trace = out_.str();
    EXPECT_NE(trace.find(" ms open COM1: ok\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find(" ms > 11 FF\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find(" ms < EE (1 of 2)\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find(" ms close\n"), std::string::npos) << trace;
}

}  // namespace
}  // namespace tavrin::test
