/*
 * Keeps one graphic per picture and swaps it whole: assigning, loading a file and reading form
 * data each finish the new graphic first, then hand it to Take, which replaces the old one and
 * reports the change. Graphics are made by class name, so a class other than TBitmap must be
 * registered before a picture can copy or read it.
 */
#include "tavistel/platform/graphics/Picture.h"

#include "tavistel/platform/classes/Exceptions.h"
#include "tavistel/platform/classes/Filer.h"
#include "tavistel/platform/classes/FormValue.h"

#include <string>
#include <vector>

namespace tav {

namespace {

struct TGraphicClass {
    std::string Name;
    TGraphicFactory Make;
};

// The list is built on the first call, so registrations made during static initialisation find it
// ready.
std::vector<TGraphicClass>& GraphicClasses() {
    static std::vector<TGraphicClass> classes;
    return classes;
}

// The graphic classes that a picture can hold, by name; null for any other name.
std::unique_ptr<TGraphic> NewGraphic(std::string_view ClassName) {
    // Tested before the list, so a factory registered as "TBitmap" is not reached.
    if (ClassName == "TBitmap") return std::make_unique<TBitmap>();
    for (const TGraphicClass& c : GraphicClasses())
        if (c.Name == ClassName) return c.Make();
    return nullptr;
}

} // namespace

void RegisterGraphicClass(std::string_view ClassName, TGraphicFactory Factory) {
    for (TGraphicClass& c : GraphicClasses())
        if (c.Name == ClassName) {
            // A name registered again replaces its factory, which keeps names unique in the list.
            c.Make = std::move(Factory);
            return;
        }
    GraphicClasses().push_back({std::string(ClassName), std::move(Factory)});
}

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::Assign(const TPersistent* Source) {
    if (!Source)
        SetGraphic(nullptr);
    else if (auto* picture = dynamic_cast<const TPicture*>(Source))
        SetGraphic(picture->Graphic());
    else if (auto* graphic = dynamic_cast<const TGraphic*>(Source))
        SetGraphic(graphic);
    else
        TPersistent::Assign(Source);
}

void TPicture::DefineProperties(TFiler& Filer) {
    Filer.DefineBinaryProperty(
        "Data", [this](TStream& s) { ReadData(s); }, [this](TStream& s) { WriteData(s); },
        graphic_ != nullptr);
}

void TPicture::SetGraphic(const TGraphic* Value) {
    std::unique_ptr<TGraphic> copy;
    if (Value) {
        copy = NewGraphic(Value->ClassName());
        if (!copy) throw EConvertError(Value->ClassName(), ClassName());
        // Copied while the old graphic still lives, so Value may be the graphic held here, as when
        // a picture is assigned to itself.
        copy->Assign(Value);
    }
    Take(std::move(copy));
}

TBitmap& TPicture::Bitmap() {
    // A held graphic of another class is dropped here, and OnChange fires.
    if (!dynamic_cast<TBitmap*>(graphic_.get())) Take(std::make_unique<TBitmap>());
    return static_cast<TBitmap&>(*graphic_);
}

void TPicture::LoadFromFile(const std::string& FileName) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->LoadFromFile(FileName);
    Take(std::move(bitmap));
}

void TPicture::ReadData(TStream& Stream) {
    std::string className = TFormInput(Stream).ReadShortString();
    std::unique_ptr<TGraphic> graphic;
    if (!className.empty()) {
        graphic = NewGraphic(className);
        if (!graphic) throw EReadError("Unknown graphic class " + className + " in picture data");
        graphic->ReadData(Stream);
    }
    // Reached only when reading succeeded; an exception above leaves the old graphic in place.
    Take(std::move(graphic));
}

void TPicture::WriteData(TStream& Stream) const {
    WriteShortString(Stream, graphic_ ? graphic_->ClassName() : "");
    if (graphic_) graphic_->WriteData(Stream);
}

void TPicture::Take(std::unique_ptr<TGraphic> Value) {
    graphic_ = std::move(Value);
    // Hooked up after the graphic is filled, so a replacement reports once, through the call
    // below.
    if (graphic_) graphic_->OnChange = [this](TGraphic&) { Changed(); };
    Changed();
}

void TPicture::Changed() {
    if (OnChange) OnChange(*this);
}

} // namespace tav
