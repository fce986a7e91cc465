/*
 * Sends window messages to forms and checks the way back: closing and its actions, replaced
 * message handlers, the parameters a window is made with, and its size and place. Three form
 * classes are registered under their own names, two of them overriding a part of the usual
 * behaviour. A window is made only when its handle is first needed, so properties that shape it
 * are set before Show or Handle. The backend records the windows made and the calls received, and
 * the expectations read them there.
 */
#include "FormsFixture.h"
#include "TestForm.h"

#include <gmock/gmock.h>

namespace tav::formtest {
namespace {

using ::testing::ElementsAre;

// Swallows the system's screensave command and answers WM_ERASEBKGND without drawing, as the
// full-screen form does; every other system command gets the usual handling.
class TfrmHandlers : public TfrmTest {
public:
    explicit TfrmHandlers(TComponent* AOwner) : TfrmTest(AOwner) {
        SetMessageHandler(WM_SYSCOMMAND, [this](TMessage& Message) {
            Log.push_back("WMSysCommand " + std::to_string(Message.WParam));
            // The low four bits of the command are masked off because the system uses them itself:
            // SC_SCREENSAVE | 2 (61762) still counts as the screensave command (61760).
            if ((Message.WParam & 0xFFF0) == SC_SCREENSAVE)
                Message.Result = 1;
            else
                DefaultHandler(Message);
        });
        SetMessageHandler(WM_ERASEBKGND, [](TMessage& Message) { Message.Result = 0; });
    }
    std::string_view ClassName() const override { return "TfrmHandlers"; }
};

// Owned by another program's window, which it disables, as the About dialog is.
class TfrmOwned : public TfrmTest {
public:
    using TfrmTest::TfrmTest;
    std::string_view ClassName() const override { return "TfrmOwned"; }
    // Read while the window is being made, so it has to be set before the form is shown.
    static inline HWND OwnerWindow = 0;

protected:
    void CreateParams(TCreateParams& Params) override {
        // The base fills in the parameters first; the owner is then set on top of them.
        TfrmTest::CreateParams(Params);
        Params.WndParent = OwnerWindow;
        Application->System().EnableWindow(OwnerWindow, false);
    }
};

class FormMessagesTest : public FormsTest {
protected:
    FormMessagesTest() {
        RegisterTextForm("TfrmTest", kTestFormText);
        RegisterTextForm("TfrmHandlers", TestFormText("TfrmHandlers"));
        RegisterTextForm("TfrmOwned", TestFormText("TfrmOwned"));
    }
};

TEST_F(FormMessagesTest, CloseQueryCanRefuseACloseMessage) {
    TfrmTest* main = nullptr;
    App.CreateForm(main);
    main->Show();
    main->AllowClose = false;
    System.SendMsg(main->Handle(), WM_CLOSE, 0, 0);
    // The close command from the system menu takes the same path as WM_CLOSE, hence a second
    // FormCloseQuery. A refusal stops before FormClose and before the quit message.
    System.SendMsg(main->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_THAT(main->Log,
                ElementsAre("FormCreate 300x200", "FormShow", "FormCloseQuery", "FormCloseQuery"));
    EXPECT_TRUE(main->Visible());
    EXPECT_FALSE(System.Called("PostQuitMessage(0)"));

    main->AllowClose = true;
    System.SendMsg(main->Handle(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(System.Called("PostQuitMessage(0)"));
}

TEST_F(FormMessagesTest, CloseActionsOfAFormThatIsNotTheMainForm) {
    TfrmTest* main = nullptr;
    // The first form created becomes the main form, so the forms made in the loop are not, and
    // closing them must not end the application.
    App.CreateForm(main);
    struct Case {
        TCloseAction Action;
        bool Visible;
        bool Exists;
    };
    const Case cases[] = {{TCloseAction::caNone, true, true},
                          {TCloseAction::caHide, false, true},
                          {TCloseAction::caMinimize, false, true},
                          {TCloseAction::caFree, false, false}};
    for (const Case& c : cases) {
        TfrmTest* other = MakeForm<TfrmTest>(&App);
        // Declared inside the loop, so each form reports to its own list; the list outlives the
        // form in both ways of freeing it.
        std::vector<std::string> destroyed;
        other->OnDestroy = [&destroyed](TObject* Sender) { destroyed.push_back(Who(Sender)); };
        other->CloseAction = c.Action;
        other->Show();
        const HWND window = other->Handle();
        other->Close();
        // A freed form goes once the messages before its release are handled.
        EXPECT_TRUE(System.IsWindow(window));
        Pump();
        EXPECT_EQ(System.IsWindow(window), c.Exists);
        // Checked before the explicit Free below, so an entry here can only come from the close
        // action.
        EXPECT_EQ(destroyed.size(), c.Exists ? 0u : 1u);
        // After caFree the pointer is dangling, so the form is touched only in the cases where it
        // still exists.
        if (c.Exists) {
            EXPECT_EQ(other->Visible(), c.Visible);
            other->Free();
        }
    }
    EXPECT_FALSE(System.Called("PostQuitMessage(0)"));
}

TEST_F(FormMessagesTest, AMessageHandlerReplacesTheUsualHandlingAndCanCallIt) {
    TfrmHandlers* form = MakeForm<TfrmHandlers>(&App);
    form->Show();
    form->Log.clear();
    EXPECT_EQ(System.SendMsg(form->Handle(), WM_SYSCOMMAND, SC_SCREENSAVE, 0), 1);
    EXPECT_EQ(System.SendMsg(form->Handle(), WM_SYSCOMMAND, SC_SCREENSAVE | 2, 0), 1);
    // Handed on to the usual handling, which asks FormCloseQuery, runs FormClose and answers 0.
    EXPECT_EQ(System.SendMsg(form->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0), 0);
    EXPECT_THAT(form->Log, ElementsAre("WMSysCommand 61760", "WMSysCommand 61762",
                                       "WMSysCommand 61536", "FormCloseQuery", "FormClose"));
    // Without a handler the form answers the screensave command as the system does.
    TfrmTest* plain = MakeForm<TfrmTest>(&App);
    plain->Show();
    EXPECT_EQ(System.SendMsg(plain->Handle(), WM_SYSCOMMAND, SC_SCREENSAVE, 0), 0);
}

TEST_F(FormMessagesTest, CreateParamsGiveTheWindowItsStylesAndOwner) {
    struct Case {
        TBorderStyle Border;
        TFormStyle Style;
        DWORD Expected;
        DWORD ExpectedEx;
    };
    // The loop asks for all three border icons each time, so the expected styles show what the
    // border lets through: bsNone drops them all, bsDialog keeps only the system menu, and the
    // framed borders keep all three.
    const Case cases[] = {
        {TBorderStyle::bsNone, TFormStyle::fsStayOnTop, WS_POPUP, WS_EX_TOPMOST},
        {TBorderStyle::bsDialog, TFormStyle::fsNormal, WS_POPUP | WS_CAPTION | WS_SYSMENU,
         WS_EX_DLGMODALFRAME},
        {TBorderStyle::bsSingle, TFormStyle::fsNormal,
         WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 0},
        {TBorderStyle::bsSizeable, TFormStyle::fsNormal,
         WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 0},
    };
    for (const Case& c : cases) {
        TfrmTest* form = MakeForm<TfrmTest>(nullptr);
        form->SetBorderStyle(c.Border);
        form->SetBorderIcons(
            {TBorderIcon::biSystemMenu, TBorderIcon::biMinimize, TBorderIcon::biMaximize});
        form->SetFormStyle(c.Style);
        // Asking for the handle makes the window, after which its parameters are the last entry in
        // System.Created.
        form->Handle();
        const WindowParams& made = System.Created.back();
        EXPECT_EQ(made.Style, c.Expected) << static_cast<int>(c.Border);
        EXPECT_EQ(made.ExStyle, c.ExpectedEx) << static_cast<int>(c.Border);
        EXPECT_EQ(made.ClassName, "TfrmTest");
        EXPECT_EQ(made.Parent, 0u); // no hidden application window owns a form
        form->Free();
    }

    ForeignWindow settings;
    settings.Caption = "Display settings";
    TfrmOwned::OwnerWindow = System.AddWindow(settings);
    TfrmOwned* owned = MakeForm<TfrmOwned>(&App);
    owned->Show();
    EXPECT_EQ(System.Created.back().Parent, TfrmOwned::OwnerWindow);
    EXPECT_FALSE(System.IsWindowEnabled(TfrmOwned::OwnerWindow));
}

TEST_F(FormMessagesTest, ScreenCentredFormIsPlacedWhenItsWindowIsMade) {
    TfrmTest* form = MakeForm<TfrmTest>(&App);
    form->SetPosition(TPosition::poScreenCenter);
    // An odd width shows the rounding: on the 640 x 480 screen (640 - 401) / 2 gives 119, and (480
    // - 200) / 2 gives 140. The stored position (10, 20) is not used.
    form->SetClientWidth(401);
    form->Show();
    EXPECT_EQ(form->BoundsRect(), Rect(119, 140, 520, 340));
    EXPECT_EQ(System.GetWindowRect(form->Handle()), (TRect{119, 140, 520, 340}));
    // Moving the form moves its window, and its client size follows.
    form->SetBounds(0, 0, 640, 480);
    EXPECT_EQ(System.GetWindowRect(form->Handle()), (TRect{0, 0, 640, 480}));
    // The image is aligned to the client area, so it grows with the form, and so does the canvas.
    EXPECT_EQ(form->imgStage->BoundsRect(), Rect(0, 0, 640, 480));
    EXPECT_EQ(form->Canvas().Target().Width(), 640);
}

TEST_F(FormMessagesTest, AFramedWindowKeepsTheClientSizeOfTheForm) {
    // The frame adds 8 to the width and 30 to the height. A client of 412 x 289 thus needs a
    // window of 420 x 319, centred at (640 - 420) / 2 = 110 and (480 - 319) / 2 = 80, rounded
    // down.
    System.CaptionFrame = {8, 30};
    TfrmTest* form = MakeForm<TfrmTest>(&App);
    form->SetBorderStyle(TBorderStyle::bsDialog);
    form->SetPosition(TPosition::poScreenCenter);
    form->SetClientWidth(412);
    form->SetClientHeight(289);
    form->Show();
    EXPECT_EQ(System.GetWindowRect(form->Handle()), (TRect{110, 80, 530, 399}));
    EXPECT_EQ(form->BoundsRect(), Rect(110, 80, 530, 399));
    EXPECT_EQ(form->ClientWidth(), 412);
    EXPECT_EQ(form->ClientHeight(), 289);
    EXPECT_EQ(form->imgStage->BoundsRect(), Rect(0, 0, 412, 289));
    form->SetClientWidth(300);
    // 300 for the client plus 8 for the frame; the canvas covers the client area alone.
    EXPECT_EQ(form->Width(), 308);
    EXPECT_EQ(form->Canvas().Target().Width(), 300);
}

} // namespace
} // namespace tav::formtest
