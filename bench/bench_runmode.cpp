// The pace and cost of the run mode's dissolve on the real X11 backend (an X display is
// needed; bench/run_cost.sh starts a private Xvfb). A dissolve is 37 steps: the first at once,
// each later one at the next advance of the tick counter (every 15.625 ms), so the whole takes
// about 37 advances, 578 ms. The first step falls anywhere between two advances, so the pace
// is measured from the second step on.
//
// Baseline in the same run: a loop that spins on the tick counter, as a loop that never
// waits would, and so meets every advance at once. The run mode's loop waits instead; the
// ratio of the two paces shows that waiting costs no pace, and the CPU shares what it saves.
#include <benchmark/benchmark.h>

#ifdef TAVISTEL_HAS_X11
#include "host/Tavistel.h"
#include "tavistel/backends/x11/X11Backend.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t kSteps = 37;

double CpuSeconds() {
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Notes the moment of each banner step and ends the run after one dissolve.
class StepTimingBackend : public tav::X11Backend {
public:
    StepTimingBackend() : X11Backend(tav::X11Options{}) {}

    std::vector<Clock::time_point> Steps;

    void CopyToScreen(const tav::ConstPixelView& pixels, std::int32_t x, std::int32_t y) override {
        Steps.push_back(Clock::now());
        X11Backend::CopyToScreen(pixels, x, y);
        if (Steps.size() == kSteps) PostQuit(0);
    }
};

bool HaveDisplay(benchmark::State& state) {
    if (std::getenv("DISPLAY") != nullptr) return true;
    state.SkipWithError("needs an X display (bench/run_cost.sh starts one)");
    return false;
}

void BM_DissolvePace_RunMode(benchmark::State& state) {
    if (!HaveDisplay(state)) return;
    double whole = 0;
    double span = 0;
    double cpu = 0;
    for (auto _ : state) {
        StepTimingBackend system;
        const double cpuBefore = CpuSeconds();
        tav::RunProgram(system, {"/s"});
        cpu += CpuSeconds() - cpuBefore;
        whole += Seconds(system.Steps.back() - system.Steps.front());
        const double seconds = Seconds(system.Steps.back() - system.Steps[1]);
        span += seconds;
        state.SetIterationTime(seconds);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["first_to_last_ms"] = 1000 * whole / n;
    state.counters["step_ms"] = 1000 * span / n / (kSteps - 2);
    state.counters["dissolve_37_advances_ms"] = 1000 * span / n / (kSteps - 2) * kSteps;
    // Start-up and the 100 ms before the first step included.
    state.counters["cpu_s_per_run"] = cpu / n;
}

void BM_DissolvePace_SpinningBaseline(benchmark::State& state) {
    if (!HaveDisplay(state)) return;
    tav::X11Backend system(tav::X11Options{});
    double span = 0;
    double cpu = 0;
    for (auto _ : state) {
        const double cpuBefore = CpuSeconds();
        std::vector<Clock::time_point> steps;
        tav::DWORD last = system.GetTickCount();
        // Wait for an advance first, so that the steps begin on one.
        while (system.GetTickCount() == last) {
        }
        last = system.GetTickCount();
        steps.push_back(Clock::now());
        while (steps.size() < kSteps) {
            const tav::DWORD now = system.GetTickCount();
            if (now == last) continue;
            last = now;
            steps.push_back(Clock::now());
        }
        const double seconds = Seconds(steps.back() - steps.front());
        cpu += CpuSeconds() - cpuBefore;
        span += seconds;
        state.SetIterationTime(seconds);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["first_to_last_ms"] = 1000 * span / n;
    state.counters["step_ms"] = 1000 * span / n / (kSteps - 1);
    state.counters["cpu_share"] = cpu / span;
}

} // namespace

BENCHMARK(BM_DissolvePace_SpinningBaseline)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DissolvePace_RunMode)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
#endif

BENCHMARK_MAIN();
