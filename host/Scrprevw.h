// The preview: the program's icon, drawn 64 x 64 in the middle of a white window, with plain
// windows of the seam (no forms, no application object) and a message loop that waits. In the
// display settings' preview pane the window is a disabled child that fills the pane; in the
// test mode it is a 152 x 112 pop-up at the top left of the primary monitor, and like the
// icon in it s times that size on a monitor of s times the usual density (PixelScale.h).
#pragma once

#include "tavistel/platform/seam/Types.h"

#include <cstdint>
#include <string_view>

namespace tav {

class Backend;

inline constexpr std::string_view kPreviewClassName = "VemtraPreviewClass";
inline constexpr std::string_view kPreviewTitle = "VemtraSaver";
inline constexpr UINT_PTR kPreviewTimerId = 1;
inline constexpr UINT kPreviewTimerMs = 250;
inline constexpr std::int32_t kPreviewTestWidth = 152;
inline constexpr std::int32_t kPreviewTestHeight = 112;
inline constexpr std::int32_t kPreviewIconSize = 64;

// Makes the window (inside ParentWindow, or on its own in the test mode), shows it and runs
// its message loop until the quit message; returns at once when the window cannot be made.
void RunPreview(Backend& System, HWND ParentWindow, bool TestMode);

// The preview window's procedure: the timer from creation, the quit message when the window
// is closed or destroyed, the icon (Scale times its preview size) when it paints; the rest to
// the default procedure.
LRESULT PreviewWndProc(Backend& System, std::int32_t Scale, HWND Window, UINT Message,
                       WPARAM WParam, LPARAM LParam);

// The preview timer's callback. The timer only keeps the loop ticking: nothing to do.
void PreviewTimerProc(HWND Window, UINT Message, UINT_PTR Id, DWORD Time);

// Ends the preview once its pane is gone. The pane's program may end without destroying the
// pane, and the system may then take our window down with it without a word (wine does, and
// the window's timer goes with it): nothing would end the program. RunPreview calls it every
// kPreviewTimerMs from a timer of the thread, which outlives the window.
void WatchPane(Backend& System, HWND ParentWindow, HWND Window);

// Draws the icon, 64 x 64 times Scale, centred in the window's client area (offsets truncated
// toward 0), into the window's backing store.
void PaintPreview(Backend& System, HWND Window, std::int32_t Scale);

} // namespace tav
