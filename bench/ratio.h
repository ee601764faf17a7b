#pragma once
// Runs the registered benchmarks and prints, as the last line, the ratio of two of them:
// "<label> <time of measured / time of reference>".

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <unistd.h>

namespace gcbench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal: bench/run reads the output back to collect the ratios.
    RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs)
            if (r.run_type == Run::RT_Iteration && r.error_occurred == false)
                times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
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

} // namespace gcbench
