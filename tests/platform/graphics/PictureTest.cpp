/*
 * Checks how a picture is stored as a property of a component and how it takes over other
 * graphics. The holder component publishes one picture; the helpers write it to binary form data,
 * turn that into text, and read text back through the binary form. The tests use them for round
 * trips, for an empty picture and for damaged data. Assignment is tested directly, with a count of
 * change notifications.
 */
#include "tavistel/platform/graphics/Picture.h"

#include "TextPictures.h"
#include "tavistel/platform/classes/FormText.h"
#include "tavistel/platform/classes/Published.h"
#include "tavistel/platform/classes/Reader.h"
#include "tavistel/platform/classes/Writer.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

// A component with a picture property, as image controls have.
class TPictureHolder : public TComponent {
public:
    TPictureHolder() : TComponent(nullptr) { SetName("Holder"); }
    std::string_view ClassName() const override { return "TPictureHolder"; }
    std::unique_ptr<TPicture> Picture = std::make_unique<TPicture>();

    // The list is built once, on the first call, and extends the one inherited from TComponent, so
    // the component's own properties are still streamed.
    const TPropList& PublishedProperties() const override {
        using P = TPublish<TPictureHolder>;
        static const TPropList list{TComponent::PublishedProperties(),
                                    {P::Object("Picture", &TPictureHolder::Picture)}};
        return list;
    }
};

std::vector<std::uint8_t> Written(TComponent& Root) {
    TMemoryStream out;
    WriteRootComponent(out, Root);
    return out.Bytes();
}

std::string AsText(const std::vector<std::uint8_t>& Binary) {
    TReadOnlyMemoryStream in(Binary.data(), Binary.size());
    TMemoryStream out;
    ObjectBinaryToText(in, out);
    return {out.Bytes().begin(), out.Bytes().end()};
}

void ReadText(TComponent& Root, std::string_view Text) {
    TReadOnlyMemoryStream in(Text.data(), Text.size());
    TMemoryStream binary;
    ObjectTextToBinary(in, binary);
    // The conversion leaves the position at the end of what it wrote; without going back the
    // reader would find no data.
    binary.SetPosition(0);
    ReadRootComponent(binary, Root);
}

TEST(Picture, StoresTheGraphicsClassNameThenItsDataAndReadsItBack) {
    TPictureHolder holder;
    // The new holder's picture is empty, and Bitmap() supplies the bitmap to load into.
    holder.Picture->Bitmap().LoadFromFile(TAVISTEL_SOURCE_DIR
                                          "/tests/platform/graphics/fixtures/pal8.bmp");
    std::vector<std::uint8_t> form = Written(holder);
    // "TBitmap", then the bitmap's own data: a 4-byte length (1190) and the BMP file.
    const std::string head = "object Holder: TPictureHolder\n"
                             "  Picture.Data = {\n"
                             "    07544269746D6170A6040000424DA604";
    // Only the start is compared. 07 is the length of the class name, the next seven bytes spell
    // it, A6040000 is 1190 with the low byte first, and 424D is the BM that opens a BMP file.
    EXPECT_EQ(AsText(form).substr(0, head.size()), head);

    TPictureHolder again;
    TReadOnlyMemoryStream in(form.data(), form.size());
    ReadRootComponent(in, again);
    // Nothing told the second holder which graphic to create, so a TBitmap here must come from the
    // stored class name.
    ASSERT_NE(dynamic_cast<TBitmap*>(again.Picture->Graphic()), nullptr);
    EXPECT_EQ(again.Picture->Width(), 13);
    EXPECT_EQ(again.Picture->Height(), 7);
    EXPECT_EQ(Text(again.Picture->Bitmap()), Text(holder.Picture->Bitmap()));
    EXPECT_EQ(Written(again), form);
}

TEST(Picture, AnEmptyPictureIsNotStoredAndAnEmptyClassNameEmptiesIt) {
    TPictureHolder holder;
    EXPECT_EQ(AsText(Written(holder)), "object Holder: TPictureHolder\nend\n");
    Paint(holder.Picture->Bitmap(), {"RG"});
    // The single 00 byte is a class name of length zero; it removes the graphic painted just
    // before.
    ReadText(holder, "object Holder: TPictureHolder\n  Picture.Data = {00}\nend\n");
    EXPECT_EQ(holder.Picture->Graphic(), nullptr);
    EXPECT_EQ(holder.Picture->Width(), 0);
}

TEST(Picture, BadDataFails) {
    // The first entry names a class that is not known, the second stops after a valid name, before
    // the bitmap's length, and the third lacks even the name's length byte.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"{03414243}", "Unknown graphic class ABC in picture data"},
        {"{07544269746D6170}", "Stream read error"},
        {"{}", "Stream read error"},
    };
    for (const auto& [data, message] : cases) {
        TPictureHolder holder;
        try {
            ReadText(holder, "object Holder: TPictureHolder\n  Picture.Data = " + data + "\nend\n");
            // Reached only if reading did not throw, which would otherwise pass unnoticed.
            ADD_FAILURE() << data;
        } catch (const EReadError& e) {
            EXPECT_EQ(e.Message(), message) << data;
        }
    }
}

TEST(Picture, AssignCopiesPicturesAndGraphicsAndRefusesOthers) {
    TPicture source, picture;
    int changes = 0;
    picture.OnChange = [&](TPicture&) { ++changes; };
    Paint(source.Bitmap(), {"RGB"});
    picture.Assign(&source);
    // Different pointers show that the graphic was copied, not shared.
    EXPECT_NE(picture.Graphic(), source.Graphic());
    EXPECT_EQ(Text(picture.Bitmap()), TTextPicture{"RGB"});
    TBitmap bitmap;
    Paint(bitmap, {"Y"});
    picture.Assign(&bitmap);
    EXPECT_EQ(Text(picture.Bitmap()), TTextPicture{"Y"});
    picture.Bitmap().SetWidth(2); // the graphic's own change
    // One change for each of the two assignments and one for the new width, which the picture
    // passes on from its graphic. Painting the source counted nothing here.
    EXPECT_EQ(changes, 3);
    picture.Assign(nullptr);
    EXPECT_EQ(picture.Graphic(), nullptr);
    EXPECT_EQ(changes, 4);
    // A component can be passed to Assign but is neither a picture nor a graphic; the message
    // takes its name from ClassName().
    TPictureHolder unrelated;
    try {
        picture.Assign(&unrelated);
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "Cannot assign a TPictureHolder to a TPicture");
    }
}

} // namespace
} // namespace tav
