// bench-port-holders: the cost of the look into /proc for another process that
// has a port open, on this machine as it is, with a crowd of sleeping children
// that each hold a few files, and with one child that holds 20,000
// descriptors. Each look is also given per thousand descriptors looked at.
// Each open looks, before it changes the port: an open with its close and an
// open until the first byte is taken are timed too. Goal: beside a process
// that holds 20,000 descriptors, the first byte is taken within 50 ms of the
// open.
//
//   bench-port-holders [CHILDREN]   (default 2000, at most 4000)
//
// The children live in a process group of their own and are killed with it at
// the end; each also dies with this program and ends by itself after a minute.

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchPorts.h"
#include "PortHolders_linux.h"
#include "PtyPeer_linux.h"
#include "SerialPort_linux.h"
#include "TempDir.h"

namespace {

using namespace tavrin;
using Clock = std::chrono::steady_clock;

constexpr int kDefaultChildren = 2000;
constexpr int kMostChildren = 4000;
constexpr int kFilesPerChild = 8;  // regular files, beside a pipe and a socket
constexpr int kManyDescriptors = 20000;
constexpr auto kChildLifetime = std::chrono::seconds(60);
constexpr auto kStartingTime = std::chrono::seconds(30);  // for all the children together

// The descriptors that this user sees open in other processes.
long VisibleDescriptors()
{
    long count = 0;
    DIR* proc = opendir("/proc");
    if (proc == nullptr)
        return 0;
    while (const dirent* process = readdir(proc)) {
        if (process->d_name[0] < '0' || process->d_name[0] > '9')
            continue;
        DIR* fds = opendir(("/proc/" + std::string(process->d_name) + "/fd").c_str());
        if (fds == nullptr)
            continue;
        while (const dirent* fd = readdir(fds))
            count += fd->d_name[0] != '.';
        closedir(fds);
    }
    closedir(proc);
    return count;
}

long Processes()
{
    long count = 0;
    if (DIR* proc = opendir("/proc")) {
        while (const dirent* process = readdir(proc))
            count += process->d_name[0] >= '1' && process->d_name[0] <= '9';
        closedir(proc);
    }
    return count;
}

// The processor time that this process has taken, in ms: on a busy machine
// the wall clock says more of the others than of the look.
double CpuMs()
{
    timespec used{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return static_cast<double>(used.tv_sec) * 1000.0 + static_cast<double>(used.tv_nsec) / 1e6;
}

// Sleeping children in one process group, killed and reaped with it.
class Crowd {
public:
    ~Crowd()
    {
        if (group_ > 0)
            kill(-group_, SIGKILL);
        for (pid_t child : children_)
            waitpid(child, nullptr, 0);
    }

    // Starts a child that opens what hold does and then sleeps; false when
    // none could be started.
    template <typename Hold> bool Start(Hold hold)
    {
        int ready[2];
        if (pipe2(ready, O_CLOEXEC) != 0)
            return false;
        const pid_t child = fork();
        if (child < 0) {
            close(ready[0]);
            close(ready[1]);
            return false;
        }
        if (child == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            alarm(static_cast<unsigned>(kChildLifetime.count()));
            setpgid(0, group_);
            // Nothing of the parent's is kept: not its terminal, not the far end of the port.
            dup2(ready[1], 0);
            close_range(1, ~0U, 0);
            hold();
            const char done = 1;
            (void)!write(0, &done, 1);
            close(0);
            for (;;)
                pause();
        }
        if (group_ == 0)
            group_ = child;
        setpgid(child, group_);
        children_.push_back(child);
        close(ready[1]);
        char done = 0;
        const bool started = read(ready[0], &done, 1) == 1;
        close(ready[0]);
        return started;
    }

private:
    pid_t group_ = 0;
    std::vector<pid_t> children_;
};

// Opens count descriptors on what the child holds.
void HoldFiles(const std::string& file, int count)
{
    int pipeEnds[2];
    int socketEnds[2];
    (void)!pipe(pipeEnds);
    (void)!socketpair(AF_UNIX, SOCK_STREAM, 0, socketEnds);
    for (int i = 0; i < count; ++i)
        if (open(file.c_str(), O_RDONLY) < 0)
            break;
}

// Times the look for a terminal that no one else holds, so that it sees everything.
void MeasureLook(const char* name, const struct stat& node)
{
    constexpr int kRuns = 20;
    const long descriptors = VisibleDescriptors();
    std::vector<double> ms;
    const double cpuBefore = CpuMs();
    for (int run = 0; run < kRuns; ++run) {
        const Clock::time_point start = Clock::now();
        LookForHolders().HolderOf(node);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    const double cpu = (CpuMs() - cpuBefore) / kRuns;
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    const double thousands = static_cast<double>(std::max(descriptors, 1L)) / 1000.0;
    std::printf("%-26s processes %5ld  descriptors %6ld  median %7.2f ms  max %7.2f  cpu %7.2f ms;"
                "  per 1000 descriptors %6.2f ms, cpu %6.2f ms\n",
        name, Processes(), descriptors, median, ms.back(), cpu, median / thousands, cpu / thousands);
}

// Times an open and close, and an open until a byte that the far end sends
// at once is taken: the look's whole cost as an exchange would wait for it.
void MeasureOpen(const char* where, LinuxSerialPort& port, test::PtyPeer& peer)
{
    constexpr int kRuns = 20;
    bench::Measure(("open + close, " + std::string(where)).c_str(), kRuns, 0, [&] {
        port.Open(peer.TerminalPath(), kDeviceBaud, kDeviceTimeouts);
        port.Close();
    });
    int taken = 0;
    bench::Measure(("open + first byte, " + std::string(where)).c_str(), kRuns, 0, [&] {
        port.Open(peer.TerminalPath(), kDeviceBaud, kDeviceTimeouts);
        peer.Send({0x42});
        uint8_t byte = 0;
        taken += static_cast<int>(port.Read(&byte, 1));
        port.Close();
    });
    if (taken != kRuns)
        std::printf("  the byte was taken in %d of %d runs\n", taken, kRuns);
}

}  // namespace

int main(int argc, char* argv[])
{
    const int children = std::clamp(argc > 1 ? std::atoi(argv[1]) : kDefaultChildren, 1, kMostChildren);
    test::TempDir dir;
    test::PtyPeer peer;
    struct stat terminal { };
    if (stat(peer.TerminalPath().c_str(), &terminal) != 0) {
        std::fprintf(stderr, "cannot stat %s\n", peer.TerminalPath().c_str());
        return 1;
    }
    std::filesystem::create_directory(dir / "locks");
    LinuxSerialPort port(dir.Path().string(), (dir / "locks").string());
    const std::string file = (dir / "held").string();
    if (FILE* made = std::fopen(file.c_str(), "w"))
        std::fclose(made);

    if (FILE* load = std::fopen("/proc/loadavg", "r")) {
        char line[128] = {};
        if (std::fgets(line, sizeof line, load))
            std::printf("  load average and tasks: %s", line);
        std::fclose(load);
    }
    MeasureLook("look, this machine", terminal);
    MeasureOpen("this machine", port, peer);

    {
        Crowd crowd;
        int started = 0;
        const Clock::time_point giveUp = Clock::now() + kStartingTime;
        while (started < children && Clock::now() < giveUp && crowd.Start([&] { HoldFiles(file, kFilesPerChild); }))
            ++started;
        std::printf(
            "  %d sleeping children, each holding %d files, a pipe and a socket pair\n", started, kFilesPerChild);
        MeasureLook("look, with the children", terminal);
        MeasureOpen("with the children", port, peer);
    }
    {
        Crowd crowd;
        const bool started = crowd.Start([&] {
            rlimit limit{};
            getrlimit(RLIMIT_NOFILE, &limit);
            limit.rlim_cur = limit.rlim_max;
            setrlimit(RLIMIT_NOFILE, &limit);
            HoldFiles(file, kManyDescriptors);
        });
        std::printf("  one child holding up to %d descriptors%s\n", kManyDescriptors, started ? "" : ": not started");
        MeasureLook("look, beside the child", terminal);
        MeasureOpen("beside the child", port, peer);
    }
    return 0;
}
