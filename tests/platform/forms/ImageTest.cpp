/*
 * Checks how an image control gets a canvas, where it places its picture and how changes to the
 * picture reach the screen. The canvas and placement tests use an image with no owner, parent or
 * window and look only at its computed state. The repaint test needs a shown form and a message
 * pump, so it uses the shared forms fixture.
 */
#include "tavistel/platform/forms/Image.h"

#include "FormsFixture.h"

namespace tav::formtest {
namespace {

// A graphic that is not a bitmap.
class TOtherGraphic : public TGraphic {
public:
    std::string_view ClassName() const override { return "TOtherGraphic"; }
    void Assign(const TPersistent*) override {}
    int Width() const override { return 8; }
    int Height() const override { return 6; }
    void SetWidth(int) override {}
    void SetHeight(int) override {}
    // Reports itself as not empty, so the picture cannot be mistaken for one without content that
    // may be given a bitmap.
    bool Empty() const override { return false; }
    void ReadData(TStream&) override {}
    void WriteData(TStream&) const override {}
    void LoadFromStream(TStream&) override {}
    void SaveToStream(TStream&) const override {}
};

TEST(ImageCanvas, AnEmptyPictureGetsABitmapOfTheImagesSize) {
    TImage image(nullptr);
    image.SetBounds(0, 0, 40, 30);
    ASSERT_EQ(image.Picture().Graphic(), nullptr);
    // Asking for the canvas is what creates the bitmap, so the check for a null graphic has to
    // come before it.
    TCanvas& canvas = image.Canvas();
    auto* bitmap = dynamic_cast<TBitmap*>(image.Picture().Graphic());
    ASSERT_NE(bitmap, nullptr);
    // The canvas draws into the picture's own bitmap, not into a copy.
    EXPECT_EQ(&canvas.Target(), bitmap);
    EXPECT_EQ(bitmap->Width(), 40);
    EXPECT_EQ(bitmap->Height(), 30);
}

TEST(ImageCanvas, APictureBitmapKeepsItsSize) {
    TImage image(nullptr);
    image.Picture().Bitmap().SetSize(7, 5);
    // The image's own size plays no part once a bitmap exists.
    EXPECT_EQ(image.Canvas().Target().Width(), 7);
    EXPECT_EQ(image.Canvas().Target().Height(), 5);
}

TEST(ImageCanvas, APictureOfAnotherGraphicHasNoCanvas) {
    RegisterGraphicClass("TOtherGraphic", [] { return std::make_unique<TOtherGraphic>(); });
    TImage image(nullptr);
    TOtherGraphic other;
    image.Picture().SetGraphic(&other);
    // A try block rather than EXPECT_THROW, so that the message can be checked as well as the
    // type.
    try {
        image.Canvas();
        FAIL() << "a canvas for a picture that holds no bitmap";
    } catch (const EInvalidGraphicOperation& e) {
        EXPECT_STREQ(e.what(), "Can only modify an image if it contains a bitmap");
    }
}

TEST(ImagePlacement, DestRectFollowsStretchAndCenter) {
    struct Case {
        bool Stretch;
        bool Center;
        TRect Expected;
    };
    // The picture is 20 x 10 in an image of 50 x 30. Centred, it starts at (50 - 20) / 2 = 15 and
    // (30 - 10) / 2 = 10. Stretching fills the whole image, so centring then changes nothing.
    const Case cases[] = {
        {false, false, Rect(0, 0, 20, 10)},
        {false, true, Rect(15, 10, 35, 20)},
        {true, false, Rect(0, 0, 50, 30)},
        {true, true, Rect(0, 0, 50, 30)},
    };
    for (const Case& c : cases) {
        TImage image(nullptr);
        image.SetBounds(0, 0, 50, 30);
        image.Picture().Bitmap().SetSize(20, 10);
        image.SetStretch(c.Stretch);
        image.SetCenter(c.Center);
        EXPECT_EQ(image.DestRect(), c.Expected) << c.Stretch << c.Center;
    }
}

TEST(ImagePlacement, AutoSizeTakesTheSizeOfEachNonEmptyPicture) {
    TImage image(nullptr);
    image.SetBounds(5, 6, 50, 30);
    image.SetAutoSize(true);
    EXPECT_EQ(image.BoundsRect(), Rect(5, 6, 55, 36)); // an empty picture changes nothing
    // The image follows the bitmap's new size by itself and keeps its top left corner: 5 + 397 =
    // 402 and 6 + 142 = 148.
    image.Picture().Bitmap().SetSize(397, 142);
    EXPECT_EQ(image.BoundsRect(), Rect(5, 6, 402, 148));
}

TEST_F(FormsTest, ChangingThePictureRepaintsTheImage) {
    TForm* form = new TForm(&App);
    form->SetBorderStyle(TBorderStyle::bsNone);
    // With the form at the screen's origin and without a border, screen and client coordinates are
    // the same.
    form->SetBounds(0, 0, 100, 100);
    auto* image = new TImage(form);
    image->SetBounds(10, 10, 30, 30);
    image->SetParent(form);
    form->Show();
    Pump();
    image->Canvas().Brush.Color = clRed;
    image->Canvas().FillRect(Rect(0, 0, 30, 30));
    EXPECT_NE(ScreenPixel(20, 20), 0xFF0000u); // drawing in the picture is not on the screen
    // The change only marks the image for painting; handling the messages paints it.
    Pump();
    EXPECT_EQ(ScreenPixel(20, 20), 0xFF0000u);
    // The image covers 10 to 39 both ways, so this is the first pixel past its corner.
    EXPECT_EQ(ScreenPixel(40, 40), 0xF0F0F0u); // the form's own colour around it
}

} // namespace
} // namespace tav::formtest
