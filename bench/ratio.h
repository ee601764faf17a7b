#pragma once
// Runs the registered benchmarks and prints, as the last line, the ratio of two of them:
// "<label> <time of measured / time of reference>".

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace gcbench {

// The median of the times; 0 when there are none.
inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal: bench/run reads the output back to collect the ratios.
    RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) { }
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs)
            if (r.run_type == Run::RT_Iteration && r.error_occurred == false) {
                benchmark::BenchmarkName name = r.run_name;
                name.repetitions.clear();
                const std::string key = name.str();
                samples[key].push_back(r.GetAdjustedRealTime());
                times[key] = median(samples[key]);
            }
        ConsoleReporter::ReportRuns(runs);
    }
    // The time of each benchmark: the median of its repetitions (the only run without them).
    std::map<std::string, double> times;
    std::map<std::string, std::vector<double>> samples;
};

// Runs `work` with the clock of `state` stopped: what an iteration needs but does not measure.
template <class Work> void untimed(benchmark::State &state, Work &&work)
{
    state.PauseTiming();
    work();
    state.ResumeTiming();
}

using Times = std::map<std::string, double>;

// Runs the registered benchmarks; the time of each (see RatioReporter::times).
inline Times runBenchmarks(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.times;
}

// The times of a measured benchmark and of its reference; false when one of them is missing or
// the reference took no time.
inline bool timesOf(const Times &times, const std::string &measured, const std::string &reference, double *m, double *r)
{
    const auto a = times.find(measured), b = times.find(reference);
    if (a == times.end() || b == times.end() || b->second <= 0)
        return false;
    *m = a->second;
    *r = b->second;
    return true;
}

inline int runWithRatio(int argc, char **argv, const char *label, const std::string &measured,
                        const std::string &reference, const std::string &extra = {})
{
    const Times times = runBenchmarks(argc, argv);
    double m = 0, r = 0;
    if (!timesOf(times, measured, reference, &m, &r)) {
        std::fprintf(stderr, "%s: missing measurement\n", label);
        return 1;
    }
    std::printf("%s %.2f%s\n", label, m / r, extra.c_str());
    return 0;
}

struct Ratio {
    const char *label;
    std::string measured, reference;
};

// The same with several ratios, one line each, in the order given.
inline int runWithRatios(int argc, char **argv, const std::vector<Ratio> &ratios)
{
    const Times times = runBenchmarks(argc, argv);
    int rc = 0;
    for (const Ratio &q : ratios) {
        double m = 0, r = 0;
        if (!timesOf(times, q.measured, q.reference, &m, &r)) {
            std::fprintf(stderr, "%s: missing measurement\n", q.label);
            rc = 1;
            continue;
        }
        std::printf("%s %.2f\n", q.label, m / r);
    }
    return rc;
}

} // namespace gcbench
