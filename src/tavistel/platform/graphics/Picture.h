// TPicture: the holder of one graphic (or none) behind the Picture property of image controls.
// A form stores it as its binary property "Data": the graphic's class name as a short string
// (a length byte, then the characters), then the graphic's own "Data" bytes. A picture without
// a graphic is not stored; read from a form, an empty class name gives an empty picture.
#pragma once

#include "tavistel/platform/classes/Persistent.h"
#include "tavistel/platform/graphics/Bitmap.h"

#include <functional>
#include <memory>
#include <string>

namespace tav {

// Makes an empty graphic of one class; pictures hold and read the classes registered with
// RegisterGraphicClass, and TBitmap.
using TGraphicFactory = std::function<std::unique_ptr<TGraphic>()>;
// Makes graphics of ClassName readable by pictures.
void RegisterGraphicClass(std::string_view ClassName, TGraphicFactory Factory);

class TPicture : public TPersistent {
public:
    TPicture();
    ~TPicture() override;
    TPicture(const TPicture&) = delete;
    TPicture& operator=(const TPicture&) = delete;

    std::string_view ClassName() const override { return "TPicture"; }

    // A TPicture or TGraphic source is copied (the graphic of the same class, assigned); no
    // source empties the picture; anything else fails with "Cannot assign a ... to a TPicture".
    void Assign(const TPersistent* Source) override;
    void DefineProperties(TFiler& Filer) override;

    // The graphic, or null for an empty picture.
    TGraphic* Graphic() const { return graphic_.get(); }
    // Holds a copy of Value (none for null).
    void SetGraphic(const TGraphic* Value);
    // The graphic as a bitmap; a picture that holds no bitmap gets a new, empty one first.
    TBitmap& Bitmap();
    // Holds a bitmap read from a BMP or a PNG file (TBitmap::LoadFromFile); a file that cannot
    // be read leaves the picture as it was.
    void LoadFromFile(const std::string& FileName);

    // The graphic's width; 0 for an empty picture.
    int Width() const { return graphic_ ? graphic_->Width() : 0; }
    // The graphic's height; 0 for an empty picture.
    int Height() const { return graphic_ ? graphic_->Height() : 0; }

    // Called after every change of the picture, its graphic's changes included.
    std::function<void(TPicture&)> OnChange;

private:
    void ReadData(TStream& Stream);
    void WriteData(TStream& Stream) const;
    void Take(std::unique_ptr<TGraphic> Value);
    void Changed();

    std::unique_ptr<TGraphic> graphic_;
};

} // namespace tav
