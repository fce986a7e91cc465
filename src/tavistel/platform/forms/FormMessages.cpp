// The form's window procedure: handlers by message number, then the usual handling. Painting
// is here too; keyboard and mouse routing are in FormInput.cpp.
#include "tavistel/platform/forms/Form.h"
#include "tavistel/platform/seam/Backend.h"
#include "tavistel/platform/seam/Messages.h"

#include <optional>

namespace tav {

namespace {

// Puts a canvas's clip region and brush back as they were when it goes out of scope.
class TCanvasState {
public:
    explicit TCanvasState(TCanvas& Canvas)
        : canvas_(Canvas), brush_(Canvas.Brush),
          clip_(Canvas.HasClipRegion() ? std::optional<TRect>(Canvas.ClipRect()) : std::nullopt) {}
    ~TCanvasState() {
        canvas_.Brush = brush_;
        if (clip_)
            canvas_.SelectClipRect(*clip_);
        else
            canvas_.SelectNoClip();
    }
    TCanvasState(const TCanvasState&) = delete;
    TCanvasState& operator=(const TCanvasState&) = delete;

private:
    TCanvas& canvas_;
    TBrush brush_;
    std::optional<TRect> clip_;
};

} // namespace

LRESULT TForm::WindowProcedure(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam) {
    if (handle_ == 0 && creating_) handle_ = Window; // messages before CreateWnd returns
    if (Msg == CM_RELEASE) {
        Free(); // nothing of the form may be touched after this
        return 0;
    }
    // The window's surface goes with the window.
    if (Msg == WM_DESTROY) store_.Assign(nullptr);
    TMessage message{Msg, WParam, LParam, 0};
    if (const auto handler = handlers_.find(Msg); handler != handlers_.end()) {
        const TMessageHandler handle = handler->second; // a handler may replace itself
        handle(message);
    } else {
        DefaultHandler(message);
    }
    return message.Result;
}

void TForm::DefaultHandler(TMessage& Message) {
    switch (Message.Msg) {
    case WM_PAINT:
        PaintWindow();
        return;
    case WM_ERASEBKGND:
        // The fill happens in PaintWindow, into the form's own store.
        eraseRequested_ = true;
        Message.Result = 1;
        return;
    case WM_CLOSE:
        Close();
        return;
    case WM_SIZE:
        SyncBoundsFromWindow();
        return;
    case WM_DESTROY:
        handle_ = 0;
        return;
    case WM_KEYDOWN:
        KeyDownMessage(Message);
        return;
    case WM_SYSKEYDOWN:
        KeyDownMessage(Message);
        if (Message.WParam != 0) break;
        return;
    case WM_CHAR:
        KeyPressMessage(Message);
        return;
    case WM_KEYUP:
        KeyUpMessage(Message);
        return;
    case WM_SYSKEYUP:
        KeyUpMessage(Message);
        if (Message.WParam != 0) break;
        return;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        MouseMessage(Message);
        return;
    default:
        break;
    }
    if (handle_ != 0)
        Message.Result =
            System().DefaultWindowProc(handle_, Message.Msg, Message.WParam, Message.LParam);
}

void TForm::PaintWindow() {
    Backend& system = System();
    const HWND window = handle_;
    eraseRequested_ = false;
    PaintInfo paint = system.BeginPaint(window);
    const TRect dirty =
        Rect(paint.Dirty.Left, paint.Dirty.Top, paint.Dirty.Right, paint.Dirty.Bottom);
    painted_ = dirty;
    if (!IsRectEmpty(dirty)) {
        TCanvas& canvas = Canvas();
        TCanvasState saved(canvas);
        painting_ = true;
        try {
            canvas.SelectClipRect(dirty);
            if (eraseRequested_) {
                canvas.Brush.Color = Color();
                canvas.FillRect(dirty);
            }
            PaintControls(*this, dirty);
        } catch (...) {
            painting_ = false;
            throw;
        }
        painting_ = false;
    }
    // What the painting drew, the controls' own clipping included, reaches the screen at once.
    TRect shown;
    IntersectRect(shown, painted_, Rect(0, 0, store_.Width(), store_.Height()));
    paint.Dirty = {shown.Left, shown.Top, shown.Right, shown.Bottom};
    system.EndPaint(window, paint);
}

void TForm::PaintControlsAbove(const TControl& Control, const TRect& Area) {
    TWinControl* parent = Control.Parent();
    if (!parent || Control.ParentForm() != this) return;
    for (int i = 0; i < parent->ControlCount(); ++i)
        if (parent->Controls(i) == &Control) {
            PaintControls(*parent, Area, i + 1);
            return;
        }
}

void TForm::PaintControls(TWinControl& Holder, const TRect& Area, int First) {
    TCanvas& canvas = Canvas();
    for (int i = First; i < Holder.ControlCount(); ++i) {
        TControl* control = Holder.Controls(i);
        if (!control->Visible()) continue;
        TRect part;
        if (!IntersectRect(part, control->RectInForm(), Area)) continue;
        canvas.SelectClipRect(part);
        control->Paint();
        if (auto* inner = dynamic_cast<TWinControl*>(control)) PaintControls(*inner, part);
    }
    canvas.SelectClipRect(Area);
}

} // namespace tav
