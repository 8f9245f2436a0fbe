// bench-settings-load: what hostile settings files cost. Each file is loaded
// and saved as the window does it at start and at exit, in a fresh process
// whose peak memory the kernel reports; the time is that of the whole child.

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "SettingsFile.h"
#include "StorageError.h"
#include "TempDir.h"
#include "TestFiles.h"

namespace {

using tavrin::test::TempDir;
using tavrin::test::WriteBytes;

struct HostileFile {
    const char* name;
    std::function<void(const std::string& path)> make;
};

std::string Repeated(const std::string& piece, std::size_t bytes)
{
    std::string text;
    text.reserve(bytes);
    while (text.size() + piece.size() <= bytes)
        text += piece;
    return text;
}

const HostileFile kFiles[] = {
    {"1 MiB of empty lines", [](const std::string& p) { WriteBytes(p, "[Fields]\n" + Repeated("\n", (1 << 20) - 9)); }},
    {"1 MiB of lone CRs", [](const std::string& p) { WriteBytes(p, "[Fields]\r" + Repeated("\r", (1 << 20) - 9)); }},
    {"1 MiB of short keys",
        [](const std::string& p) { WriteBytes(p, "[Fields]\n" + Repeated("a=b\n", (1 << 20) - 9)); }},
    {"1 MiB of sections", [](const std::string& p) { WriteBytes(p, Repeated("[Fields]\n", 1 << 20)); }},
    {"1 MiB of UTF-16 line ends",
        [](const std::string& p) { WriteBytes(p, "\xFF\xFE" + Repeated(std::string("\r\0", 2), (1 << 20) - 2)); }},
    {"100 MB file",
        [](const std::string& p) {
            std::ofstream out(p, std::ios::binary);
            const std::string chunk = Repeated("channel_1 message=x\n", 1 << 20);
            for (int i = 0; i < 100; ++i)
                out << chunk;
        }},
    {"10 GB sparse file",
        [](const std::string& p) {
            WriteBytes(p, "[Fields]\n");
            if (truncate(p.c_str(), 10LL << 30) != 0)
                std::perror("truncate");
        }},
};

// Loads and saves in a child; its peak resident memory in KiB.
long LoadAndSaveInChild(const std::string& path)
{
    const pid_t child = fork();
    if (child == 0) {
        std::string port;
        tavrin::DeviceConfig config;
        tavrin::LoadSettings(path, port, config);
        try {
            tavrin::SaveSettings(path, port, config);
        } catch (const tavrin::StorageError&) {
            // Too large to be settings: the file is left as it is.
        }
        _exit(0);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    return usage.ru_maxrss;
}

}  // namespace

int main()
{
    std::printf("%-28s %12s %10s\n", "file", "peak memory", "time");
    for (const HostileFile& file : kFiles) {
        TempDir folder;
        const std::string path = (folder / "settings.ini").string();
        file.make(path);
        const auto start = std::chrono::steady_clock::now();
        const long peakKib = LoadAndSaveInChild(path);
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        std::printf("%-28s %9.1f MB %7lld ms\n", file.name, peakKib / 1024.0, static_cast<long long>(ms.count()));
    }
    return 0;
}
