/*
 * Feeds simulated keys and mouse moves to a shown form and checks which handlers hear them, in
 * which order and with which coordinates. Input is queued first and delivered when the messages
 * are pumped, after which the handlers have written to the form's log. The log, the focused
 * control and keys still held down carry over between the steps of a test, so the order of the
 * steps matters.
 */
#include "FormsFixture.h"
#include "TestForm.h"

#include <gmock/gmock.h>

namespace tav::formtest {
namespace {

using ::testing::ElementsAre;

// The test form shown at (10, 20), 300 x 200, the OK button focused, the log emptied.
class FormInputTest : public FormsTest {
protected:
    FormInputTest() {
        RegisterTextForm("TfrmTest", kTestFormText);
        App.CreateForm(Form);
        Form->Show();
        Pump();
        // Drops the lines written by creating and showing the form, so that each test's
        // expectations begin with its own input.
        Form->Log.clear();
    }
    void Type(UINT VirtualKey) {
        Press(VirtualKey);
        Pump();
    }

    TfrmTest* Form = nullptr;
};

TEST_F(FormInputTest, ShownFormFocusesTheFirstControlInTabOrder) {
    EXPECT_EQ(Form->ActiveControl(), Form->butOK);
    EXPECT_TRUE(Form->butOK->Focused());
}

// Swallowing the key down of 'A' (65) keeps it from butOK, but the character 'a' (97) is a
// separate message and still reaches both. 'B' is not swallowed and goes to the form and then the
// button at each stage.
TEST_F(FormInputTest, KeyPreviewLetsTheFormSeeKeysFirstAndKeyZeroSwallowsThem) {
    Form->SwallowKey = 'A';
    Type('A');
    Type('B');
    EXPECT_THAT(Form->Log,
                ElementsAre("KeyDown frmTest 65", "KeyPress frmTest 97", "KeyPress butOK 97",
                            "KeyDown frmTest 66", "KeyDown butOK 66", "KeyPress frmTest 98",
                            "KeyPress butOK 98"));
}

TEST_F(FormInputTest, ALoopOfTheProgramsOwnReachesTheSameHandlers) {
    Form->SwallowKey = 'A';
    Press('A');
    MouseTo(110, 70);
    TMsg msg;
    // TranslateMsg has to come before DispatchMsg: it turns the key down into the character
    // message behind the two KeyPress lines.
    while (System.PeekMsg(msg, PeekMode::Remove)) {
        System.TranslateMsg(msg);
        System.DispatchMsg(msg);
    }
    EXPECT_THAT(Form->Log, ElementsAre("KeyDown frmTest 65", "KeyPress frmTest 97",
                                       "KeyPress butOK 97", "MouseMove imgStage 100,50"));
}

TEST_F(FormInputTest, WithoutKeyPreviewOnlyTheFocusedControlHearsKeys) {
    Form->SetKeyPreview(false);
    // Shift is pressed and not released, so it is still down for 'C': both key downs carry +Shift,
    // and the character arrives as capital 67 rather than 99.
    Key(VK_SHIFT);
    Type('C');
    EXPECT_THAT(Form->Log, ElementsAre("KeyDown butOK 16+Shift", "KeyDown butOK 67+Shift",
                                       "KeyPress butOK 67"));
}

TEST_F(FormInputTest, KeysGoToTheFormItselfWhenNothingHasTheFocus) {
    Form->SetActiveControl(nullptr);
    Type('D');
    EXPECT_THAT(Form->Log, ElementsAre("KeyDown frmTest 68", "KeyPress frmTest 100"));
}

TEST_F(FormInputTest, AltKeysReachTheFormAsKeyDowns) {
    Type(VK_MENU);
    EXPECT_THAT(Form->Log, ElementsAre("KeyDown frmTest 18+Alt", "KeyDown butOK 18+Alt"));
}

TEST_F(FormInputTest, EnterClicksTheFocusedButtonOrElseTheDefaultOne) {
    Type(VK_RETURN);
    EXPECT_EQ(Form->ModalResult(), mrOk);
    Type(VK_TAB);
    EXPECT_EQ(Form->ActiveControl(), Form->butOther);
    Type(VK_RETURN);
    // With no control active, Enter falls back to the default button, which gives the second
    // butOKClick.
    Form->SetActiveControl(nullptr);
    Type(VK_RETURN);
    // Held down through the Tab that follows, which makes the focus move backwards.
    Key(VK_SHIFT);
    Type(VK_TAB);
    std::vector<std::string> clicks;
    for (const std::string& line : Form->Log)
        if (line.ends_with("Click")) clicks.push_back(line);
    EXPECT_THAT(clicks, ElementsAre("butOKClick", "butOtherClick", "butOKClick"));
    // Shift+Tab from nothing goes backwards: to the last button.
    EXPECT_EQ(Form->ActiveControl(), Form->butOther);
}

TEST_F(FormInputTest, SpaceClicksTheFocusedButtonWhenItComesUp) {
    // Down and up are sent separately here, to show that the click comes with the release.
    Key(VK_SPACE);
    Pump();
    EXPECT_EQ(Form->ModalResult(), mrNone); // pushed in, not clicked yet
    Key(VK_SPACE, false);
    Pump();
    EXPECT_EQ(Form->ModalResult(), mrOk);
    Type(VK_TAB);
    Type(VK_SPACE); // the other button, which has the focus now
    // Space that comes up after the focus moved on clicks nothing; Alt+Space is the system's.
    Key(VK_SPACE);
    // Tab moves the focus from butOther to butOK while Space is still down, so the release reaches
    // a button that was not pushed in.
    Type(VK_TAB);
    Key(VK_SPACE, false);
    Key(VK_MENU);
    Type(VK_SPACE);
    Key(VK_MENU, false);
    Pump();
    std::vector<std::string> clicks;
    for (const std::string& line : Form->Log)
        if (line.ends_with("Click")) clicks.push_back(line);
    EXPECT_THAT(clicks, ElementsAre("butOKClick", "butOtherClick"));
}

TEST_F(FormInputTest, EscapeReachesTheFocusedButtonAsACharacter) {
    Type(VK_ESCAPE);
    EXPECT_THAT(Form->Log, ElementsAre("KeyDown frmTest 27", "KeyDown butOK 27",
                                       "KeyPress frmTest 27", "KeyPress butOK 27"));
}

TEST_F(FormInputTest, MouseReachesTheAlignedImageAndTheFormWithTheSameCoordinates) {
    // The image fills the client area from (0, 0); screen (110, 70) is client (100, 50).
    MouseTo(110, 70);
    Button(true);
    Button(false);
    Pump();
    Form->imgStage->Hide();
    // One pixel further right than before, so the form reports 101,50. With the image hidden the
    // form itself receives the mouse.
    MouseTo(111, 70);
    Button(true, MouseButton::Right);
    Pump();
    EXPECT_THAT(Form->Log,
                ElementsAre("MouseMove imgStage 100,50", "MouseDown imgStage 0 100,50+Left",
                            "MouseMove frmTest 101,50", "MouseDown frmTest 1 101,50+Right"));
}

TEST_F(FormInputTest, MouseGoesToTheTopmostVisibleEnabledControlInItsCoordinates) {
    Form->imgStage->Hide();
    TLabel* over = new TLabel(Form);
    over->SetName("lblOver");
    over->SetAutoSize(false);
    over->SetBounds(100, 150, 60, 30); // over lblInfo and butOK, under nothing
    over->SetParent(Form);
    over->OnMouseMove = [this](TObject* Sender, TShiftState Shift, int X, int Y) {
        Form->FormMouseMove(Sender, Shift, X, Y);
    };
    // The label and the button share one handler, so each log line names whichever control was hit
    // and gives the position relative to it.
    Form->lblInfo->OnMouseMove = over->OnMouseMove;
    Form->butOK->OnMouseMove = over->OnMouseMove;
    struct Case {
        PixelPoint Client;
        const char* Expected;
    };
    const Case cases[] = {
        {{10, 165}, "MouseMove lblInfo 2,5"},    // the label alone
        {{110, 165}, "MouseMove lblOver 10,15"}, // the later control lies on top
        {{150, 165}, "MouseMove lblOver 50,15"},
        {{170, 165}, "MouseMove butOK 30,5"},
    };
    for (const Case& c : cases) {
        Form->Log.clear();
        // The form stands at (10, 20) on the screen, so adding that turns a client point into a
        // screen point. Client (110, 165) is 10,15 inside lblOver, which starts at (100, 150).
        MouseTo(10 + c.Client.X, 20 + c.Client.Y);
        Pump();
        EXPECT_THAT(Form->Log, ElementsAre(c.Expected)) << c.Expected;
    }
    // Hidden and disabled controls let the mouse through.
    over->Hide();
    Form->butOK->SetEnabled(false);
    Form->Log.clear();
    // Client (150, 165) was covered by lblOver and butOK; with one hidden and the other disabled
    // it falls to the form. Client (110, 165) now reaches lblInfo below.
    MouseTo(10 + 150, 20 + 165);
    MouseTo(10 + 110, 20 + 165);
    Pump();
    EXPECT_THAT(Form->Log, ElementsAre("MouseMove frmTest 150,165", "MouseMove lblInfo 102,5"));
}

TEST_F(FormInputTest, AButtonHeldDownKeepsTheMouseAndClicksOnlyWhenReleasedOverIt) {
    Form->butOther->OnMouseMove = [this](TObject* Sender, TShiftState Shift, int X, int Y) {
        Form->FormMouseMove(Sender, Shift, X, Y);
    };
    MouseTo(10 + 230, 20 + 170); // butOther at (220, 160)
    Button(true);
    Pump();
    EXPECT_EQ(Form->ActiveControl(), Form->butOther);
    // While the button is held, moves stay with butOther even outside it, in its own coordinates:
    // 100 - 220 = -120 and 20 - 160 = -140. The release out there makes no click, so the log has
    // no butOtherClick.
    MouseTo(10 + 100, 20 + 20); // away, over the image
    Button(false);
    Pump();
    EXPECT_THAT(Form->Log,
                ElementsAre("MouseMove butOther 10,10", "MouseMove butOther -120,-140+Left"));
    Form->Log.clear();
    MouseTo(10 + 230, 20 + 170);
    Button(true);
    Button(false);
    Pump();
    EXPECT_THAT(Form->Log, ElementsAre("MouseMove butOther 10,10", "butOtherClick"));
}

} // namespace
} // namespace tav::formtest
