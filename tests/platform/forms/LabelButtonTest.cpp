/*
 * Checks how labels and buttons size themselves, follow their form's font and colour, draw
 * captions and hand on a modal result. Tests create controls with Add on the fixture's one form,
 * change properties and read back either the control's state or the text calls recorded in
 * System.Texts. The drawing test has to show the form and pump messages before it reads those
 * records.
 */
#include "FormsFixture.h"
#include "tavistel/platform/forms/Button.h"
#include "tavistel/platform/forms/Label.h"

namespace tav::formtest {
namespace {

// A borderless form at screen (0, 0) with the About dialog's font.
class LabelButtonTest : public FormsTest {
protected:
    LabelButtonTest() : Form(new TForm(&App)) {
        Form->SetBorderStyle(TBorderStyle::bsNone);
        Form->SetBounds(0, 0, 200, 100);
        Form->Font().SetName("Arial");
        // The expectations below treat this as text 12 pixels high, so a character is 6 pixels
        // wide.
        Form->Font().SetHeight(-12);
    }
    template <typename C>
    C* Add(TRect Bounds) {
        auto* control = new C(Form);
        control->SetParent(Form);
        control->SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
        return control;
    }

    TForm* Form;
};

TEST_F(LabelButtonTest, AnAutoSizedLabelTakesTheSizeOfItsText) {
    auto* label = Add<TLabel>(Rect(8, 160, 305, 177));
    label->SetCaption("Web:");
    // Without a rasteriser each character is half the pixel height wide.
    EXPECT_EQ(label->BoundsRect(), Rect(8, 160, 8 + 4 * 6, 160 + 12));
    label->Font().SetHeight(-20);
    EXPECT_EQ(label->Width(), 4 * 10);
    label->SetAutoSize(false);
    label->SetCaption("This screensaver has been created by:");
    EXPECT_EQ(label->Width(), 40);
}

TEST_F(LabelButtonTest, ControlsFollowTheirFormsFontAndColourUntilGivenTheirOwn) {
    auto* label = Add<TLabel>(Rect(0, 0, 10, 10));
    EXPECT_EQ(label->Font().Name(), "Arial");
    EXPECT_EQ(label->Color(), clBtnFace);
    Form->Font().SetHeight(-15);
    Form->SetColor(clWhite);
    EXPECT_EQ(label->Font().Height(), -15);
    EXPECT_EQ(label->Color(), clWhite);

    // Setting just the name detaches the whole font, so the label keeps the height of -15 it had
    // followed until then.
    label->Font().SetName("Courier");
    label->SetColor(clRed);
    Form->Font().SetHeight(-9);
    Form->SetColor(clBlue);
    EXPECT_FALSE(label->ParentFont());
    EXPECT_FALSE(label->ParentColor());
    EXPECT_EQ(label->Font().Height(), -15);
    EXPECT_EQ(label->Color(), clRed);

    label->SetParentFont(true);
    EXPECT_EQ(label->Font().Name(), "Arial");
    EXPECT_EQ(label->Font().Height(), -9);
}

TEST_F(LabelButtonTest, CaptionsAreDrawnThroughTheSystemInTheirFontAndColour) {
    auto* label = Add<TLabel>(Rect(8, 10, 108, 27));
    label->SetAutoSize(false);
    // Add sizes the label while it is still auto-sized, so the bounds are set again once that is
    // off.
    label->SetBounds(8, 10, 100, 17);
    label->SetCaption("Email:");
    auto* button = Add<TButton>(Rect(120, 60, 201, 85));
    button->SetCaption("OK");
    Form->Show();
    Pump();
    ASSERT_EQ(System.Texts.size(), 2u);
    const auto& text = System.Texts[0];
    EXPECT_EQ(text.Text, "Email:");
    EXPECT_EQ(text.At, (PixelPoint{8, 10}));
    EXPECT_EQ(text.Font, "Arial");
    EXPECT_EQ(text.PixelHeight, 12);
    EXPECT_EQ(text.Colour, 0x000000u);
    // The clip is the text's own 36 x 12 box, not the label's 100 x 17.
    EXPECT_EQ(text.Clip, (TRect{8, 10, 8 + 6 * 6, 10 + 12}));
    // The button's caption is centred: 12 x 12 in 81 x 25.
    EXPECT_EQ(System.Texts[1].Text, "OK");
    // (81 - 12) / 2 and (25 - 12) / 2 round down to 34 and 6.
    EXPECT_EQ(System.Texts[1].At, (PixelPoint{120 + 34, 60 + 6}));

    System.Texts.clear();
    // Disabling repaints the button alone, hence a single new text.
    button->SetEnabled(false);
    Pump();
    ASSERT_EQ(System.Texts.size(), 1u);
    EXPECT_NE(System.Texts[0].Colour, 0x000000u); // greyed
}

TEST_F(LabelButtonTest, AClickedButtonHandsItsModalResultToTheForm) {
    auto* button = Add<TButton>(Rect(0, 0, 75, 25));
    int clicks = 0;
    button->OnClick = [&clicks](TObject*) { ++clicks; };
    button->Click();
    EXPECT_EQ(Form->ModalResult(), mrNone);
    button->SetModalResult(mrCancel);
    button->Click();
    EXPECT_EQ(Form->ModalResult(), mrCancel);
    EXPECT_EQ(clicks, 2);
}

} // namespace
} // namespace tav::formtest
