#include "tavistel/platform/forms/Label.h"

#include "tavistel/platform/classes/Published.h"
#include "tavistel/platform/forms/Form.h"
#include "tavistel/platform/forms/FormsNames.h"
#include "tavistel/platform/forms/TextDrawing.h"

namespace tav {

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
    SetBounds(0, 0, 65, 17);
}

const TPropList& TLabel::PublishedProperties() const {
    using P = TPublish<TLabel>;
    using L = TLabel;
    static const TPropList list{
        TControl::PublishedProperties(),
        {
            P::Enumeration("Align", &L::Align, &L::SetAlign, kAlignNames).Default(TAlign::alNone),
            P::Boolean("AutoSize", &L::AutoSize, &L::SetAutoSize).Default(true),
            P::String("Caption", &L::Caption, &L::SetCaption),
            P::Color("Color", &L::Color, &L::SetColor).Stored(&L::IsColorStored),
            P::Boolean("Enabled", &L::Enabled, &L::SetEnabled).Default(true),
            P::Object("Font", &L::FontObject).Stored(&L::IsFontStored),
            P::Boolean("ParentColor", &L::ParentColor, &L::SetParentColor).Default(true),
            P::Boolean("ParentFont", &L::ParentFont, &L::SetParentFont).Default(true),
            P::Boolean("Transparent", &L::Transparent, &L::SetTransparent).Default(false),
            P::Boolean("Visible", &L::Visible, &L::SetVisible).Default(true),
            P::Event("OnClick", &L::OnClick, &L::OnClick),
            P::Event("OnMouseDown", &L::OnMouseDown, &L::OnMouseDown),
            P::Event("OnMouseMove", &L::OnMouseMove, &L::OnMouseMove),
            P::Event("OnMouseUp", &L::OnMouseUp, &L::OnMouseUp),
        }};
    return list;
}

void TLabel::SetCaption(const std::string& Value) {
    if (Value == caption_) return;
    caption_ = Value;
    AdjustBounds();
    Invalidate();
}

void TLabel::SetAutoSize(bool Value) {
    if (Value == autoSize_) return;
    autoSize_ = Value;
    AdjustBounds();
}

void TLabel::SetTransparent(bool Value) {
    if (Value == transparent_) return;
    transparent_ = Value;
    Invalidate();
}

void TLabel::Paint() {
    TForm* form = ParentForm();
    if (!form) return;
    TCanvas& canvas = form->Canvas();
    const TRect area = RectInForm();
    if (!transparent_) {
        canvas.Brush.Color = Color();
        canvas.FillRect(area);
    }
    TextOut(canvas, area.Left, area.Top, caption_, Font(), Enabled() ? Font().Color() : clGray);
}

void TLabel::Loaded() {
    TGraphicControl::Loaded();
    AdjustBounds();
}

void TLabel::LookChanged() {
    TGraphicControl::LookChanged();
    AdjustBounds();
}

void TLabel::AdjustBounds() {
    if (!autoSize_ || Loading()) return;
    // An empty caption keeps the height of a line.
    const TPoint extent = TextExtent(Font(), caption_.empty() ? std::string(" ") : caption_);
    SetBounds(Left(), Top(), extent.X, extent.Y);
}

} // namespace tav
