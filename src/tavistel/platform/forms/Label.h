// TLabel: one line of text in its font, on its colour unless it is transparent. With AutoSize
// it takes the size of its text.
#pragma once

#include "tavistel/platform/forms/Control.h"

#include <string>

namespace tav {

class TLabel : public TGraphicControl {
public:
    // A label owned by AOwner that takes the size of its text.
    explicit TLabel(TComponent* AOwner);

    std::string_view ClassName() const override { return "TLabel"; }
    const TPropList& PublishedProperties() const override;

    // The text.
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& Value);
    // Whether the label takes the size of its text; true by default.
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool Value);
    // Whether the label leaves its background unpainted; false by default.
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool Value);

    void Paint() override;

protected:
    void Loaded() override;
    void LookChanged() override;

private:
    void AdjustBounds();

    std::string caption_;
    bool autoSize_ = true;
    bool transparent_ = false;
};

} // namespace tav
