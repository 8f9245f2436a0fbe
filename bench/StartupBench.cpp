// bench-startup: how long the program takes from process start to its main
// window shown, and how much memory it takes at its peak. Each run starts a
// fresh process of this program, which builds the real window (offscreen
// unless another platform is asked for) and reports through a pipe when the
// window is up.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QWindow>

#include "Pictures.h"
#include "TForm1.h"

namespace {

constexpr int kRuns = 7;

// The child: start-up as the program does it, then one byte down the pipe.
int ShowWindow(int argc, char* argv[], int reportFd)
{
    QApplication application(argc, argv);
    QApplication::setWindowIcon(tavrin::ApplicationIcon());
    QTemporaryDir work;
    tavrin::TForm1 form1(
        {work.filePath("settings.ini").toStdString(), work.filePath("ports").toStdString(), [](int) {}, {}});
    form1.Start();
    while (!form1.windowHandle() || !form1.windowHandle()->isExposed())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    QApplication::processEvents();
    const char shown = 1;
    return write(reportFd, &shown, 1) == 1 ? 0 : 1;
}

struct Run {
    double seconds;
    long peakKiB;
};

Run StartOnce(const char* self)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        const std::string fd = std::to_string(pipeFds[1]);
        execl(self, self, "--child", fd.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    char shown = 0;
    const bool reported = read(pipeFds[0], &shown, 1) == 1;
    const auto end = std::chrono::steady_clock::now();
    close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    if (!reported) {
        std::fprintf(stderr, "the window did not come up (status %d)\n", status);
        std::exit(1);
    }
    return {std::chrono::duration<double>(end - start).count(), usage.ru_maxrss};
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc == 3 && std::string(argv[1]) == "--child")
        return ShowWindow(1, argv, std::atoi(argv[2]));
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);

    std::vector<Run> runs;
    for (int i = 0; i < kRuns; ++i)
        runs.push_back(StartOnce("/proc/self/exe"));
    std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.seconds < b.seconds; });
    long peak = 0;
    for (const Run& run : runs)
        peak = std::max(peak, run.peakKiB);
    std::printf("start-up to main window shown, %d runs (platform %s):\n", kRuns, std::getenv("QT_QPA_PLATFORM"));
    std::printf("  fastest %.3f s, median %.3f s, slowest %.3f s (goal: under 0.5 s)\n", runs.front().seconds,
        runs[runs.size() / 2].seconds, runs.back().seconds);
    std::printf("  peak resident memory %.1f MB (goal: under 80 MB)\n", peak / 1024.0);
    return 0;
}
