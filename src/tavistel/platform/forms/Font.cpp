#include "tavistel/platform/forms/Font.h"

#include "tavistel/platform/classes/Published.h"

namespace tav {

namespace {

constexpr std::string_view kFontStyleNames[] = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};

} // namespace

const TPropList& TFont::PublishedProperties() const {
    using P = TPublish<TFont>;
    static const TPropList list{
        P::Color("Color", &TFont::Color, &TFont::SetColor),
        P::Integer("Height", &TFont::Height, &TFont::SetHeight),
        P::String("Name", &TFont::Name, &TFont::SetName),
        P::SetOf("Style", &TFont::Style, &TFont::SetStyle, kFontStyleNames),
    };
    return list;
}

void TFont::Assign(const TPersistent* Source) {
    const auto* other = dynamic_cast<const TFont*>(Source);
    if (!other) {
        TPersistent::Assign(Source);
        return;
    }
    color_ = other->color_;
    height_ = other->height_;
    name_ = other->name_;
    style_ = other->style_;
    Changed();
}

void TFont::SetColor(TColor Value) {
    if (Value == color_) return;
    color_ = Value;
    Changed();
}

void TFont::SetHeight(std::int32_t Value) {
    if (Value == height_) return;
    height_ = Value;
    Changed();
}

void TFont::SetName(const std::string& Value) {
    if (Value == name_) return;
    name_ = Value;
    Changed();
}

void TFont::SetStyle(TFontStyles Value) {
    if (Value == style_) return;
    style_ = Value;
    Changed();
}

std::int32_t TFont::PixelHeight() const {
    if (height_ < 0) return -height_;
    return height_ - height_ / 8;
}

} // namespace tav
