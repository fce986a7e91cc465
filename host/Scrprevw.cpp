#include "host/Scrprevw.h"

#include "host/Modes.h"
#include "host/PixelScale.h"
#include "resources/EmbeddedIcon.h"
#include "tavistel/platform/forms/Screen.h"
#include "tavistel/platform/seam/Backend.h"
#include "tavistel/platform/seam/IconDrawing.h"
#include "tavistel/platform/seam/Messages.h"

namespace tav {

void RunPreview(Backend& System, HWND ParentWindow, bool TestMode) {
    WindowParams params;
    params.ClassName = std::string(kPreviewClassName);
    params.Caption = std::string(kPreviewTitle);
    params.Background = 0x00FFFFFF; // the system's white brush
    // The preview keeps the size of the pane that the display settings give it; the test
    // window grows with the density of the primary monitor.
    std::int32_t scale = 1;
    if (TestMode) {
        const TMonitor primary = TScreen(System).PrimaryMonitor();
        scale = PixelScale(primary.PixelsPerInch);
        const TRect& monitor = primary.BoundsRect;
        params.Style = WS_POPUP;
        params.Bounds = {monitor.Left, monitor.Top, monitor.Left + kPreviewTestWidth * scale,
                         monitor.Top + kPreviewTestHeight * scale};
    } else {
        // A pane that is gone gives no size, and then no window either.
        const TRect pane = System.GetWindowRect(ParentWindow).value_or(TRect{});
        params.Style = WS_CHILD | WS_VISIBLE | WS_DISABLED;
        params.Bounds = {0, 0, pane.Width(), pane.Height()};
        params.Parent = ParentWindow;
    }
    params.Proc = [&System, scale](HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
        return PreviewWndProc(System, scale, Window, Message, WParam, LParam);
    };
    const HWND window = System.CreateWnd(params);
    if (window == 0) return;
    System.ShowWindow(window, SW_SHOW);
    System.UpdateWindow(window);
    const UINT_PTR watch =
        TestMode ? 0
                 : System.SetTimer(0, 0, kPreviewTimerMs,
                                   [&System, ParentWindow, window](HWND, UINT, UINT_PTR, DWORD) {
                                       WatchPane(System, ParentWindow, window);
                                   });
    TMsg msg;
    while (System.GetMsg(msg)) {
        System.TranslateMsg(msg);
        System.DispatchMsg(msg);
    }
    if (watch != 0) System.KillTimer(0, watch);
}

LRESULT PreviewWndProc(Backend& System, std::int32_t Scale, HWND Window, UINT Message,
                       WPARAM WParam, LPARAM LParam) {
    switch (Message) {
    case WM_CREATE:
        System.SetTimer(Window, kPreviewTimerId, kPreviewTimerMs, PreviewTimerProc);
        return 0;
    case WM_DESTROY:
    case WM_CLOSE:
        // Closing leaves the window in place: the program ends with it.
        System.KillTimer(Window, kPreviewTimerId);
        System.PostQuit(0);
        return 0;
    case WM_PAINT: {
        const PaintInfo paint = System.BeginPaint(Window);
        PaintPreview(System, Window, Scale);
        System.EndPaint(Window, paint);
        return 0;
    }
    default:
        return System.DefaultWindowProc(Window, Message, WParam, LParam);
    }
}

void PreviewTimerProc(HWND /*Window*/, UINT /*Message*/, UINT_PTR /*Id*/, DWORD /*Time*/) {}

void WatchPane(Backend& System, HWND ParentWindow, HWND Window) {
    if (System.IsWindow(ParentWindow)) return;
    // Where our window is still there its WM_DESTROY ends the loop; where the system took it
    // down with the pane, the quit message does.
    if (System.IsWindow(Window)) System.DestroyWindow(Window);
    System.PostQuit(0);
}

void PaintPreview(Backend& System, HWND Window, std::int32_t Scale) {
    const TRect client = System.GetClientRect(Window).value_or(TRect{});
    const std::int32_t size = kPreviewIconSize * Scale;
    const std::int32_t left = (client.Width() - size) / 2;
    const std::int32_t top = (client.Height() - size) / 2;
    const TRect where{left, top, left + size, top + size};
    // Only Windows keeps the icon in the program file; elsewhere it is compiled in.
    if (!System.DrawProgramIcon(Window, where))
        DrawIconImage(EmbeddedProgramIcon(), System.BackingStore(Window), where);
}

void ShowPreview(TProgram& program) {
    RunPreview(program.System, program.Scrmode.ParentWindow, false);
}

void ShowPreviewTest(TProgram& program) {
    RunPreview(program.System, 0, true);
}

} // namespace tav
