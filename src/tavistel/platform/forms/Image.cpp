#include "tavistel/platform/forms/Image.h"

#include "tavistel/platform/classes/Published.h"
#include "tavistel/platform/forms/Form.h"
#include "tavistel/platform/forms/FormsNames.h"

#include <cmath>

namespace tav {

TImage::TImage(TComponent* AOwner)
    : TGraphicControl(AOwner), picture_(std::make_unique<TPicture>()) {
    picture_->OnChange = [this](TPicture&) { PictureChanged(); };
    SetBounds(0, 0, 105, 105);
}

TImage::~TImage() {
    picture_->OnChange = nullptr;
}

const TPropList& TImage::PublishedProperties() const {
    using P = TPublish<TImage>;
    using I = TImage;
    static const TPropList list{
        TControl::PublishedProperties(),
        {
            P::Enumeration("Align", &I::Align, &I::SetAlign, kAlignNames).Default(TAlign::alNone),
            P::Boolean("AutoSize", &I::AutoSize, &I::SetAutoSize).Default(false),
            P::Boolean("Center", &I::Center, &I::SetCenter).Default(false),
            P::Boolean("Enabled", &I::Enabled, &I::SetEnabled).Default(true),
            P::Object("Picture", [](const I& Image) { return Image.picture_.get(); }),
            P::Boolean("Stretch", &I::Stretch, &I::SetStretch).Default(false),
            P::Boolean("Visible", &I::Visible, &I::SetVisible).Default(true),
            P::Event("OnClick", &I::OnClick, &I::OnClick),
            P::Event("OnMouseDown", &I::OnMouseDown, &I::OnMouseDown),
            P::Event("OnMouseMove", &I::OnMouseMove, &I::OnMouseMove),
            P::Event("OnMouseUp", &I::OnMouseUp, &I::OnMouseUp),
        }};
    return list;
}

TCanvas& TImage::Canvas() {
    if (!picture_->Graphic()) picture_->Bitmap().SetSize(Width(), Height());
    auto* bitmap = dynamic_cast<TBitmap*>(picture_->Graphic());
    if (!bitmap) throw EInvalidGraphicOperation();
    return bitmap->Canvas();
}

void TImage::SetAutoSize(bool Value) {
    autoSize_ = Value;
    if (Value) PictureChanged();
}

void TImage::SetCenter(bool Value) {
    if (Value == center_) return;
    center_ = Value;
    Invalidate();
}

void TImage::SetStretch(bool Value) {
    if (Value == stretch_) return;
    stretch_ = Value;
    Invalidate();
}

TPoint TImage::ShownSize() const {
    const double factor = ScaleFactor();
    return {static_cast<int>(std::lround(picture_->Width() * factor)),
            static_cast<int>(std::lround(picture_->Height() * factor))};
}

TRect TImage::DestRect() const {
    if (stretch_) return ClientRect();
    const TPoint size = ShownSize();
    const int width = size.X;
    const int height = size.Y;
    if (!center_) return Rect(0, 0, width, height);
    const int left = (ClientWidth() - width) / 2;
    const int top = (ClientHeight() - height) / 2;
    return Rect(left, top, left + width, top + height);
}

void TImage::Paint() {
    TForm* form = ParentForm();
    auto* bitmap = dynamic_cast<TBitmap*>(picture_->Graphic());
    if (!form || !bitmap || bitmap->Empty()) return;
    const TPoint origin = OriginInForm();
    const TRect dest = DestRect();
    // Scaled by a whole number, each pixel is a block; by any other, blocks would be uneven.
    const double factor = ScaleFactor();
    if (!stretch_ && factor != std::floor(factor)) {
        form->Canvas().SmoothStretchDraw(Rect(origin.X + dest.Left, origin.Y + dest.Top,
                                              origin.X + dest.Right, origin.Y + dest.Bottom),
                                         *bitmap);
        return;
    }
    StretchBlt(form->Canvas(), origin.X + dest.Left, origin.Y + dest.Top, dest.Width(),
               dest.Height(), &bitmap->Canvas(), 0, 0, bitmap->Width(), bitmap->Height(), SRCCOPY);
}

void TImage::PictureChanged() {
    if (autoSize_ && picture_->Width() > 0 && picture_->Height() > 0) {
        const TPoint size = ShownSize();
        SetBounds(Left(), Top(), size.X, size.Y);
    }
    Invalidate();
}

} // namespace tav
