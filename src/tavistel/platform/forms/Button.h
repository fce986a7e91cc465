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
    explicit TButton(TComponent* AOwner);

    std::string_view ClassName() const override { return "TButton"; }
    const TPropList& PublishedProperties() const override;

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& Value);
    bool Default() const { return default_; }
    void SetDefault(bool Value);
    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult Value) { modalResult_ = Value; }

    void Click() override;
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    bool DialogKey(TKeyCode Key, bool HasFocus) override;
    void KeyDown(TKeyCode& Key, TShiftState Shift) override;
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
