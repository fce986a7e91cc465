// What every benchmark program of ours prints after Google Benchmark's table: how our time
// compares with a baseline measured in the same run. CPU time per iteration (the median when
// repeated), since wall time on a shared machine says little.
#pragma once

#include "tavistel/platform/graphics/RasterLevel.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tav {

// Baseline time / our time should be at least AtLeast.
struct TRatioTarget {
    std::string Ours;
    std::string Baseline;
    double AtLeast;
};

class TRatioReporter : public benchmark::ConsoleReporter {
public:
    explicit TRatioReporter(std::vector<TRatioTarget> Targets) : targets_(std::move(Targets)) {}

    void ReportRuns(const std::vector<Run>& Runs) override {
        ConsoleReporter::ReportRuns(Runs);
        for (const Run& run : Runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Iteration || median)
                cpuTime_[run.run_name.str()] = run.GetAdjustedCPUTime();
        }
    }

    // The targets whose two benchmarks both ran.
    void PrintRatios() const {
        std::printf("\nbaseline time / our time (CPU time, same work):\n");
        for (const TRatioTarget& t : targets_) {
            auto ours = cpuTime_.find(t.Ours);
            auto base = cpuTime_.find(t.Baseline);
            if (ours == cpuTime_.end() || base == cpuTime_.end()) continue;
            const double ratio = base->second / ours->second;
            std::printf("  %-26s %6.2f x %-27s target %.2f: %s\n", t.Ours.c_str(), ratio,
                        t.Baseline.c_str(), t.AtLeast, ratio >= t.AtLeast ? "met" : "MISSED");
        }
    }

private:
    std::vector<TRatioTarget> targets_;
    std::map<std::string, double> cpuTime_;
};

// A benchmark program's main: runs what the command line selects, then prints the ratios.
inline int RunWithRatios(int argc, char** argv, std::vector<TRatioTarget> Targets) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TRatioReporter reporter(std::move(Targets));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.PrintRatios();
    return 0;
}

// The processor's name as the system gives it, or "" where it gives none.
inline std::string ProcessorName() {
    std::ifstream cpuinfo("/proc/cpuinfo");
    for (std::string line; std::getline(cpuinfo, line);)
        if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
    return "";
}

// The same as RunWithRatios at every raster level this processor has, the reference included,
// each with its own table and ratios, or at the one level that TAVISTEL_RASTER names (refused
// when the processor lacks it). Each level writes --benchmark_out afresh: with a file, name
// the level.
inline int RunAtEveryRasterLevel(int argc, char** argv, const std::vector<TRatioTarget>& Targets) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const char* setting = std::getenv("TAVISTEL_RASTER");
    std::vector<TRasterLevel> levels{TRasterLevel::Reference};
    levels.insert(levels.end(), SupportedRasterLevels().begin(), SupportedRasterLevels().end());
    if (setting) {
        const TRasterChoice choice = ChooseRasterLevel(setting, SupportedRasterLevels());
        if (!choice.Refusal.empty()) {
            std::fprintf(stderr, "%s\n", choice.Refusal.c_str());
            return 2;
        }
        levels = {choice.Level};
    }
    const std::string processor = ProcessorName();
    for (TRasterLevel level : levels) {
        SetDrawingRasterLevel(level);
        std::printf("\n=== raster level %s, processor %s ===\n",
                    std::string(RasterLevelName(level)).c_str(), processor.c_str());
        std::fflush(stdout);
        TRatioReporter reporter(Targets);
        benchmark::RunSpecifiedBenchmarks(&reporter);
        reporter.PrintRatios();
    }
    benchmark::Shutdown();
    return 0;
}

} // namespace tav
