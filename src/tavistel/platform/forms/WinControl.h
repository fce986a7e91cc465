// TWinControl: a control that holds child controls, aligns them, and can take the keyboard
// focus. Its children are drawn after it, in list order; the tab order runs through the
// children that can be focused.
#pragma once

#include "tavistel/platform/classes/List.h"
#include "tavistel/platform/forms/Control.h"

#include <vector>

namespace tav {

class TWinControl : public TControl {
public:
    // A control owned by AOwner that can hold children; it takes no focus until it is a tab stop.
    explicit TWinControl(TComponent* AOwner);
    ~TWinControl() override;

    std::string_view ClassName() const override { return "TWinControl"; }

    // --- Children --------------------------------------------------------------------------
    // The number of child controls.
    int ControlCount() const { return controls_.Count(); }
    // The child at Index, in drawing order (later ones on top).
    TControl* Controls(int Index) const { return controls_.Items(Index); }
    // The topmost visible, enabled child that holds P (client coordinates), searched into
    // children that hold children; null when none does.
    TControl* ControlAtPos(TPoint P) const;
    // Places the aligned children: top, bottom, left and right edges first, in that order and
    // in list order, then alClient in what is left.
    void Realign();
    void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;

    // --- Focus and tab order ---------------------------------------------------------------
    // Whether Tab stops at the control.
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool Value) { tabStop_ = Value; }
    // The place among the parent's focusable children, from 0; setting moves the control
    // there (clamped to the list), the others keep their order.
    int TabOrder() const;
    void SetTabOrder(int Value);
    // Showing, enabled (with every parent) and inside a form.
    bool CanFocus() const;
    // Whether the control has the keyboard focus.
    bool Focused() const;
    // The next child after Current in tab order (from the start when Current is null),
    // searching into children, wrapping around; only tab stops when CheckTabStop.
    TWinControl* FindNextControl(TWinControl* Current, bool GoForward, bool CheckTabStop) const;

    // --- Keyboard, as the form routes it; each fires its event -----------------------------
    // A key went down while the control had the focus; fires OnKeyDown, which may swallow it (Key =
    // 0).
    virtual void KeyDown(TKeyCode& Key, TShiftState Shift);
    // A character typed while the control had the focus; fires OnKeyPress.
    virtual void KeyPress(char& Key);
    // A key went up while the control had the focus; fires OnKeyUp.
    virtual void KeyUp(TKeyCode& Key, TShiftState Shift);
    // The control got or lost the focus.
    virtual void FocusChanged() { Invalidate(); }
    // A dialog key (Enter) that the form offers, first to the focused control, then to the
    // others; true when the control acted on it.
    virtual bool DialogKey(TKeyCode /*Key*/, bool /*HasFocus*/) { return false; }

    // A key went down: the virtual-key code (0 swallows it) and the modifier keys.
    TKeyEvent OnKeyDown;
    // A character was typed (0 swallows it).
    TKeyPressEvent OnKeyPress;
    // A key went up.
    TKeyEvent OnKeyUp;

protected:
    void Loaded() override;
    void Resized() override { Realign(); }
    void LookChanged() override;
    // The children first, then the control itself.
    void ChangeScale(std::int32_t M, std::int32_t D) override;
    // Scales every child M / D times.
    void ScaleChildren(std::int32_t M, std::int32_t D);

private:
    friend class TControl;
    void InsertControl(TControl* AControl);
    void RemoveControl(TControl* AControl);
    void CollectTabOrder(std::vector<TWinControl*>& Out) const;

    TList<TControl> controls_;
    std::vector<TWinControl*> tabList_;
    bool tabStop_ = false;
    bool aligning_ = false;
    int storedTabOrder_ = -1; // asked for while loading, applied by Loaded
};

} // namespace tav
