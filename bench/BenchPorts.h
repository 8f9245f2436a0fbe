#pragma once
// What the exchange benchmarks share: a stopwatch over repeated runs and a
// report that keeps the messages for the end.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Exchanges.h"

namespace tavrin::bench {

class CountingReport : public DeviceReport {
public:
    void Report(ReportKind kind, const std::string& text) override
    {
        if (kind == ReportKind::Error)
            errors.push_back(text);
    }
    std::vector<std::string> errors;
};

// Wire time of n bytes at 19200 baud, 10 bits a byte, in ms.
inline double WireMs(int bytes) { return bytes * 10.0 * 1000.0 / 19200.0; }

// Runs action repeatedly and prints mean, median, min and max, and the mean
// and the median as ratios to wireMs when that is given: a run that the
// machine's other work delayed moves the mean, hardly the median. settle
// passes untimed before each run.
inline void Measure(const char* name, int runs, double wireMs, const std::function<void()>& action,
    std::chrono::milliseconds settle = std::chrono::milliseconds(0))
{
    using Clock = std::chrono::steady_clock;
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        std::this_thread::sleep_for(settle);
        const Clock::time_point start = Clock::now();
        action();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    double sum = 0;
    for (double value : ms)
        sum += value;
    const double mean = sum / runs;
    std::sort(ms.begin(), ms.end());
    const double median = runs % 2 == 1 ? ms[runs / 2] : (ms[runs / 2 - 1] + ms[runs / 2]) / 2;
    std::printf("%-34s runs %3d  mean %8.2f ms  median %8.2f  min %8.2f  max %8.2f", name, runs, mean, median,
        ms.front(), ms.back());
    if (wireMs > 0)
        std::printf("  wire %6.2f ms  ratio %.3f (median %.3f)", wireMs, mean / wireMs, median / wireMs);
    std::printf("\n");
}

// Prints mean, min and max of the figures (in ms) that sample gives, one per run.
inline void Report(const char* name, int runs, const std::function<double()>& sample)
{
    std::vector<double> figures;
    for (int i = 0; i < runs; ++i)
        figures.push_back(sample());
    double mean = 0;
    for (double figure : figures)
        mean += figure / runs;
    std::printf("%-40s runs %3d  mean %8.2f ms  min %8.2f  max %8.2f\n", name, runs, mean,
        *std::min_element(figures.begin(), figures.end()), *std::max_element(figures.begin(), figures.end()));
}

}  // namespace tavrin::bench
