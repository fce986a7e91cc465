#include "tavistel/platform/forms/Button.h"

#include "tavistel/platform/classes/Published.h"
#include "tavistel/platform/forms/TextDrawing.h"
#include "tavistel/platform/seam/Messages.h"

#include <algorithm>
#include <cmath>

namespace tav {

namespace {

// The flat look, as 0x00BBGGRR colours.
constexpr TColor kFace = 0xE1E1E1;
constexpr TColor kPressedFace = 0xF7E4CC;
constexpr TColor kEdge = 0xADADAD;
constexpr TColor kAccent = 0xD77800;
constexpr TColor kDisabledText = 0x838383;

void Frame(TCanvas& Canvas, const TRect& R, int Thickness, TColor Color) {
    Canvas.Brush.Color = Color;
    Canvas.FillRect(Rect(R.Left, R.Top, R.Right, R.Top + Thickness));
    Canvas.FillRect(Rect(R.Left, R.Bottom - Thickness, R.Right, R.Bottom));
    Canvas.FillRect(Rect(R.Left, R.Top + Thickness, R.Left + Thickness, R.Bottom - Thickness));
    Canvas.FillRect(Rect(R.Right - Thickness, R.Top + Thickness, R.Right, R.Bottom - Thickness));
}

} // namespace

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner) {
    SetTabStop(true);
    SetBounds(0, 0, 75, 25);
}

const TPropList& TButton::PublishedProperties() const {
    using P = TPublish<TButton>;
    using B = TButton;
    static const TPropList list{
        TControl::PublishedProperties(),
        {
            P::String("Caption", &B::Caption, &B::SetCaption),
            P::Boolean("Default", &B::Default, &B::SetDefault).Default(false),
            P::Boolean("Enabled", &B::Enabled, &B::SetEnabled).Default(true),
            P::Object("Font", &B::FontObject).Stored(&B::IsFontStored),
            P::Integer("ModalResult", &B::ModalResult, &B::SetModalResult).Default(mrNone),
            P::Boolean("ParentFont", &B::ParentFont, &B::SetParentFont).Default(true),
            P::Integer("TabOrder", &B::TabOrder, &B::SetTabOrder),
            P::Boolean("TabStop", &B::TabStop, &B::SetTabStop).Default(true),
            P::Boolean("Visible", &B::Visible, &B::SetVisible).Default(true),
            P::Event("OnClick", &B::OnClick, &B::OnClick),
            P::Event("OnKeyDown", &B::OnKeyDown, &B::OnKeyDown),
            P::Event("OnKeyPress", &B::OnKeyPress, &B::OnKeyPress),
            P::Event("OnKeyUp", &B::OnKeyUp, &B::OnKeyUp),
            P::Event("OnMouseDown", &B::OnMouseDown, &B::OnMouseDown),
            P::Event("OnMouseMove", &B::OnMouseMove, &B::OnMouseMove),
            P::Event("OnMouseUp", &B::OnMouseUp, &B::OnMouseUp),
        }};
    return list;
}

void TButton::SetCaption(const std::string& Value) {
    if (Value == caption_) return;
    caption_ = Value;
    Invalidate();
}

void TButton::SetDefault(bool Value) {
    if (Value == default_) return;
    default_ = Value;
    Invalidate();
}

void TButton::Click() {
    if (modalResult_ != mrNone)
        if (TForm* form = ParentForm()) form->SetModalResult(modalResult_);
    TWinControl::Click();
}

bool TButton::DialogKey(TKeyCode Key, bool HasFocus) {
    if (Key != VK_RETURN || !(HasFocus || default_) || !CanFocus()) return false;
    Click();
    return true;
}

void TButton::KeyDown(TKeyCode& Key, TShiftState Shift) {
    TWinControl::KeyDown(Key, Shift);
    // Alt with Space is the system's, not the button's.
    if (Key != VK_SPACE || Shift.Contains(TShiftStateItem::ssAlt) || !Focused()) return;
    spaceDown_ = true;
    SetPressed(true);
}

void TButton::KeyUp(TKeyCode& Key, TShiftState Shift) {
    TWinControl::KeyUp(Key, Shift);
    if (Key != VK_SPACE || !spaceDown_) return;
    spaceDown_ = false;
    SetPressed(false);
    Click();
}

void TButton::FocusChanged() {
    // The focus went elsewhere before Space came up: no click.
    if (spaceDown_ && !Focused()) {
        spaceDown_ = false;
        SetPressed(false);
    }
    TWinControl::FocusChanged();
}

void TButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == TMouseButton::mbLeft) SetPressed(true);
    TWinControl::MouseDown(Button, Shift, X, Y);
}

void TButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == TMouseButton::mbLeft) SetPressed(false);
    TWinControl::MouseUp(Button, Shift, X, Y);
}

void TButton::SetPressed(bool Value) {
    if (Value == pressed_) return;
    pressed_ = Value;
    Invalidate();
}

void TButton::Paint() {
    TForm* form = ParentForm();
    if (!form) return;
    TCanvas& canvas = form->Canvas();
    const TRect area = RectInForm();
    canvas.Brush.Color = pressed_ ? kPressedFace : kFace;
    canvas.FillRect(area);
    const bool accented = Enabled() && (Focused() || (default_ && !form->ActiveControl()));
    // The frame's lines grow with the button's scale.
    const int thickness =
        std::max(1, static_cast<int>(std::lround((accented ? 2 : 1) * ScaleFactor())));
    Frame(canvas, area, thickness, accented ? kAccent : kEdge);
    const TPoint extent = TextExtent(Font(), caption_);
    TextOut(canvas, area.Left + (area.Width() - extent.X) / 2,
            area.Top + (area.Height() - extent.Y) / 2, caption_, Font(),
            Enabled() ? Font().Color() : kDisabledText);
}

} // namespace tav
