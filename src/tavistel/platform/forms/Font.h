// TFont: the typeface, pixel height, colour and style that labels and buttons draw their
// captions with. Height follows the platform: a negative value is the height of the characters
// themselves, a positive one the height of the whole cell with its internal leading.
#pragma once

#include "tavistel/platform/classes/Event.h"
#include "tavistel/platform/classes/Persistent.h"
#include "tavistel/platform/classes/Set.h"
#include "tavistel/platform/graphics/Color.h"

#include <cstdint>
#include <string>

namespace tav {

// The styles of a font.
enum class TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
// A set of font styles.
using TFontStyles = TSet<TFontStyle>;

class TFont : public TPersistent {
public:
    std::string_view ClassName() const override { return "TFont"; }
    const TPropList& PublishedProperties() const override;
    // Another font's settings; anything else fails as TPersistent does.
    void Assign(const TPersistent* Source) override;

    // The text's colour.
    TColor Color() const { return color_; }
    void SetColor(TColor Value);
    // The height in pixels: negative for the characters' own height, positive for the cell's.
    std::int32_t Height() const { return height_; }
    void SetHeight(std::int32_t Value);
    // The typeface's name.
    const std::string& Name() const { return name_; }
    void SetName(const std::string& Value);
    // Bold, italic, underlined, struck out.
    TFontStyles Style() const { return style_; }
    void SetStyle(TFontStyles Value);

    // The characters' height in pixels, what text drawing asks for. A cell height counts its
    // leading as an eighth of the cell, the proportion of the common sans-serif faces.
    std::int32_t PixelHeight() const;

    // Called after every change.
    TNotifyEvent OnChange;

private:
    void Changed() { OnChange(this); }

    TColor color_ = clWindowText;
    std::int32_t height_ = -11;
    std::string name_ = "MS Sans Serif";
    TFontStyles style_;
};

} // namespace tav
