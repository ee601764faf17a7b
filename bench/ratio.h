#pragma once
// Runs the registered benchmarks and prints, as the last line, the ratio of two of them:
// "<label> <time of measured / time of reference>".

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>
#include <unistd.h>

namespace gcbench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal: bench/run reads the output back to collect the ratios.
    RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}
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

private:
    static double median(std::vector<double> v)
    {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
};

inline int runWithRatio(int argc, char **argv, const char *label, const std::string &measured,
                        const std::string &reference, const std::string &extra = {})
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto m = reporter.times.find(measured), r = reporter.times.find(reference);
    if (m == reporter.times.end() || r == reporter.times.end() || r->second <= 0) {
        std::fprintf(stderr, "%s: missing measurement\n", label);
        return 1;
    }
    std::printf("%s %.2f%s\n", label, m->second / r->second, extra.c_str());
    return 0;
}

struct Ratio {
    const char *label;
    std::string measured, reference;
};

// The same with several ratios, one line each, in the order given.
inline int runWithRatios(int argc, char **argv, const std::vector<Ratio> &ratios)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    int rc = 0;
    for (const Ratio &q : ratios) {
        const auto m = reporter.times.find(q.measured), r = reporter.times.find(q.reference);
        if (m == reporter.times.end() || r == reporter.times.end() || r->second <= 0) {
            std::fprintf(stderr, "%s: missing measurement\n", q.label);
            rc = 1;
            continue;
        }
        std::printf("%s %.2f\n", q.label, m->second / r->second);
    }
    return rc;
}

} // namespace gcbench
