// bench-station: the programming station's lanes against simulated devices at
// the line speed. Four factory-fresh devices on four ports, connected together,
// until all four are programmed, as a ratio to one device alone (goal: at most
// 1.2); and how much later a lane programs its device while another lane's
// device answers nothing, than alone (goal: at most one probe interval, 1000 ms).

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "DeviceConfig.h"
#include "ProgrammingStation.h"
#include "SerialPort_linux.h"
#include "SimulatedPorts.h"

using namespace tavrin;

namespace {

using Clock = std::chrono::steady_clock;

const std::string kProgrammed = "Данные успешно записаны!";

// When each port's device was programmed, in ms from the start.
class TimedLines : public StationLines {
public:
    explicit TimedLines(Clock::time_point start) : start_(start) { }
    void Line(const std::string& portName, bool, const std::string& line) override
    {
        if (!line.ends_with(kProgrammed))
            return;
        std::lock_guard lock(mutex_);
        programmedAt_[portName] = std::chrono::duration<double, std::milli>(Clock::now() - start_).count();
        ++programmed_;
    }
    int Programmed() const { return programmed_; }
    double ProgrammedAt(const std::string& portName)
    {
        std::lock_guard lock(mutex_);
        return programmedAt_[portName];
    }

private:
    Clock::time_point start_;
    std::mutex mutex_;
    std::map<std::string, double> programmedAt_;
    std::atomic<int> programmed_ = 0;
};

class NoJournal : public StationJournal {
public:
    void Keep(const std::string&, JournalOperation, const ConfigImage&) override { }
};

std::string Com(int number) { return "COM" + std::to_string(number); }

struct Finished {
    double first = 0;  // ms until the first of the awaited ports had its device programmed
    double last = 0;  // and the last
};

// A station on the lanes' ports until a device is programmed on each port of `awaited`.
Finished RunStation(test::SimulatedPorts& ports, const std::vector<int>& lanes, const std::vector<int>& awaited)
{
    std::vector<std::unique_ptr<LinuxSerialPort>> portObjects;
    std::vector<StationPort> stationPorts;
    for (int number : lanes) {
        portObjects.push_back(ports.MakePort());
        stationPorts.push_back({Com(number), portObjects.back().get()});
    }
    DeviceConfig config = DefaultConfig();
    config.call_long = 45;
    StationImages images = StationImages::ForEveryDevice({"", MakeArray(config)});
    TimedLines lines(Clock::now());
    NoJournal journal;
    const int expected = static_cast<int>(awaited.size());
    RunProgrammingStation(stationPorts, images, lines, journal, [&] { return lines.Programmed() >= expected; });
    Finished finished{lines.ProgrammedAt(Com(awaited.front())), 0};
    for (int number : awaited) {
        finished.first = std::min(finished.first, lines.ProgrammedAt(Com(number)));
        finished.last = std::max(finished.last, lines.ProgrammedAt(Com(number)));
    }
    return finished;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void Print(const char* name, const std::vector<double>& ms)
{
    std::printf("%-44s runs %2zu  median %8.1f ms  min %8.1f  max %8.1f\n", name, ms.size(), Median(ms),
        *std::min_element(ms.begin(), ms.end()), *std::max_element(ms.begin(), ms.end()));
}

}  // namespace

int main()
{
    constexpr int kRuns = 7;
    test::SimulatedPorts ports;
    std::vector<sim::SimulatedDevice*> devices;
    for (int number = 1; number <= 4; ++number)
        devices.push_back(&ports.AddDevice(number));
    sim::Faults silent;
    silent.silent = true;
    ports.AddDevice(5, silent);
    const ConfigImage factory = MakeArray(DefaultConfig());
    auto freshDevices = [&] {
        for (sim::SimulatedDevice* device : devices)
            device->SetImage(factory);
    };

    std::vector<double> alone;
    std::vector<double> together;
    std::vector<double> firstOfFour;
    std::vector<double> besideSilent;
    for (int run = 0; run < kRuns; ++run) {
        freshDevices();
        alone.push_back(RunStation(ports, {1}, {1}).last);
        freshDevices();
        const Finished four = RunStation(ports, {1, 2, 3, 4}, {1, 2, 3, 4});
        together.push_back(four.last);
        firstOfFour.push_back(four.first);
        freshDevices();
        // COM5's device answers nothing: each of its lane's probes waits out its time-out.
        besideSilent.push_back(RunStation(ports, {5, 1}, {1}).last);
    }

    Print("one device alone, until programmed", alone);
    Print("four devices on four ports, until all four", together);
    Print("  the first of the four", firstOfFour);
    Print("one device beside a silent one, until programmed", besideSilent);
    std::printf("four together / one alone: %.3f (goal <= 1.2)\n", Median(together) / Median(alone));
    std::printf("delay beside a silent lane: %.1f ms (goal <= 1000 ms, one probe interval)\n",
        Median(besideSilent) - Median(alone));
    return 0;
}
