// The programming station's decisions, on every platform and in virtual
// time: devices come to the scripted port and go as a table says, and each
// row gives the lines the station tells, what it counts and how often each
// device was programmed. The station end to end (tavrin-cli, its signals, its
// lanes in real time) is tested in tests/cli.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "DeviceConfig.h"
#include "ProgrammingStation.h"
#include "ScriptedPort.h"

namespace tavrin::test {
namespace {

using namespace std::chrono_literals;
using sim::Faults;
using std::chrono::milliseconds;

using Duration = LaneClock::Clock::duration;

constexpr Duration kStays = ScriptedPort::kForever;
// How long a row's station runs, unless its list of files ends it first.
constexpr milliseconds kRunFor = 30s;

const std::string kProgrammed = "Данные успешно записаны!";
const std::string kBlocksFailed = "Не удается передать данные, ошибка CRC...";
const std::string kFinalCrcWrong = "Ошибка CRC записанных данных. Повторите запись.";
const std::string kWaiting = "waiting for the failed device to be disconnected: connect the next one after 3 s";

// A line that tells a failure, as the station's lines mark it.
std::string Error(const std::string& text) { return "error: " + text; }

const std::string kNotOpened = Error("Не удается открыть порт: COM1");
const std::string kNoSuchPort = Error("no such port");

// The configuration that a file of the station holds ("customer": a
// customer's device's own, which no file holds).
ConfigImage ImageOf(const std::string& file)
{
    DeviceConfig config = DefaultConfig();
    config.call_long = 10 + static_cast<int>(file.size());
    config.channel(2).message = file;
    return MakeArray(config);
}

// The lines after their time and port, the lane's states with their virtual
// times, and the journal's entries.
class Recorder : public StationLines, public StationJournal {
public:
    explicit Recorder(const LaneClock& clock) : clock_(clock) { }

    void Line(const std::string& portName, bool error, const std::string& line) override
    {
        const std::size_t text = std::string("2026-12-15 09:06:19 ").size() + portName.size() + 1;
        lines.push_back((error ? "error: " : "") + line.substr(text));
    }
    void State(const std::string&, LaneState state, const LaneCounts&) override
    {
        states.push_back({state, clock_.Now().time_since_epoch()});
    }
    void Keep(const std::string&, JournalOperation operation, const ConfigImage& image) override
    {
        journal.push_back({operation, image});
    }

    struct StateChange {
        LaneState state;
        Duration at;  // virtual time
    };
    struct Entry {
        JournalOperation operation;
        ConfigImage image;
        bool operator==(const Entry&) const = default;
    };
    std::vector<std::string> lines;
    std::vector<StateChange> states;
    std::vector<Entry> journal;

private:
    const LaneClock& clock_;
};

StationImages ImagesOf(const std::vector<std::string>& files)
{
    std::vector<StationImage> images;
    for (const std::string& file : files)
        images.push_back({file, ImageOf(file)});
    return files.size() == 1 ? StationImages::ForEveryDevice(images.front())
                             : StationImages::OnePerDevice(std::move(images));
}

// A device at the station's port, from its connection until it is pulled.
struct Visit {
    Faults faults;
    const char* holds;  // the file whose configuration it holds when connected; "" factory-fresh
    Duration from;
    Duration until;
    int programmings;  // how often it stored an image that the station sent
};

// One lane on COM1 with the devices of a row, until kRunFor of virtual time.
class StationLane {
public:
    explicit StationLane(const std::vector<Visit>& visits)
    {
        for (const Visit& visit : visits) {
            devices_.push_back(std::make_unique<ScriptedDevice>(visit.faults));
            if (*visit.holds != '\0')
                devices_.back()->SetImage(ImageOf(visit.holds));
            port_.Connect("COM1", *devices_.back(), visit.from, visit.until);
        }
    }

    LaneCounts Run(StationImages& images)
    {
        const std::vector<StationPort> ports = {{"COM1", &port_, &clock_}};
        return RunProgrammingStation(ports, images, recorder_, recorder_, [this] { return clock_.Elapsed() >= kRunFor; })
            .front();
    }

    const ScriptedDevice& Device(std::size_t index) const { return *devices_[index]; }
    VirtualClock& Clock() { return clock_; }
    ScriptedPort& Port() { return port_; }
    const Recorder& Told() const { return recorder_; }

private:
    VirtualClock clock_;
    ScriptedPort port_{clock_};
    std::vector<std::unique_ptr<ScriptedDevice>> devices_;
    Recorder recorder_{clock_};
};

struct StationCase {
    const char* name;
    std::vector<std::string> files;  // one: for every device; more: one each, in order
    std::vector<Visit> visits;
    std::vector<std::string> lines;
    int programmed;
    int failed;
};

void PrintTo(const StationCase& row, std::ostream* out) { *out << row.name; }

class ProgrammingStationTest : public ::testing::TestWithParam<StationCase> { };

TEST_P(ProgrammingStationTest, TellsCountsAndProgramsEachDeviceAsItShould)
{
    const StationCase& row = GetParam();
    StationLane lane(row.visits);
    StationImages images = ImagesOf(row.files);

    const LaneCounts counts = lane.Run(images);

    EXPECT_EQ(lane.Told().lines, row.lines);
    EXPECT_EQ(counts.programmed, row.programmed);
    EXPECT_EQ(counts.failed, row.failed);
    for (std::size_t i = 0; i < row.visits.size(); ++i)
        EXPECT_EQ(lane.Device(i).Programmings(), row.visits[i].programmings) << "device " << i;
    if (row.files.size() > 1) {
        EXPECT_LT(lane.Clock().Elapsed(), kRunFor) << "the station did not end once every file went to a device";
    }
    EXPECT_FALSE(lane.Port().IsOpen());
}

const Faults kHealthy{};

// Rejects every block and, as a device on a real line, stays inside the
// aborted transfer for a while (800 ms after the last byte it received).
Faults Failing()
{
    Faults faults;
    faults.rejectSends = {0, 1, 2, 3, 4};
    faults.keepsExchangeAfterCloseMs = 800;
    return faults;
}

INSTANTIATE_TEST_SUITE_P(Devices, ProgrammingStationTest,
    ::testing::Values(
        // Each device takes its port along: the port missing between them is
        // told once, with its reason.
        StationCase{"ThreeDevicesOneAfterAnother", {"station.bin"},
            {{kHealthy, "", 0s, 5s, 1}, {kHealthy, "", 10s, 15s, 1}, {kHealthy, "", 20s, 25s, 1}},
            {kProgrammed, kNotOpened, kNoSuchPort, kProgrammed, kProgrammed}, 3, 0},
        StationCase{"ADeviceLeftConnectedIsProgrammedOnce", {"station.bin"}, {{kHealthy, "", 0s, kStays, 1}},
            {kProgrammed}, 1, 0},
        // Judged as compare judges, on bytes 0..125.
        StationCase{"HoldingTheConfiguration", {"station.bin"}, {{kHealthy, "station.bin", 0s, kStays, 0}},
            {"already programmed"}, 0, 0},
        StationCase{"HoldingTheConfigurationWithASpoiledCrc", {"station.bin"},
            {{{.badImageCrc = true}, "station.bin", 0s, kStays, 0}}, {"already programmed"}, 0, 0},
        StationCase{"SendingItsImageWithASpoiledCrc", {"station.bin"}, {{{.badImageCrc = true}, "", 0s, kStays, 1}},
            {kProgrammed}, 1, 0},
        StationCase{"SendingAShortImage", {"station.bin"}, {{{.imageBytes = 100}, "", 0s, kStays, 1}}, {kProgrammed},
            1, 0},
        // The device stored the image but confirmed another CRC: it is not
        // programmed again while it stays, and the next one is.
        StationCase{"AFailedProgrammingIsToldAndCounted", {"station.bin"},
            {{{.finalCrc = Faults::FinalCrc::Swapped}, "", 0s, 5s, 1}, {kHealthy, "", 12s, kStays, 1}},
            {Error(kFinalCrcWrong), kNotOpened, kNoSuchPort, kWaiting, kProgrammed}, 1, 1},
        // It answers again once it has dropped the aborted transfer, showing
        // the image it showed before: the same device, not tried again.
        StationCase{"AFailedDeviceKeptConnectedIsProgrammedOnce", {"station.bin"}, {{Failing(), "", 0s, kStays, 0}},
            {Error(kBlocksFailed)}, 0, 1},
        // A device connected within 3 s of a failed one's silence is taken for it.
        StationCase{"ADeviceConnectedSoonAfterAFailedOneIsTakenForIt", {"station.bin"},
            {{Failing(), "", 0s, 1s, 0}, {kHealthy, "", 1500ms, kStays, 0}},
            {Error(kBlocksFailed), kNotOpened, kNoSuchPort, kWaiting}, 0, 1},
        StationCase{"AFailedDeviceSwappedForAFreshOneOnceItIsGone", {"station.bin"},
            {{Failing(), "customer", 0s, 1s, 0}, {kHealthy, "", 6s, kStays, 1}},
            {Error(kBlocksFailed), kNotOpened, kNoSuchPort, kWaiting, kProgrammed}, 1, 1},
        // Pulled the moment its programming was confirmed: the read that
        // follows gets nothing, and the fresh devices that follow are each programmed.
        StationCase{"PulledDuringTheReadBack", {"station.bin"},
            {{{.hangupAfterProgramming = true}, "", 0s, kStays, 1}, {kHealthy, "", 2500ms, 4s, 1},
                {kHealthy, "", 4300ms, kStays, 1}},
            {kProgrammed, kNotOpened, kNoSuchPort, kProgrammed, kProgrammed}, 3, 0},
        // Swapped between two probes: the new one shows another image.
        StationCase{"SwappedWithinASecond", {"station.bin"},
            {{kHealthy, "", 0s, 1200ms, 1}, {kHealthy, "", 1500ms, kStays, 1}}, {kProgrammed, kProgrammed}, 2, 0},
        // A list: each device gets the next file, and the station ends once
        // every file went to a device.
        StationCase{"AListOneAfterAnother", {"a.bin", "b.bin", "c.bin"},
            {{kHealthy, "", 0s, 2s, 1}, {kHealthy, "", 3s, 5s, 1}, {kHealthy, "", 6s, kStays, 1}},
            {"a.bin " + kProgrammed, kNotOpened, kNoSuchPort, "b.bin " + kProgrammed, "c.bin " + kProgrammed}, 3, 0},
        StationCase{"AFailedDeviceLeavesItsFileToTheNext", {"a.bin", "b.bin"},
            {{Failing(), "", 0s, 1s, 0}, {kHealthy, "", 6s, 8s, 1}, {kHealthy, "", 9s, kStays, 1}},
            {Error("a.bin " + kBlocksFailed), kNotOpened, kNoSuchPort, kWaiting, "a.bin " + kProgrammed,
                "b.bin " + kProgrammed},
            2, 1},
        StationCase{"ADeviceHoldingItsFileCountsAsIt", {"a.bin", "b.bin"},
            {{kHealthy, "a.bin", 0s, 2s, 0}, {kHealthy, "", 3s, kStays, 1}},
            {"a.bin already programmed", kNotOpened, kNoSuchPort, "b.bin " + kProgrammed}, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The station probes once a second. A failed device is taken for gone only
// after three silent probes over at least 3 s: gone at the fourth probe after
// it went when its port goes with it, at the fifth when it stays silent, each
// silent probe then costing an identification's time-out of 1004 ms.
struct GoneCase {
    const char* name;
    std::optional<Faults> afterFailure;  // what answers at the port from 1 s on; none: the port is gone
    Duration takenForGoneAt;
};

void PrintTo(const GoneCase& row, std::ostream* out) { *out << row.name; }

class FailedDeviceGoneTest : public ::testing::TestWithParam<GoneCase> { };

TEST_P(FailedDeviceGoneTest, IsTakenForGoneAfterThreeSilentProbesOverThreeSeconds)
{
    const GoneCase& row = GetParam();
    std::vector<Visit> visits = {{Failing(), "", 0s, 1s, 0}};
    if (row.afterFailure)
        visits.push_back({*row.afterFailure, "", 1s, kStays, 0});
    StationLane lane(visits);
    StationImages images = ImagesOf({"station.bin"});

    lane.Run(images);

    std::vector<LaneState> states;
    for (const Recorder::StateChange& change : lane.Told().states)
        states.push_back(change.state);
    ASSERT_EQ(states, (std::vector{LaneState::Waiting, LaneState::Programming, LaneState::Failed, LaneState::Waiting}));
    EXPECT_EQ(lane.Told().states.back().at, row.takenForGoneAt);
}

INSTANTIATE_TEST_SUITE_P(Devices, FailedDeviceGoneTest,
    ::testing::Values(GoneCase{"ItsPortGoesWithIt", std::nullopt, 4s},
        GoneCase{"ItStaysSilent", Faults{.silent = true}, 1s + 4 * (2 * sim::LinePacer::kByteTime + 1004ms)}),
    [](const auto& info) { return std::string(info.param.name); });

// The configuration that a programming overwrites is kept first, then the
// one programmed.
TEST(ProgrammingStationJournalTest, KeepsTheDevicesImageBeforeTheOneProgrammed)
{
    StationLane lane({{kHealthy, "customer", 0s, kStays, 1}});
    StationImages images = ImagesOf({"station.bin"});

    lane.Run(images);

    EXPECT_EQ(lane.Told().journal, (std::vector<Recorder::Entry>{{JournalOperation::Read, ImageOf("customer")},
                                        {JournalOperation::Program, ImageOf("station.bin")}}));
}

// With several ports the next file of a list goes to the next device on any
// port; each lane keeps a virtual time of its own, which runs on while it
// waits for the other.
TEST(ProgrammingStationLanesTest, TheFilesOfAListGoToTheDevicesOfEveryPort)
{
    VirtualClock firstClock;
    VirtualClock secondClock;
    ScriptedPort first(firstClock);
    ScriptedPort second(secondClock);
    ScriptedDevice firstDevice;
    ScriptedDevice secondDevice;
    first.Connect("COM1", firstDevice);
    second.Connect("COM2", secondDevice);
    StationImages images = ImagesOf({"a.bin", "b.bin"});
    Recorder recorder(firstClock);
    const std::vector<StationPort> ports = {{"COM1", &first, &firstClock}, {"COM2", &second, &secondClock}};

    const std::vector<LaneCounts> counts = RunProgrammingStation(ports, images, recorder, recorder,
        [&] { return firstClock.Elapsed() >= kRunFor && secondClock.Elapsed() >= kRunFor; });

    EXPECT_EQ(std::set<ConfigImage>({firstDevice.Image(), secondDevice.Image()}),
        std::set<ConfigImage>({ImageOf("a.bin"), ImageOf("b.bin")}));
    EXPECT_EQ(counts[0].programmed + counts[1].programmed, 2);
}

}  // namespace
}  // namespace tavrin::test
