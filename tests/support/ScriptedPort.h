#pragma once
// A serial port in memory, so that the exchanges, the search and the station
// are tested alike on every platform and fast. Each port name has a table of
// what is there over time: a device (the simulator's protocol with its
// faults, on a line of 19200 baud), a port that refuses to open, or nothing.
// Time is virtual: a read that times out returns at once, having moved the
// clock on by the wait that the real port would make.

#include <atomic>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "DeviceProtocol.h"
#include "Faults.h"
#include "LinePacer.h"
#include "PortState.h"
#include "ProgrammingStation.h"
#include "SerialPort.h"

namespace tavrin::test {

using VirtualTime = LaneClock::Clock::time_point;

// The time of a test's ports and lanes, from 0: it moves only when they wait.
class VirtualClock : public LaneClock {
public:
    Clock::time_point Now() const override { return Clock::time_point(Clock::duration(now_.load())); }
    void SleepFor(Clock::duration pause) override { MoveTo(Now() + pause); }
    void MoveTo(Clock::time_point time);  // never back
    std::chrono::milliseconds Elapsed() const;

private:
    std::atomic<Clock::rep> now_{0};
};

// One device, as the simulator plays it; what it holds and counts stays
// with it from one connection to the next.
class ScriptedDevice {
public:
    explicit ScriptedDevice(sim::Faults faults = {});

    ConfigImage Image() const { return protocol_.Image(); }
    void SetImage(const ConfigImage& image) { protocol_.SetImage(image); }
    int BlockSends() const { return protocol_.BlockSends(); }
    int Programmings() const { return protocol_.Programmings(); }
    bool HungUp() const { return hungUpAt_.has_value(); }

private:
    friend class ScriptedPort;

    sim::Faults faults_;
    sim::DeviceProtocol protocol_;
    VirtualTime lastReceived_{};
    std::size_t exchangeSent_ = 0;  // reply bytes since the exchange's command
    std::optional<VirtualTime> hungUpAt_;  // the device hung up for good
};

// A port's failure to open, as a row of the table gives it.
inline OpenFailure Refusal(OpenFailureReason reason, std::string holderName = "", long holderPid = 0)
{
    OpenFailure why;
    why.reason = reason;
    why.holderName = std::move(holderName);
    why.holderPid = holderPid;
    return why;
}

class ScriptedPort : public SerialPort {
public:
    using Clock = LaneClock::Clock;
    static constexpr Clock::duration kForever = Clock::duration::max();

    explicit ScriptedPort(VirtualClock& clock) : clock_(clock) { }

    // The device is at the port of that name from `from` until `until`
    // (virtual times); it leaves for good when it hangs up.
    void Connect(const std::string& name, ScriptedDevice& device, Clock::duration from = {},
        Clock::duration until = kForever);
    // The port of that name does not open meanwhile, for that reason. A name
    // with nothing there at the time is not found.
    void Refuse(const std::string& name, OpenFailure why, Clock::duration from = {}, Clock::duration until = kForever);

    bool IsOpen() const { return device_ != nullptr; }
    bool SharingHolderLook() const { return shareLook_; }

    struct OpenCall {
        std::string name;
        std::chrono::milliseconds at;  // virtual time
        bool opened;
        bool lookShared;  // ShareHolderLook was on
    };
    const std::vector<OpenCall>& Opens() const { return opens_; }

    bool Open(const std::string& name, int baud, const LineTimeouts& timeouts) override;
    const OpenFailure& LastOpenFailure() const override { return state_.LastOpenFailure(); }
    void Flush() override { }
    // Each byte takes its time on the line; the device takes it as it arrives.
    std::size_t Write(const uint8_t* data, std::size_t n) override;
    std::size_t Read(uint8_t* buffer, std::size_t n) override;
    void Close() override;
    void ShareHolderLook(bool on) override { shareLook_ = on; }
    void StopWaitsWhen(std::function<bool()> stopRequested) override { state_.StopWaitsWhen(std::move(stopRequested)); }

private:
    struct Row {
        std::string name;
        ScriptedDevice* device;  // nullptr: the port refuses
        OpenFailure refusal;
        Clock::duration from;
        Clock::duration until;
    };
    struct Arrival {
        uint8_t byte;
        VirtualTime at;
    };

    const Row* RowAt(const std::string& name) const;
    void Deliver(uint8_t byte, VirtualTime at);
    void Send(const std::vector<uint8_t>& bytes, VirtualTime notBefore);
    void HangUp(VirtualTime notBefore);

    VirtualClock& clock_;
    PortState state_;
    std::vector<Row> rows_;
    std::vector<OpenCall> opens_;
    bool shareLook_ = false;
    ScriptedDevice* device_ = nullptr;  // while open
    LineTimeouts timeouts_{};
    sim::LinePacer line_{true};
    std::deque<Arrival> inbound_;  // the device's bytes, not yet read
    VirtualTime lastSent_{};  // when the device's last byte arrived
};

}  // namespace tavrin::test
