// The form's routing of keyboard and mouse messages to itself and its controls.
#include "tavistel/platform/forms/Form.h"
#include "tavistel/platform/seam/Backend.h"
#include "tavistel/platform/seam/Messages.h"

namespace tav {

namespace {

bool Held(Backend& System, UINT Key) {
    return (System.GetKeyState(Key) & 0x8000) != 0;
}

TShiftState KeyboardShift(Backend& System) {
    TShiftState shift;
    if (Held(System, VK_SHIFT)) shift.Include(TShiftStateItem::ssShift);
    if (Held(System, VK_MENU)) shift.Include(TShiftStateItem::ssAlt);
    if (Held(System, VK_CONTROL)) shift.Include(TShiftStateItem::ssCtrl);
    return shift;
}

// A mouse message's wParam names the buttons and modifiers held; Alt the system knows.
TShiftState MouseShift(Backend& System, WPARAM Keys) {
    TShiftState shift;
    if (Keys & MK_SHIFT) shift.Include(TShiftStateItem::ssShift);
    if (Held(System, VK_MENU)) shift.Include(TShiftStateItem::ssAlt);
    if (Keys & MK_CONTROL) shift.Include(TShiftStateItem::ssCtrl);
    if (Keys & MK_LBUTTON) shift.Include(TShiftStateItem::ssLeft);
    if (Keys & MK_RBUTTON) shift.Include(TShiftStateItem::ssRight);
    if (Keys & MK_MBUTTON) shift.Include(TShiftStateItem::ssMiddle);
    return shift;
}

// Offers a dialog key to every control that has not had it, in list order, inner ones too.
bool OfferDialogKey(const TWinControl& Holder, TKeyCode Key, const TWinControl* Asked) {
    for (int i = 0; i < Holder.ControlCount(); ++i) {
        auto* control = dynamic_cast<TWinControl*>(Holder.Controls(i));
        if (!control) continue;
        if (control != Asked && control->DialogKey(Key, false)) return true;
        if (OfferDialogKey(*control, Key, Asked)) return true;
    }
    return false;
}

TMouseButton ButtonOf(UINT Msg) {
    switch (Msg) {
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        return TMouseButton::mbRight;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        return TMouseButton::mbMiddle;
    default:
        return TMouseButton::mbLeft;
    }
}

} // namespace

TWinControl& TForm::KeyTarget() {
    if (activeControl_ && activeControl_->CanFocus()) return *activeControl_;
    return *this;
}

void TForm::KeyDownMessage(TMessage& Message) {
    TKeyCode key = static_cast<TKeyCode>(Message.WParam);
    const TShiftState shift = KeyboardShift(System());
    TWinControl& target = KeyTarget();
    if (&target != this && keyPreview_) KeyDown(key, shift);
    if (key != 0) target.KeyDown(key, shift);
    if (key != 0 && HandleDialogKey(key, shift)) key = 0;
    Message.WParam = key;
}

void TForm::KeyPressMessage(TMessage& Message) {
    char key = static_cast<char>(Message.WParam);
    TWinControl& target = KeyTarget();
    if (&target != this && keyPreview_) KeyPress(key);
    if (key != 0) target.KeyPress(key);
    Message.WParam = static_cast<unsigned char>(key);
}

void TForm::KeyUpMessage(TMessage& Message) {
    TKeyCode key = static_cast<TKeyCode>(Message.WParam);
    const TShiftState shift = KeyboardShift(System());
    TWinControl& target = KeyTarget();
    if (&target != this && keyPreview_) KeyUp(key, shift);
    if (key != 0) target.KeyUp(key, shift);
    Message.WParam = key;
}

bool TForm::HandleDialogKey(TKeyCode Key, TShiftState Shift) {
    if (Key == VK_TAB) {
        const bool back = Shift.Contains(TShiftStateItem::ssShift);
        if (TWinControl* next = FindNextControl(activeControl_, !back, true))
            SetActiveControl(next);
        return true;
    }
    if (activeControl_ && activeControl_->DialogKey(Key, true)) return true;
    return OfferDialogKey(*this, Key, activeControl_);
}

void TForm::SelectFirst() {
    if (TWinControl* first = FindNextControl(nullptr, true, true)) SetActiveControl(first);
}

void TForm::MouseMessage(TMessage& Message) {
    const PixelPoint point = PointFromParam(Message.LParam);
    const TShiftState shift = MouseShift(System(), Message.WParam);
    TControl* target = mouseControl_;
    if (!target) target = ControlAtPos({point.X, point.Y});
    if (!target) target = this;
    const TPoint origin = target->OriginInForm();
    const int x = point.X - origin.X;
    const int y = point.Y - origin.Y;
    const TMouseButton button = ButtonOf(Message.Msg);
    switch (Message.Msg) {
    case WM_MOUSEMOVE:
        target->MouseMove(shift, x, y);
        return;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        mouseControl_ = target == this ? nullptr : target;
        if (auto* focusable = dynamic_cast<TWinControl*>(target);
            focusable && focusable != this && focusable->CanFocus())
            SetActiveControl(focusable);
        target->MouseDown(button, shift, x, y);
        return;
    default: {
        const bool buttonsLeft = shift.Contains(TShiftStateItem::ssLeft) ||
                                 shift.Contains(TShiftStateItem::ssRight) ||
                                 shift.Contains(TShiftStateItem::ssMiddle);
        if (!buttonsLeft) mouseControl_ = nullptr;
        target->MouseUp(button, shift, x, y);
        const bool inside =
            x >= 0 && y >= 0 && x < target->ClientWidth() && y < target->ClientHeight();
        if (button == TMouseButton::mbLeft && inside) target->Click();
        return;
    }
    }
}

} // namespace tav
