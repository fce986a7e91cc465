// What the backend keeps for each of its windows, and the system's entry points into it: the
// window procedure that every class of ours has and the callback of every timer with one.
#pragma once

#include "tavistel/backends/win32/DibStore.h"
#include "tavistel/backends/win32/SystemHeaders.h"
#include "tavistel/platform/seam/Types.h"

#include <cstdint>

namespace tav {

class Win32Backend;

struct Win32Window {
    Win32Backend* Owner = nullptr;
    WindowProc Proc;
    std::uint32_t Background = 0x00FFFFFF;
    DibStore Store;
    PAINTSTRUCT Paint{};
    // The seam's procedure sees the messages from WM_CREATE to WM_DESTROY; the system's own
    // ones before and after (WM_NCCREATE, WM_NCDESTROY) go to the default procedure.
    bool Live = false;
    bool Creating = true; // inside CreateWindowEx
    // The system erases a window that it shows at once, before it paints it. The seam erases
    // inside BeginPaint: an erase asked for outside it only shows the store, and is owed to
    // the next BeginPaint.
    bool Painting = false;
    bool EraseSent = false;
    bool EraseOwed = false;

    // Gives the store the size of the window's client area.
    void FitStore(::HWND window);
};

::LRESULT CALLBACK WindowThunk(::HWND window, ::UINT message, ::WPARAM wParam, ::LPARAM lParam);
void CALLBACK TimerThunk(::HWND window, ::UINT message, ::UINT_PTR id, ::DWORD time);

} // namespace tav
