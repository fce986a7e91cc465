#include "tavistel/platform/forms/Control.h"

#include "tavistel/platform/classes/Published.h"
#include "tavistel/platform/forms/Form.h"
#include "tavistel/platform/forms/FormsErrors.h"
#include "tavistel/platform/forms/WinControl.h"

#include <algorithm>
#include <cmath>

namespace tav {

std::int32_t MulDiv(std::int32_t Number, std::int32_t Numerator, std::int32_t Denominator) {
    return static_cast<std::int32_t>(
        std::lround(static_cast<double>(Number) * Numerator / Denominator));
}

TControl::TControl(TComponent* AOwner) : TComponent(AOwner), font_(std::make_unique<TFont>()) {
    font_->OnChange = [this](TObject*) { FontChanged(); };
}

TControl::~TControl() {
    SetParent(nullptr);
}

const TPropList& TControl::PublishedProperties() const {
    using P = TPublish<TControl>;
    static const TPropList list{TComponent::PublishedProperties(),
                                {
                                    P::Integer("Left", &TControl::Left, &TControl::SetLeft),
                                    P::Integer("Top", &TControl::Top, &TControl::SetTop),
                                    P::Integer("Width", &TControl::Width, &TControl::SetWidth),
                                    P::Integer("Height", &TControl::Height, &TControl::SetHeight),
                                }};
    return list;
}

void TControl::SetBounds(std::int32_t ALeft, std::int32_t ATop, std::int32_t AWidth,
                         std::int32_t AHeight) {
    AWidth = std::max(AWidth, 0);
    AHeight = std::max(AHeight, 0);
    if (ALeft == left_ && ATop == top_ && AWidth == width_ && AHeight == height_) return;
    const bool resized = AWidth != width_ || AHeight != height_;
    Invalidate();
    left_ = ALeft;
    top_ = ATop;
    width_ = AWidth;
    height_ = AHeight;
    Invalidate();
    if (resized) Resized();
    if (align_ != TAlign::alNone && parent_) parent_->Realign();
}

void TControl::SetParent(TWinControl* AParent) {
    if (AParent == parent_) return;
    if (AParent == this) throw EInvalidOperation("A control cannot have itself as its parent");
    if (parent_) {
        Invalidate();
        parent_->RemoveControl(this);
    }
    if (AParent) {
        AParent->InsertControl(this);
        InheritLook();
        Invalidate();
        if (align_ != TAlign::alNone) AParent->Realign();
    }
}

TForm* TControl::ParentForm() const {
    return parent_ ? parent_->ParentForm() : nullptr;
}

TPoint TControl::OriginInForm() const {
    TPoint origin;
    for (const TControl* c = this; c && c != ParentForm(); c = c->parent_) {
        origin.X += c->left_;
        origin.Y += c->top_;
    }
    return origin;
}

TRect TControl::RectInForm() const {
    const TPoint origin = OriginInForm();
    return Rect(origin.X, origin.Y, origin.X + ClientWidth(), origin.Y + ClientHeight());
}

void TControl::SetVisible(bool Value) {
    if (Value == visible_) return;
    if (!Value) Invalidate();
    visible_ = Value;
    if (Value) Invalidate();
    if (align_ != TAlign::alNone && parent_) parent_->Realign();
}

bool TControl::Showing() const {
    for (const TControl* c = this; c; c = c->parent_)
        if (!c->visible_) return false;
    return true;
}

void TControl::SetEnabled(bool Value) {
    if (Value == enabled_) return;
    enabled_ = Value;
    Invalidate();
}

void TControl::SetAlign(TAlign Value) {
    if (Value == align_) return;
    align_ = Value;
    if (parent_) parent_->Realign();
}

void TControl::SetColor(TColor Value) {
    parentColor_ = false;
    if (Value == color_) return;
    color_ = Value;
    LookChanged();
}

void TControl::SetParentColor(bool Value) {
    parentColor_ = Value;
    if (Value) InheritLook();
}

void TControl::SetParentFont(bool Value) {
    parentFont_ = Value;
    if (Value) InheritLook();
}

void TControl::InheritLook() {
    if (!parent_) return;
    if (parentColor_ && color_ != parent_->color_) {
        color_ = parent_->color_;
        LookChanged();
    }
    if (parentFont_) {
        inheriting_ = true;
        font_->Assign(parent_->font_.get());
        inheriting_ = false;
    }
}

void TControl::FontChanged() {
    if (!inheriting_) parentFont_ = false;
    LookChanged();
}

void TControl::LookChanged() {
    Invalidate();
}

void TControl::ChangeScale(std::int32_t M, std::int32_t D) {
    SetBounds(MulDiv(left_, M, D), MulDiv(top_, M, D), MulDiv(width_, M, D), MulDiv(height_, M, D));
    ScaleLook(M, D);
}

void TControl::ScaleLook(std::int32_t M, std::int32_t D) {
    scaleFactor_ = scaleFactor_ * M / D;
    // A font that follows the parent's is scaled with the parent's.
    if (!parentFont_) font_->SetHeight(MulDiv(font_->Height(), M, D));
}

void TControl::Invalidate() {
    if (!parent_ || !Showing()) return;
    if (TForm* form = ParentForm()) form->InvalidateArea(RectInForm());
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y) {
    OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    OnMouseUp(this, Button, Shift, X, Y);
}

void TControl::Click() {
    OnClick(this);
}

TComponent* TControl::GetParentComponent() const {
    return parent_;
}

void TControl::SetParentComponent(TComponent* Parent) {
    if (auto* holder = dynamic_cast<TWinControl*>(Parent)) SetParent(holder);
}

void TControl::Loaded() {
    TComponent::Loaded();
    if (align_ != TAlign::alNone && parent_) parent_->Realign();
}

} // namespace tav
