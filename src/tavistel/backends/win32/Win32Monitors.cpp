// The monitors: every display monitor of the desktop with its density.
#include "tavistel/backends/win32/SystemHeaders.h"
#include "tavistel/backends/win32/Win32Backend.h"
#include "tavistel/platform/seam/Monitors.h"

namespace tav {

namespace {

// GetDpiForMonitor's kind of density: what the user chose for the monitor, as a program that
// is aware of each monitor's density sees it.
constexpr int kEffectiveDpi = 0;
using GetDpiForMonitorProc = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);

// In shcore.dll from Windows 8.1 on; looked up so that older systems still run the program.
GetDpiForMonitorProc FindGetDpiForMonitor() {
    const ::HMODULE shcore = ::LoadLibraryW(L"shcore.dll");
    if (shcore == nullptr) return nullptr;
    return reinterpret_cast<GetDpiForMonitorProc>(
        reinterpret_cast<void*>(::GetProcAddress(shcore, "GetDpiForMonitor")));
}

// The density of the whole system, for systems without one per monitor.
std::int32_t SystemDpi() {
    const ::HDC screen = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSX);
    ::ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : kDefaultDpi;
}

::BOOL CALLBACK AddMonitor(HMONITOR handle, HDC, LPRECT, ::LPARAM list) {
    static const GetDpiForMonitorProc getDpi = FindGetDpiForMonitor();
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (!::GetMonitorInfoW(handle, &info)) return TRUE;
    UINT dpiX = 0;
    UINT dpiY = 0;
    const bool perMonitor =
        getDpi != nullptr && SUCCEEDED(getDpi(handle, kEffectiveDpi, &dpiX, &dpiY)) && dpiX > 0;
    const RECT& r = info.rcMonitor;
    reinterpret_cast<std::vector<Monitor>*>(list)->push_back(
        {{r.left, r.top, r.right, r.bottom},
         (info.dwFlags & MONITORINFOF_PRIMARY) != 0,
         perMonitor ? static_cast<std::int32_t>(dpiX) : SystemDpi()});
    return TRUE;
}

} // namespace

std::vector<Monitor> Win32Backend::Monitors() {
    std::vector<Monitor> monitors;
    ::EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<::LPARAM>(&monitors));
    if (monitors.empty()) return Backend::Monitors();
    KeepOnePrimary(monitors);
    return monitors;
}

} // namespace tav
