// Stands in for the programs around the screensaver in the end-to-end tests: the companion
// start window (class "TfrmStartScreensaver", caption "StartScreensaver"), which answers
// message 1127 with the number given, and on request a running instance's window.
// Usage: companion ANSWER [instance | watch]
//   instance  also makes a window captioned "FindWindow: Tavistel Screensaver"
//   watch     waits for a run's window of that caption to appear, prints "running" and presses
//             a key in it (a key that is not part of the hidden text ends the run)
// Prints "ready" once its windows exist; when its standard input ends it prints "asked N"
// (how often message 1127 came) and exits. It gives up by itself after two minutes.
#define WIN32_LEAN_AND_MEAN
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <windows.h>

namespace {

constexpr UINT kQuestion = 1127;
constexpr UINT kInputEnded = WM_APP;
constexpr UINT kGiveUpMs = 120000;
constexpr UINT kWatchMs = 50;
constexpr UINT_PTR kWatchTimer = 1;
constexpr const wchar_t* kInstanceCaption = L"FindWindow: Tavistel Screensaver";

LRESULT gAnswer = 0;
int gAsked = 0;

LRESULT CALLBACK CompanionProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kQuestion) {
        ++gAsked;
        return gAnswer;
    }
    if (message == WM_TIMER && wParam == kWatchTimer) {
        if (HWND run = FindWindowW(nullptr, kInstanceCaption)) {
            KillTimer(window, kWatchTimer);
            std::printf("running\n");
            std::fflush(stdout);
            PostMessageW(run, WM_KEYDOWN, 'X', 1);
        }
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND MakeWindow(const wchar_t* className, const wchar_t* caption) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = CompanionProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = className;
    RegisterClassExW(&windowClass);
    return CreateWindowExW(0, className, caption, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: companion ANSWER [instance]\n");
        return 2;
    }
    gAnswer = std::atoi(argv[1]);
    const HWND companion = MakeWindow(L"TfrmStartScreensaver", L"StartScreensaver");
    if (!companion) return 1;
    const char* option = argc > 2 ? argv[2] : "";
    if (std::strcmp(option, "instance") == 0 &&
        !MakeWindow(L"TavistelTestInstance", kInstanceCaption))
        return 1;
    if (std::strcmp(option, "watch") == 0) SetTimer(companion, kWatchTimer, kWatchMs, nullptr);
    std::printf("ready\n");
    std::fflush(stdout);

    const DWORD mainThread = GetCurrentThreadId();
    std::thread watcher([mainThread] {
        while (std::getchar() != EOF) {
        }
        PostThreadMessageW(mainThread, kInputEnded, 0, 0);
    });
    watcher.detach();
    SetTimer(nullptr, 0, kGiveUpMs, nullptr);

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (msg.hwnd == nullptr && (msg.message == kInputEnded || msg.message == WM_TIMER)) break;
        DispatchMessageW(&msg);
    }
    std::printf("asked %d\n", gAsked);
    std::fflush(stdout);
    return 0;
}
