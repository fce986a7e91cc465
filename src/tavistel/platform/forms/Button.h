// TButton: a push button that its form draws flat. A left click, Enter while it has the focus,
// Space released while it has the focus (it shows pressed while Space is down), or Enter
// anywhere in the form when it is the default button clicks it; a click hands its
// ModalResult to the form, then fires OnClick. Character keys reach its OnKeyPress while it
// has the focus.
#pragma once

#include "tavistel/platform/forms/Form.h"
#include "tavistel/platform/forms/WinControl.h"

#include <string>

namespace tav {

class TButton : public TWinControl {
public:
    // A button of 75 x 25 pixels owned by AOwner, a tab stop.
    explicit TButton(TComponent* AOwner);

    std::string_view ClassName() const override { return "TButton"; }
    const TPropList& PublishedProperties() const override;

    // The text on the button.
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& Value);
    // Whether Enter anywhere in the form clicks the button.
    bool Default() const { return default_; }
    void SetDefault(bool Value);
    // What a click hands to the form's ModalResult; mrNone hands nothing.
    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult Value) { modalResult_ = Value; }

    void Click() override;
    void Paint() override;
    // The left button pressed on the button shows it pushed in.
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    // Released over the button, the left button clicks it.
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    bool DialogKey(TKeyCode Key, bool HasFocus) override;
    // Enter clicks the button; Space shows it pushed in.
    void KeyDown(TKeyCode& Key, TShiftState Shift) override;
    // Space released clicks the button.
    void KeyUp(TKeyCode& Key, TShiftState Shift) override;
    void FocusChanged() override;

private:
    void SetPressed(bool Value);

    std::string caption_;
    bool default_ = false;
    TModalResult modalResult_ = mrNone;
    bool pressed_ = false;   // shown pushed in: the left button or Space is held on it
    bool spaceDown_ = false; // Space went down while it had the focus
};

} // namespace tav
