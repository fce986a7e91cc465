// TImage: a control that shows a picture, at its top-left corner, centred or stretched over
// the control; a scaled image shows its picture scaled with it (ScaleBy), each pixel a block at
// a whole factor and stretched smoothly at any other. Its
// paint handler draws on the parent form's canvas; a descendant may override it and call this one.
// Every change of the picture repaints the image.
#pragma once

#include "tavistel/platform/forms/Control.h"
#include "tavistel/platform/graphics/Picture.h"

#include <memory>

namespace tav {

class TImage : public TGraphicControl {
public:
    // An empty image of 105 x 105 pixels owned by AOwner.
    explicit TImage(TComponent* AOwner);
    ~TImage() override;

    std::string_view ClassName() const override { return "TImage"; }
    const TPropList& PublishedProperties() const override;

    // The picture that the image shows; changing it repaints the image.
    TPicture& Picture() { return *picture_; }
    // The picture that the image shows.
    const TPicture& Picture() const { return *picture_; }
    // Shows a copy of Value.
    void SetPicture(const TPicture* Value) { picture_->Assign(Value); }

    // The canvas of the picture's bitmap. An empty picture first gets a bitmap of the
    // image's size; a picture that holds another graphic fails with
    // EInvalidGraphicOperation ("Can only modify an image if it contains a bitmap").
    TCanvas& Canvas();

    // Takes the picture's size (as shown) whenever the picture changes to a non-empty one.
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool Value);
    // Whether the picture shows centred in the image rather than at its top-left corner.
    bool Center() const { return center_; }
    void SetCenter(bool Value);
    // Whether the picture is stretched over the whole image.
    bool Stretch() const { return stretch_; }
    void SetStretch(bool Value);

    // Draws the picture's bitmap at DestRect; other graphics draw nothing here.
    void Paint() override;
    // Where the picture goes, in the image's client coordinates.
    TRect DestRect() const;

protected:
    // The picture changed: resizes an AutoSize image and repaints.
    virtual void PictureChanged();

private:
    // The picture's size as the image shows it when not stretched.
    TPoint ShownSize() const;
    std::unique_ptr<TPicture> picture_;
    bool autoSize_ = false;
    bool center_ = false;
    bool stretch_ = false;
};

} // namespace tav
