// Timers, time, the screen and the cursor, and the system's services: the screensaver flag,
// system libraries, the registry, the program's icon and its command line.
#include "tavistel/backends/win32/Native.h"
#include "tavistel/backends/win32/ProgramIcon.h"
#include "tavistel/backends/win32/SystemHeaders.h"
#include "tavistel/backends/win32/Utf.h"
#include "tavistel/backends/win32/Win32Backend.h"
#include "tavistel/backends/win32/Win32Window.h"

#include <vector>

namespace tav {

// --- Timers and time -------------------------------------------------------------------------

UINT_PTR Win32Backend::SetTimer(HWND window, UINT_PTR id, UINT periodMs, TimerProc callback) {
    const ::TIMERPROC thunk = callback ? TimerThunk : nullptr;
    const UINT_PTR made = ::SetTimer(Native(window), id, periodMs, thunk);
    if (made == 0) return 0;
    // For a window the system answers nonzero, not the id; for the thread it picks the id.
    const auto key = std::make_pair(window, window == 0 ? made : id);
    timers_.insert(key);
    if (callback)
        timerCallbacks_[key] = std::move(callback);
    else
        timerCallbacks_.erase(key);
    return key.second;
}

bool Win32Backend::KillTimer(HWND window, UINT_PTR id) {
    timers_.erase({window, id});
    timerCallbacks_.erase({window, id});
    return ::KillTimer(Native(window), id) != 0;
}

void Win32Backend::RunTimerCallback(HWND window, UINT_PTR id, DWORD time) {
    const auto found = timerCallbacks_.find({window, id});
    if (found == timerCallbacks_.end()) return;
    const TimerProc callback = found->second; // it may kill its own timer
    try {
        callback(window, WM_TIMER, id, time);
    } catch (...) {
        KeepException(std::current_exception());
    }
}

DWORD Win32Backend::GetTickCount() {
    return ::GetTickCount();
}

std::uint32_t Win32Backend::TimeOfDayMs() {
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    return ((now.wHour * 60u + now.wMinute) * 60u + now.wSecond) * 1000u + now.wMilliseconds;
}

// --- Screen and cursor -----------------------------------------------------------------------

PixelSize Win32Backend::ScreenSize() {
    return {::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
}

void Win32Backend::CopyToScreen(const ConstPixelView& pixels, std::int32_t x, std::int32_t y) {
    if (pixels.Width <= 0 || pixels.Height <= 0) return;
    // The system takes rows that follow each other without a gap.
    std::vector<std::uint32_t> packed;
    const std::uint32_t* rows = pixels.Pixels;
    if (pixels.Stride != pixels.Width) {
        packed.reserve(static_cast<std::size_t>(pixels.Width) *
                       static_cast<std::size_t>(pixels.Height));
        for (std::int32_t row = 0; row < pixels.Height; ++row)
            packed.insert(packed.end(), pixels.Row(row), pixels.Row(row) + pixels.Width);
        rows = packed.data();
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = pixels.Width;
    info.bmiHeader.biHeight = -pixels.Height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    const ::HDC screen = ::GetDC(nullptr);
    ::SetDIBitsToDevice(screen, x, y, static_cast<::DWORD>(pixels.Width),
                        static_cast<::DWORD>(pixels.Height), 0, 0, 0,
                        static_cast<UINT>(pixels.Height), rows, &info, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, screen);
}

int Win32Backend::ShowCursor(bool show) {
    return ::ShowCursor(show ? TRUE : FALSE);
}

void Win32Backend::SetEmptyCursor(bool empty) {
    cursorEmpty_ = empty;
    // The system asks again only when the mouse moves: change the cursor now if it is over
    // one of our windows.
    POINT at{};
    if (!::GetCursorPos(&at)) return;
    if (Own(Handle(::WindowFromPoint(at))) == nullptr) return;
    ::SetCursor(empty ? nullptr : ::LoadCursorW(nullptr, IDC_ARROW));
}

// --- System services -------------------------------------------------------------------------

void Win32Backend::SetScreenSaverRunning(bool running) {
    UINT previous = 0; // the system insists on somewhere to put the old state
    ::SystemParametersInfoW(SPI_SETSCREENSAVERRUNNING, running ? TRUE : FALSE, &previous, 0);
}

bool Win32Backend::ClaimSingleInstance(std::string_view name) {
    if (instanceMutex_) return true;
    // The system closes the handle when the process ends, however it ends; the mutex goes
    // with its last handle.
    const std::wstring mutexName = Widen("Local\\" + std::string(name));
    HANDLE mutex = ::CreateMutexW(nullptr, FALSE, mutexName.c_str());
    const DWORD error = ::GetLastError();
    if (mutex && error == ERROR_ALREADY_EXISTS) {
        ::CloseHandle(mutex);
        return false;
    }
    // A mutex of that name that another user's process made cannot be opened: it is held.
    if (!mutex) return error != ERROR_ACCESS_DENIED;
    instanceMutex_ = mutex;
    return true;
}

std::string Win32Backend::SystemDirectory() {
    std::vector<wchar_t> path(MAX_PATH);
    UINT length = ::GetSystemDirectoryW(path.data(), static_cast<UINT>(path.size()));
    if (length >= path.size()) {
        path.resize(length);
        length = ::GetSystemDirectoryW(path.data(), static_cast<UINT>(path.size()));
    }
    if (length == 0 || length >= path.size()) return {};
    return Narrow(std::wstring_view(path.data(), length));
}

HMODULE Win32Backend::LoadSystemLibrary(std::string_view path) {
    // A missing file is an answer, not something to show the user a box about.
    const UINT previous = ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    const ::HMODULE library = ::LoadLibraryW(Widen(path).c_str());
    ::SetErrorMode(previous);
    return reinterpret_cast<HMODULE>(library);
}

EntryPoint Win32Backend::FindEntryPoint(HMODULE library, std::string_view name) {
    if (library == 0) return {};
    const FARPROC address = ::GetProcAddress(NativeModule(library), std::string(name).c_str());
    return EntryPoint::FromAddress(reinterpret_cast<std::uintptr_t>(address));
}

void Win32Backend::FreeSystemLibrary(HMODULE library) {
    if (library != 0) ::FreeLibrary(NativeModule(library));
}

std::optional<HKEY> Win32Backend::OpenUserKey(std::string_view path, RegistryAccess access) {
    const REGSAM rights = access == RegistryAccess::Read ? KEY_READ : KEY_ALL_ACCESS;
    ::HKEY key = nullptr;
    if (::RegOpenKeyExW(CurrentUserRoot(), Widen(path).c_str(), 0, rights, &key) != ERROR_SUCCESS)
        return std::nullopt;
    return reinterpret_cast<HKEY>(key);
}

std::optional<std::int32_t> Win32Backend::ReadRegistryInteger(HKEY key, std::string_view name) {
    ::DWORD type = 0;
    ::DWORD value = 0;
    ::DWORD size = sizeof(value);
    if (::RegQueryValueExW(NativeKey(key), Widen(name).c_str(), nullptr, &type,
                           reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof(value))
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::optional<std::string> Win32Backend::ReadRegistryString(HKEY key, std::string_view name) {
    const std::wstring wideName = Widen(name);
    ::DWORD type = 0;
    ::DWORD size = 0;
    if (::RegQueryValueExW(NativeKey(key), wideName.c_str(), nullptr, &type, nullptr, &size) !=
            ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return std::nullopt;
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    size = static_cast<::DWORD>(text.size() * sizeof(wchar_t));
    if (::RegQueryValueExW(NativeKey(key), wideName.c_str(), nullptr, &type,
                           reinterpret_cast<BYTE*>(text.data()), &size) != ERROR_SUCCESS)
        return std::nullopt;
    text.resize(size / sizeof(wchar_t));
    while (!text.empty() && text.back() == L'\0') text.pop_back(); // stored with or without one
    return Narrow(text);
}

void Win32Backend::CloseKey(HKEY key) {
    ::RegCloseKey(NativeKey(key));
}

IconImage Win32Backend::ProgramIcon() {
    return ReadProgramIcon();
}

RawCommandLine Win32Backend::CommandLine() {
    RawCommandLine line;
    line.Whole = Narrow(::GetCommandLineW());
    return line;
}

} // namespace tav
