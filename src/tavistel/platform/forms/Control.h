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
    // A visible, enabled control owned by AOwner, of no size, at (0, 0), without a parent.
    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    std::string_view ClassName() const override { return "TControl"; }
    // Tag, then Left, Top, Width, Height; each control class adds its own after them.
    const TPropList& PublishedProperties() const override;

    // --- Place and size, in the parent's client coordinates -----------------------------
    // The left edge, in the parent's client coordinates.
    std::int32_t Left() const { return left_; }
    // The top edge, in the parent's client coordinates.
    std::int32_t Top() const { return top_; }
    // The width in pixels.
    std::int32_t Width() const { return width_; }
    // The height in pixels.
    std::int32_t Height() const { return height_; }
    // Each moves or resizes the control through SetBounds.
    void SetLeft(std::int32_t Value) { SetBounds(Value, top_, width_, height_); }
    // Through SetBounds.
    void SetTop(std::int32_t Value) { SetBounds(left_, Value, width_, height_); }
    // Through SetBounds.
    void SetWidth(std::int32_t Value) { SetBounds(left_, top_, Value, height_); }
    // Through SetBounds.
    void SetHeight(std::int32_t Value) { SetBounds(left_, top_, width_, Value); }
    // A negative size counts as 0. An aligned control is placed again by its parent.
    virtual void SetBounds(std::int32_t ALeft, std::int32_t ATop, std::int32_t AWidth,
                           std::int32_t AHeight);
    // The control's rectangle in its parent's client coordinates.
    TRect BoundsRect() const { return Rect(left_, top_, left_ + width_, top_ + height_); }
    // The size of the area inside the control; the whole control unless it has a frame.
    virtual std::int32_t ClientWidth() const { return width_; }
    // The height of the area inside the control.
    virtual std::int32_t ClientHeight() const { return height_; }
    // (0, 0, ClientWidth, ClientHeight).
    TRect ClientRect() const { return Rect(0, 0, ClientWidth(), ClientHeight()); }

    // --- Parent and form -------------------------------------------------------------------
    // The control that holds this one, or null: a control shows only inside a parent.
    TWinControl* Parent() const { return parent_; }
    void SetParent(TWinControl* AParent);
    // The form that draws this control (a form is its own), or null.
    virtual TForm* ParentForm() const;
    // The control's top-left corner in its form's client coordinates.
    TPoint OriginInForm() const;
    // The control's rectangle in its form's client coordinates.
    TRect RectInForm() const;

    // --- State -----------------------------------------------------------------------------
    // Whether the control shows when its parent does; true by default.
    bool Visible() const { return visible_; }
    virtual void SetVisible(bool Value);
    // SetVisible(true).
    void Show() { SetVisible(true); }
    // SetVisible(false).
    void Hide() { SetVisible(false); }
    // Visible, and so is every parent.
    bool Showing() const;
    // Whether the control takes input; true by default.
    bool Enabled() const { return enabled_; }
    virtual void SetEnabled(bool Value);
    // How the parent places the control (alNone: where its bounds say).
    TAlign Align() const { return align_; }
    void SetAlign(TAlign Value);

    // --- Look: a control takes its parent's colour and font until it is given its own ------
    // The background colour; setting it stops following the parent's.
    TColor Color() const { return color_; }
    void SetColor(TColor Value);
    // Whether the control takes its parent's colour.
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool Value);
    // The font of the control's text; changing it stops following the parent's.
    TFont& Font() { return *font_; }
    // The font of the control's text.
    const TFont& Font() const { return *font_; }
    // Whether the control takes its parent's font.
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
    // A mouse button went down over the control, at (X, Y) in its client coordinates; fires
    // OnMouseDown.
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    // The mouse moved over the control, or while a button held on it; fires OnMouseMove.
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    // A mouse button went up after going down on the control; fires OnMouseUp.
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    // A left-button press and release over the control.
    virtual void Click();

    // A mouse button went down over the control: the button, the keys held, and X and Y in the
    // control's client coordinates.
    TMouseEvent OnMouseDown;
    // The mouse moved over the control: the keys and buttons held, and X and Y.
    TMouseMoveEvent OnMouseMove;
    // A mouse button went up.
    TMouseEvent OnMouseUp;
    // A click: the left button pressed and released over the control.
    TNotifyEvent OnClick;

    // The parent, for form streaming.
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
    // The control is being read from a stored form.
    bool Loading() const { return ComponentState().Contains(TComponentStateItem::csLoading); }
    // For published tables of derived classes: the nested font object.
    TFont* FontObject() const { return font_.get(); }
    // Whether a stored form keeps the colour: the control has its own.
    bool IsColorStored() const { return !parentColor_; }
    // Whether a stored form keeps the font: the control has its own.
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
