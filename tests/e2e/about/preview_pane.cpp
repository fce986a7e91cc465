// Stands in for the display settings in the end-to-end tests under wine.
// Usage: preview_pane
//   The preview pane: a 152 x 112 window at (40, 30) of the screen, in the foreground. Prints
//   its handle once it exists. For each line "child" on its standard input it prints what it
//   holds of the preview window ("VemtraPreviewClass", "VemtraSaver"): "child WIDTH HEIGHT
//   STYLES" with the styles among "child", "visible" and "disabled", or "none"; for each line
//   "enabled" it prints whether its window takes input ("enabled" or "disabled"). When its
//   standard input ends it destroys the window (and with it the preview inside), prints "gone"
//   and exits. It gives up by itself after two minutes.
// Usage: preview_pane leave
//   The same, but when its standard input ends it prints "left" and exits without destroying
//   its window, as a program that ends abruptly does.
// Usage: preview_pane close
//   Posts WM_CLOSE to the preview window; exit code 1 when there is none.
// Usage: preview_pane quit-about
//   Posts WM_QUIT to the About dialog ("About..."); exit code 1 when there is none.
#define WIN32_LEAN_AND_MEAN
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <windows.h>

namespace {

constexpr UINT kInputEnded = WM_APP;
constexpr UINT kReportChild = WM_APP + 1;
constexpr UINT kReportEnabled = WM_APP + 2;
constexpr UINT kGiveUpMs = 120000;
constexpr const wchar_t* kPreviewClass = L"VemtraPreviewClass";
constexpr const wchar_t* kPreviewTitle = L"VemtraSaver";

LRESULT CALLBACK PaneProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcW(window, message, wParam, lParam);
}

int ClosePreview() {
    const HWND preview = FindWindowW(kPreviewClass, kPreviewTitle);
    return preview && PostMessageW(preview, WM_CLOSE, 0, 0) ? 0 : 1;
}

int QuitAbout() {
    const HWND about = FindWindowW(nullptr, L"About...");
    return about && PostMessageW(about, WM_QUIT, 0, 0) ? 0 : 1;
}

void ReportChild(HWND pane) {
    const HWND child = FindWindowExW(pane, nullptr, kPreviewClass, kPreviewTitle);
    RECT rect{};
    if (!child || !GetWindowRect(child, &rect)) {
        std::printf("none\n");
    } else {
        const LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
        std::string styles;
        if (style & WS_CHILD) styles += " child";
        if (style & WS_VISIBLE) styles += " visible";
        if (style & WS_DISABLED) styles += " disabled";
        std::printf("child %ld %ld%s\n", rect.right - rect.left, rect.bottom - rect.top,
                    styles.c_str());
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "close") == 0) return ClosePreview();
    if (argc > 1 && std::strcmp(argv[1], "quit-about") == 0) return QuitAbout();
    const bool leave = argc > 1 && std::strcmp(argv[1], "leave") == 0;
    WNDCLASSEXW paneClass{};
    paneClass.cbSize = sizeof(paneClass);
    paneClass.lpfnWndProc = PaneProc;
    paneClass.hInstance = GetModuleHandleW(nullptr);
    paneClass.lpszClassName = L"TavistelTestPreviewPane";
    RegisterClassExW(&paneClass);
    const HWND pane = CreateWindowExW(0, paneClass.lpszClassName, L"Preview pane",
                                      WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 40, 30, 152, 112,
                                      nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!pane) return 1;
    SetForegroundWindow(pane);
    std::printf("%lld\n", static_cast<long long>(reinterpret_cast<INT_PTR>(pane)));
    std::fflush(stdout);

    const DWORD mainThread = GetCurrentThreadId();
    std::thread watcher([mainThread] {
        char line[64];
        while (std::fgets(line, sizeof line, stdin))
            if (std::strncmp(line, "child", 5) == 0)
                PostThreadMessageW(mainThread, kReportChild, 0, 0);
            else if (std::strncmp(line, "enabled", 7) == 0)
                PostThreadMessageW(mainThread, kReportEnabled, 0, 0);
        PostThreadMessageW(mainThread, kInputEnded, 0, 0);
    });
    watcher.detach();
    SetTimer(nullptr, 0, kGiveUpMs, nullptr);

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (msg.hwnd == nullptr && msg.message == kReportChild) {
            ReportChild(pane);
            continue;
        }
        if (msg.hwnd == nullptr && msg.message == kReportEnabled) {
            std::printf("%s\n", IsWindowEnabled(pane) ? "enabled" : "disabled");
            std::fflush(stdout);
            continue;
        }
        if (msg.hwnd == nullptr && (msg.message == kInputEnded || msg.message == WM_TIMER)) {
            if (leave) {
                std::printf("left\n");
                std::fflush(stdout);
                return 0;
            }
            DestroyWindow(pane);
            continue;
        }
        DispatchMessageW(&msg);
    }
    std::printf("gone\n");
    std::fflush(stdout);
    return 0;
}
