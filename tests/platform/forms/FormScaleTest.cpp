/*
 * Builds a form from the stored text form, scales it by a ratio, and checks the bounds, font
 * heights and scale factors that result. A second test paints a scaled picture on the headless
 * screen and reads the pixels back. The fixture's constructor registers the form data, so it is in
 * place before a test body makes its form.
 */
#include "FormsFixture.h"
#include "TestForm.h"

#include <gtest/gtest.h>

namespace tav::formtest {
namespace {

class FormScaleTest : public FormsTest {
protected:
    FormScaleTest() { RegisterTextForm("TfrmTest", kTestFormText); }
};

TEST_F(FormScaleTest, ScalingAFormScalesItsClientItsControlsAndTheirFontsToTheNearestPixel) {
    TfrmTest* form = MakeForm<TfrmTest>(&App);
    // This has to come before ScaleBy: with ParentFont off, the button's height is scaled as its
    // own, -11 x 1.5 = -16.5, and not taken from the form.
    form->butOther->Font().SetHeight(-11); // a font of its own
    form->ScaleBy(3, 2);

    EXPECT_EQ(form->Left(), 10);
    EXPECT_EQ(form->Top(), 20);
    EXPECT_EQ(form->ClientWidth(), 450);
    EXPECT_EQ(form->ClientHeight(), 300);
    struct Case {
        TControl* Control;
        TRect Bounds;
        std::int32_t FontHeight;
    };
    const Case cases[] = {
        {form, Rect(10, 20, 460, 320), -18},
        {form->imgStage, Rect(0, 0, 450, 300), -18}, // aligned to the whole client
        // 17 x 1.5 = 25.5 and 37.5 go up, away from zero.
        {form->lblInfo, Rect(12, 240, 192, 266), -18},
        {form->butOK, Rect(210, 240, 323, 278), -18},
        {form->butOther, Rect(330, 240, 443, 278), -17}, // -16.5 away from zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Control->Name());
        EXPECT_EQ(c.Control->BoundsRect(), c.Bounds);
        EXPECT_EQ(c.Control->Font().Height(), c.FontHeight);
        EXPECT_DOUBLE_EQ(c.Control->ScaleFactor(), 1.5);
    }
    // Fonts that follow the form's go on following it.
    EXPECT_TRUE(form->lblInfo->ParentFont());
    EXPECT_FALSE(form->butOther->ParentFont());
}

TEST_F(FormScaleTest, AScaledImageShowsItsPictureInBlocks) {
    TfrmTest* form = MakeForm<TfrmTest>(&App);
    TImage& image = *form->imgStage;
    // The stored form aligns the image to the client area; that has to go before the size can
    // follow the picture.
    image.SetAlign(TAlign::alNone);
    image.SetAutoSize(true);
    TBitmap& picture = image.Picture().Bitmap();
    picture.SetSize(3, 2);
    const TColor colours[2][3] = {{clRed, clLime, clBlue}, {clYellow, clBlack, clFuchsia}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) picture.Canvas().SetPixel(x, y, colours[y][x]);
    EXPECT_EQ(image.BoundsRect(), Rect(0, 0, 3, 2));

    form->ScaleBy(3, 1);
    EXPECT_EQ(image.BoundsRect(), Rect(0, 0, 9, 6));
    form->Show();
    Pump();
    // The borderless form's client starts at screen (10, 20). Dividing by 3 maps each 3 x 3 block
    // to one picture pixel: x = 5, y = 0 reads column 1, row 0, which is lime.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(ScreenPixel(10 + x, 20 + y), ColorToPixel(colours[y / 3][x / 3]))
                << x << ", " << y;
    EXPECT_EQ(ScreenPixel(10 + 9, 20), ColorToPixel(clWhite)); // the form's colour beside it
}

} // namespace
} // namespace tav::formtest
