// What the headless backend costs the tests and recordings that run on it, each beside a
// baseline measured in the same run: showing the banner (666 x 63) and a whole 1024 x 768
// window on the virtual screen against a memcpy of the same rows, and one posted message
// taken and dispatched against a deque and a std::function doing the same by hand. After the
// run a table gives each ratio (baseline time / our time) with the least it should be.
#include "bench/RatioReporter.h"
#include "tavistel/backends/headless/HeadlessBackend.h"
#include "tavistel/platform/seam/Messages.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace tav {
namespace {

constexpr TRect kBanner{179, 352, 845, 415}; // the banner on a 1024 x 768 screen
constexpr TRect kScreen{0, 0, 1024, 768};

// The full-screen window of a run, shown and painted once.
struct Stage {
    HeadlessBackend System;
    HWND Window = 0;
    Stage() {
        WindowParams params;
        params.Style = WS_POPUP | WS_VISIBLE;
        params.ExStyle = WS_EX_TOPMOST;
        params.Bounds = kScreen;
        params.Proc = [this](HWND w, UINT m, WPARAM wp, LPARAM lp) {
            return System.DefaultWindowProc(w, m, wp, lp);
        };
        Window = System.CreateWnd(params);
        System.UpdateWindow(Window);
    }
};

void CopyRows(const TRect& rect, const std::vector<std::uint32_t>& from,
              std::vector<std::uint32_t>& to) {
    for (std::int32_t y = rect.Top; y < rect.Bottom; ++y)
        std::memcpy(&to[static_cast<std::size_t>(y * 1024 + rect.Left)],
                    &from[static_cast<std::size_t>(y * 1024 + rect.Left)],
                    static_cast<std::size_t>(rect.Width()) * 4);
}

void BM_MemcpyBanner(benchmark::State& state) {
    std::vector<std::uint32_t> from(1024 * 768, 1), to(1024 * 768, 0);
    for (auto _ : state) {
        CopyRows(kBanner, from, to);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyBanner);

void BM_PresentBanner(benchmark::State& state) {
    Stage stage;
    for (auto _ : state) stage.System.Present(stage.Window, kBanner);
}
BENCHMARK(BM_PresentBanner);

void BM_CopyBannerToScreen(benchmark::State& state) {
    HeadlessBackend system;
    const std::vector<std::uint32_t> banner(666 * 63, 7);
    const ConstPixelView view(banner.data(), 666, 63, 666);
    for (auto _ : state) {
        system.CopyToScreen(view, kBanner.Left, kBanner.Top);
        system.ClearCalls(); // the record would otherwise grow with every copy
    }
}
BENCHMARK(BM_CopyBannerToScreen);

void BM_MemcpyScreen(benchmark::State& state) {
    std::vector<std::uint32_t> from(1024 * 768, 1), to(1024 * 768, 0);
    for (auto _ : state) {
        CopyRows(kScreen, from, to);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyScreen);

void BM_PresentScreen(benchmark::State& state) {
    Stage stage;
    for (auto _ : state) stage.System.Present(stage.Window, kScreen);
}
BENCHMARK(BM_PresentScreen);

void BM_HandmadeMessage(benchmark::State& state) {
    std::deque<TMsg> queue;
    std::int64_t seen = 0;
    const std::function<LRESULT(const TMsg&)> proc = [&seen](const TMsg& m) {
        seen += static_cast<std::int64_t>(m.wParam);
        return 0;
    };
    for (auto _ : state) {
        queue.push_back(TMsg{1, WM_USER, 1, 0, 0, {}});
        const TMsg msg = queue.front();
        queue.pop_front();
        benchmark::DoNotOptimize(proc(msg));
    }
    benchmark::DoNotOptimize(seen);
}
BENCHMARK(BM_HandmadeMessage);

void BM_PostPeekDispatch(benchmark::State& state) {
    HeadlessBackend system;
    std::int64_t seen = 0;
    WindowParams params;
    params.Style = WS_POPUP;
    params.Bounds = {0, 0, 10, 10};
    params.Proc = [&seen](HWND, UINT, WPARAM w, LPARAM) -> LRESULT {
        seen += static_cast<std::int64_t>(w);
        return 0;
    };
    const HWND window = system.CreateWnd(params);
    TMsg msg;
    std::int64_t taken = 0;
    for (auto _ : state) {
        system.PostMsg(window, WM_USER, 1, 0);
        system.PeekMsg(msg, PeekMode::Remove);
        benchmark::DoNotOptimize(system.DispatchMsg(msg));
        // The clock must move now and then, as a real loop's waits move it.
        if (++taken % 100'000 == 0) system.Advance(1);
    }
    benchmark::DoNotOptimize(seen);
}
BENCHMARK(BM_PostPeekDispatch);

} // namespace
} // namespace tav

int main(int argc, char** argv) {
    return tav::RunWithRatios(argc, argv,
                              {
                                  {"BM_PresentBanner", "BM_MemcpyBanner", 0.5},
                                  {"BM_CopyBannerToScreen", "BM_MemcpyBanner", 0.5},
                                  {"BM_PresentScreen", "BM_MemcpyScreen", 0.5},
                                  {"BM_PostPeekDispatch", "BM_HandmadeMessage", 0.1},
                              });
}
