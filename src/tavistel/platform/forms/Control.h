// TControl: a visual component placed in a parent control. No control but the form has a
// window of its own: every control is drawn by its form, onto the form's canvas, in the order
// of its parent's list (later ones on top), and the form routes mouse input to the topmost
// visible, enabled control under the pointer, in that control's client coordinates.
#pragma once

#include "tavistel/platform/classes/Component.h"
#include "tavistel/platform/forms/ControlTypes.h"
#include "tavistel/platform/forms/Font.h"
#include "tavistel/platform/graphics/Rect.h"

#include <memory>

namespace tav {

class TForm;
class TWinControl;

class TControl : public TComponent {
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    std::string_view ClassName() const override { return "TControl"; }
    // Tag, then Left, Top, Width, Height; each control class adds its own after them.
    const TPropList& PublishedProperties() const override;

    // --- Place and size, in the parent's client coordinates -----------------------------
    std::int32_t Left() const { return left_; }
    std::int32_t Top() const { return top_; }
    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }
    void SetLeft(std::int32_t Value) { SetBounds(Value, top_, width_, height_); }
    void SetTop(std::int32_t Value) { SetBounds(left_, Value, width_, height_); }
    void SetWidth(std::int32_t Value) { SetBounds(left_, top_, Value, height_); }
    void SetHeight(std::int32_t Value) { SetBounds(left_, top_, width_, Value); }
    // A negative size counts as 0. An aligned control is placed again by its parent.
    virtual void SetBounds(std::int32_t ALeft, std::int32_t ATop, std::int32_t AWidth,
                           std::int32_t AHeight);
    TRect BoundsRect() const { return Rect(left_, top_, left_ + width_, top_ + height_); }
    virtual std::int32_t ClientWidth() const { return width_; }
    virtual std::int32_t ClientHeight() const { return height_; }
    TRect ClientRect() const { return Rect(0, 0, ClientWidth(), ClientHeight()); }

    // --- Parent and form -------------------------------------------------------------------
    TWinControl* Parent() const { return parent_; }
    void SetParent(TWinControl* AParent);
    // The form that draws this control (a form is its own), or null.
    virtual TForm* ParentForm() const;
    // The control's top-left corner in its form's client coordinates.
    TPoint OriginInForm() const;
    // The control's rectangle in its form's client coordinates.
    TRect RectInForm() const;

    // --- State -----------------------------------------------------------------------------
    bool Visible() const { return visible_; }
    virtual void SetVisible(bool Value);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible, and so is every parent.
    bool Showing() const;
    bool Enabled() const { return enabled_; }
    virtual void SetEnabled(bool Value);
    TAlign Align() const { return align_; }
    void SetAlign(TAlign Value);

    // --- Look: a control takes its parent's colour and font until it is given its own ------
    TColor Color() const { return color_; }
    void SetColor(TColor Value);
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool Value);
    TFont& Font() { return *font_; }
    const TFont& Font() const { return *font_; }
    bool ParentFont() const { return parentFont_; }
    void SetParentFont(bool Value);

    // --- Scale -----------------------------------------------------------------------------
    // Makes the control M / D times its present size: its place and size, its own font and
    // everything it holds, each rounded to the nearest pixel. A form keeps its place and
    // scales its client size.
    void ScaleBy(std::int32_t M, std::int32_t D) { ChangeScale(M, D); }
    // How many times its designed size the control is drawn at: 1 until it is scaled. Lines
    // and pictures that the control draws take it.
    double ScaleFactor() const { return scaleFactor_; }

    // --- Painting --------------------------------------------------------------------------
    // Asks the form to paint the control's rectangle again.
    virtual void Invalidate();
    // The paint handler: draws the control on its form's canvas, which the form has clipped
    // to the control's rectangle and to the area that needs paint. Nothing by default.
    virtual void Paint() {}

    // --- Input, as the form routes it; each fires its event --------------------------------
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    // A left-button press and release over the control.
    virtual void Click();

    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TNotifyEvent OnClick;

    TComponent* GetParentComponent() const override;
    // A control read inside a control that holds children goes into it.
    void SetParentComponent(TComponent* Parent) override;

protected:
    void Loaded() override;
    // The size changed (the position alone does not count).
    virtual void Resized() {}
    // The font or the colour changed.
    virtual void LookChanged();
    // Scales the place, the size and the look (ScaleLook).
    virtual void ChangeScale(std::int32_t M, std::int32_t D);
    // Scales the own font's height and the scale factor.
    void ScaleLook(std::int32_t M, std::int32_t D);
    // Takes the parent's font and colour where this control follows them.
    void InheritLook();
    bool Loading() const { return ComponentState().Contains(TComponentStateItem::csLoading); }
    // For published tables of derived classes: the nested font object.
    TFont* FontObject() const { return font_.get(); }
    bool IsColorStored() const { return !parentColor_; }
    bool IsFontStored() const { return !parentFont_; }

private:
    friend class TWinControl;
    friend class TForm; // a form starts hidden and with a colour of its own
    void FontChanged();

    std::int32_t left_ = 0;
    std::int32_t top_ = 0;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    TWinControl* parent_ = nullptr;
    bool visible_ = true;
    bool enabled_ = true;
    TAlign align_ = TAlign::alNone;
    TColor color_ = clBtnFace;
    bool parentColor_ = true;
    std::unique_ptr<TFont> font_;
    bool parentFont_ = true;
    bool inheriting_ = false; // the font changes because the parent's did
    double scaleFactor_ = 1.0;
};

// Number * Numerator / Denominator to the nearest whole number, halves away from zero.
std::int32_t MulDiv(std::int32_t Number, std::int32_t Numerator, std::int32_t Denominator);

// A control that its form draws and that takes no keyboard focus: labels, images.
class TGraphicControl : public TControl {
public:
    using TControl::TControl;
    std::string_view ClassName() const override { return "TGraphicControl"; }
};

} // namespace tav
