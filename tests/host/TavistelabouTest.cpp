/*
 * Builds the About dialog on a recording headless backend and checks its stored layout, its
 * painted pixels and text, the way it disables and restores its owner window, and its scaling by
 * monitor DPI. Some tests create the form themselves through TApplication and look at its
 * controls; others run the whole program through RunProgram with scripted input and judge it by
 * the backend's record of calls. Input has to be scripted before RunProgram starts, because that
 * call returns when the run is over. A display settings window with the handle 4242 plays the
 * owner and is put in the foreground before the dialog appears.
 */
#include "host/Tavistelabou.h"

#include "host/Tavistel.h"
#include "resources/EmbeddedForms.h"
#include "tavistel/platform/forms/Application.h"
#include "tavistel/platform/seam/Messages.h"
#include "tests/platform/forms/FormsFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tav {
namespace {

using formtest::RecordingBackend;

constexpr HWND kSettings = 4242; // the display settings, in the foreground at start-up
constexpr std::uint32_t kBlackText = 0x00000000;

// The limit of 60 seconds of backend time keeps a dialog that fails to close from hanging the
// test. Reaching it shows up as EndOfRun() in the record, which lets tests tell a timeout from a
// real close.
HeadlessOptions SafetyEnd() {
    HeadlessOptions options; // 1024 x 768
    options.EndAfterMs = 60000;
    return options;
}

// Has to run before the dialog is shown or the program started, since the configure mode finds its
// owner by looking at the foreground window.
void AddSettings(RecordingBackend& system) {
    system.AddWindow(
        {kSettings, "SettingsClass", "Display Properties", {0, 0, 500, 400}, true, {}});
    system.SetForeground(kSettings);
}

class AboutDialog : public ::testing::Test {
protected:
    // CreateForm fills in Form, which the tests then use without checking it for null.
    AboutDialog() {
        RegisterEmbeddedForms();
        App.Initialize();
        AddSettings(System);
        App.CreateForm(Form);
    }

    // Declared before App, which is constructed from it. Members are destroyed in reverse order,
    // so the application goes while its system still exists.
    RecordingBackend System{SafetyEnd()};
    TApplication App{System};
    TfrmAbout* Form = nullptr;
};

TEST_F(AboutDialog, StoredLayout) {
    EXPECT_EQ(Form->Caption(), "About...");
    EXPECT_EQ(Form->ClientWidth(), 412);
    EXPECT_EQ(Form->ClientHeight(), 289);
    EXPECT_EQ(Form->BorderStyle(), TBorderStyle::bsDialog);
    EXPECT_EQ(Form->BorderIcons(), TBorderIcons{});
    EXPECT_EQ(Form->Position(), TPosition::poScreenCenter);

    struct Expect {
        TControl* Control;
        TRect Bounds;
        bool Visible;
    };
    // Rectangles are left, top, right, bottom. Image1 is thus 405 - 8 = 397 wide and 150 - 8 = 142
    // high, the size of its bitmap, so the picture is not stretched at 96 dpi. The labels are 17
    // high but spaced 16 apart, so neighbouring rows share one pixel line.
    const Expect controls[] = {
        {Form->Image1, {8, 8, 405, 150}, true},
        {Form->lblCreated, {8, 160, 305, 177}, true},
        {Form->lblVemtra, {8, 176, 305, 193}, true},
        {Form->lblVemtraAddress, {8, 192, 305, 209}, true},
        {Form->lblWebCaption, {8, 208, 49, 225}, true},
        {Form->lblMailCaption, {8, 224, 49, 241}, true},
        {Form->lblWeb, {48, 208, 305, 225}, true},
        {Form->lblMail, {48, 224, 305, 241}, true},
        {Form->butOK, {160, 256, 241, 281}, true}, // moved to the middle
        {Form->butPassword, {208, 256, 289, 281}, false},
    };
    for (const Expect& e : controls) {
        // An ASSERT, because the lines below dereference the control.
        ASSERT_NE(e.Control, nullptr);
        SCOPED_TRACE(e.Control->Name());
        EXPECT_EQ(e.Control->BoundsRect(), e.Bounds);
        EXPECT_EQ(e.Control->Visible(), e.Visible);
        // The picture draws no text, so its font is of no interest.
        if (e.Control == Form->Image1) continue;
        EXPECT_EQ(e.Control->Font().Name(), "Arial");
        EXPECT_EQ(e.Control->Font().PixelHeight(), 12);
        EXPECT_EQ(e.Control->Font().Color(), clWindowText);
    }

    const TBitmap& brand = Form->Image1->Picture().Bitmap();
    EXPECT_EQ(brand.Width(), 397);
    EXPECT_EQ(brand.Height(), 142);
    EXPECT_EQ(brand.PixelFormat(), pf8bit);
    EXPECT_EQ(Form->lblCreated->Caption(), "This screensaver has been created by:");
    EXPECT_EQ(Form->lblWebCaption->Caption(), "Web:");
    EXPECT_EQ(Form->lblMailCaption->Caption(), "Email:");
    // The wording of these four lines is left open; they just must not be empty.
    for (const TLabel* maker :
         {Form->lblVemtra, Form->lblVemtraAddress, Form->lblWeb, Form->lblMail})
        EXPECT_FALSE(maker->Caption().empty()) << maker->Name();
    EXPECT_EQ(Form->butOK->Caption(), "OK");
    EXPECT_TRUE(Form->butOK->Default());
    EXPECT_EQ(Form->butOK->TabOrder(), 0);
}

TEST_F(AboutDialog, ShowsThePictureAndTheLinesWhereTheFormPutsThem) {
    Form->Show();
    // Lets the waiting paint messages through; the pixels and the recorded texts below exist after
    // that.
    App.ProcessMessages();
    const TRect placed = *System.GetWindowRect(Form->Handle());
    // Centred on the 1024 x 768 screen; headless windows have no frame.
    EXPECT_EQ(placed, (TRect{306, 239, 306 + 412, 239 + 289}));

    const TBitmap& brand = Form->Image1->Picture().Bitmap();
    const auto& screen = System.Screen().Pixels();
    // Three corners and a point inside: (396, 141) is the last pixel of the 397 x 142 picture, so
    // a shifted or cropped image is noticed. The 8 is Image1's left and top in the client area,
    // which starts at the window's corner as there is no frame.
    for (const TPoint p : {TPoint{0, 0}, TPoint{396, 0}, TPoint{200, 70}, TPoint{396, 141}})
        EXPECT_EQ(screen.At(placed.Left + 8 + p.X, placed.Top + 8 + p.Y), brand.PixelRow(p.Y)[p.X])
            << p.X << ", " << p.Y;

    std::vector<std::string> drawn;
    for (const TLabel* label :
         {Form->lblCreated, Form->lblVemtra, Form->lblVemtraAddress, Form->lblWebCaption,
          Form->lblMailCaption, Form->lblWeb, Form->lblMail}) {
        SCOPED_TRACE(label->Name());
        // Finds the first recorded text that equals the caption. Its position is compared with the
        // label's Left and Top, so it is in client coordinates, not screen ones.
        const auto text =
            std::find_if(System.Texts.begin(), System.Texts.end(),
                         [label](const auto& t) { return t.Text == label->Caption(); });
        ASSERT_NE(text, System.Texts.end());
        EXPECT_EQ(text->At, (PixelPoint{label->Left(), label->Top()}));
        EXPECT_EQ(text->Font, "Arial");
        EXPECT_EQ(text->PixelHeight, 12);
        EXPECT_EQ(text->Colour, kBlackText);
    }
    const auto captioned = [this](const char* caption) {
        return std::any_of(System.Texts.begin(), System.Texts.end(),
                           [caption](const auto& t) { return t.Text == caption; });
    };
    EXPECT_TRUE(captioned("OK"));
    // butPassword exists on the form but is invisible, so its caption must never have been drawn.
    EXPECT_FALSE(captioned("Password"));
}

TEST_F(AboutDialog, TheOwnerIsDisabledWhileItIsOpenAndInFrontAgainAfterwards) {
    // Has to come before Show, which creates the window with this handle as its parent and
    // disables that owner.
    Form->SetStartForegroundWindow(kSettings);
    Form->Show();
    EXPECT_EQ(System.Created.back().Parent, kSettings);
    EXPECT_FALSE(System.IsWindowEnabled(kSettings));
    EXPECT_EQ(System.GetForegroundWindow(), Form->Handle());

    Form->butOK->Click();
    // The owner is enabled and in front as soon as Click returns, before further messages are
    // processed. Termination is checked after ProcessMessages.
    EXPECT_TRUE(System.IsWindowEnabled(kSettings));
    EXPECT_EQ(System.GetForegroundWindow(), kSettings);
    App.ProcessMessages();
    EXPECT_TRUE(App.Terminated());
}

// The whole configure and About modes, ended by the user after half a second.
struct AboutRun {
    RecordingBackend System{SafetyEnd()};

    // The events of one run share the time of 500 ms, so they rely on being delivered in the order
    // they were scripted, such as a key's press before its release.
    void Script(InputEvent::Kind what, UINT key = 0, PixelPoint point = {}) {
        InputEvent event;
        event.AtMs = 500;
        event.What = what;
        event.Key = key;
        event.Point = point;
        System.Script(event);
    }
    void Run(const std::vector<std::string>& args) {
        AddSettings(System);
        EXPECT_EQ(RunProgram(System, args), 0);
        // The dialog was closed by the input at 500 ms and not by the 60-second limit; the bound
        // of one second below confirms it by the clock.
        EXPECT_FALSE(System.Called("EndOfRun()"));
        EXPECT_LT(System.ElapsedUs(), 1'000'000u);
    }
    // The lines of the record that start with `prefix`, in order.
    std::vector<std::string> CallsOf(std::string_view prefix) const {
        std::vector<std::string> found;
        for (const std::string& call : System.Calls())
            if (call.starts_with(prefix)) found.push_back(call);
        return found;
    }
};

TEST(AboutMode, EveryWayOfClosingTheDialogGivesTheOwnerBack) {
    // Window origin plus the button's origin plus an offset near the middle of its 81 x 25 pixels:
    // (506, 507) on the screen.
    const PixelPoint okButton{306 + 160 + 40, 239 + 256 + 12};
    struct Case {
        const char* Way;
        // A plain function pointer is enough because the lambdas capture nothing; the run and the
        // point are passed in.
        void (*Close)(AboutRun&, PixelPoint);
    };
    const Case cases[] = {
        {"Enter",
         [](AboutRun& run, PixelPoint) {
             run.Script(InputEvent::Kind::KeyDown, VK_RETURN);
             run.Script(InputEvent::Kind::KeyUp, VK_RETURN);
         }},
        {"Escape",
         [](AboutRun& run, PixelPoint) {
             run.Script(InputEvent::Kind::KeyDown, VK_ESCAPE);
             run.Script(InputEvent::Kind::KeyUp, VK_ESCAPE);
         }},
        {"Space on the focused OK button",
         [](AboutRun& run, PixelPoint) {
             run.Script(InputEvent::Kind::KeyDown, VK_SPACE);
             run.Script(InputEvent::Kind::KeyUp, VK_SPACE);
         }},
        {"Alt+F4",
         [](AboutRun& run, PixelPoint) {
             // Alt stays down while F4 is pressed and released, so that F4 arrives as part of the
             // combination.
             run.Script(InputEvent::Kind::KeyDown, VK_MENU);
             run.Script(InputEvent::Kind::KeyDown, VK_F4);
             run.Script(InputEvent::Kind::KeyUp, VK_F4);
             run.Script(InputEvent::Kind::KeyUp, VK_MENU);
         }},
        {"OK button",
         [](AboutRun& run, PixelPoint at) {
             // The button events carry no point of their own, so the move has to come first to
             // place the mouse over the button.
             run.Script(InputEvent::Kind::MouseMove, 0, at);
             run.Script(InputEvent::Kind::ButtonDown);
             run.Script(InputEvent::Kind::ButtonUp);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Way);
        AboutRun run;
        c.Close(run, okButton);
        // "/c" names no window here, so the owner can come from nowhere but the foreground window,
        // 4242.
        run.Run({"/c"});
        // Exactly one disable followed by one enable; a second pair, or a missing enable, fails
        // the comparison.
        EXPECT_EQ(run.CallsOf("EnableWindow("),
                  (std::vector<std::string>{"EnableWindow(4242, 0)", "EnableWindow(4242, 1)"}));
        EXPECT_EQ(run.CallsOf("SetForegroundWindow("),
                  std::vector<std::string>{"SetForegroundWindow(4242)"});
        EXPECT_TRUE(run.System.IsWindowEnabled(kSettings));
        EXPECT_EQ(run.System.GetForegroundWindow(), kSettings);
        ASSERT_EQ(run.System.Created.size(), 1u);
        EXPECT_EQ(run.System.Created[0].Parent, kSettings);
    }
}

// However the configure mode ends, the display settings are not left disabled.
TEST(ConfigureMode, EndedFromOutsideTheDialogItStillGivesTheOwnerItsInputBack) {
    struct Case {
        const char* Way;
        bool QuitWaiting; // another program posted the quit message; else the run's end
    };
    for (const Case& c :
         {Case{"the end of the run", false}, Case{"the quit message from another program", true}}) {
        SCOPED_TRACE(c.Way);
        RecordingBackend system{SafetyEnd()};
        AddSettings(system);
        // Posted to no window and before the program starts, so the quit message is already
        // waiting when the dialog's loop first looks.
        if (c.QuitWaiting) system.PostMsg(0, WM_QUIT, 0, 0);
        EXPECT_EQ(RunProgram(system, {"/c"}), 0);
        // The two endings exclude each other: without the quit message the run lasts until its
        // time limit.
        EXPECT_EQ(system.Called("EndOfRun()"), !c.QuitWaiting);
        std::vector<std::string> enables;
        for (const std::string& call : system.Calls())
            if (call.starts_with("EnableWindow(")) enables.push_back(call);
        EXPECT_EQ(enables,
                  (std::vector<std::string>{"EnableWindow(4242, 0)", "EnableWindow(4242, 1)"}));
        EXPECT_TRUE(system.IsWindowEnabled(kSettings));
        // While the dialog is still there, so that the system can activate the owner.
        const auto& calls = system.Calls();
        const auto enabled = std::find(calls.begin(), calls.end(), "EnableWindow(4242, 1)");
        const auto destroyed =
            std::find_if(calls.begin(), calls.end(), [](const std::string& call) {
                return call.starts_with("DestroyWindow(");
            });
        // Compares positions in the record. If the enable were missing, its iterator would be
        // end(), which is not less than any other, and the test would fail.
        EXPECT_LT(enabled, destroyed);
    }
}

TEST(AboutMode, WithoutAnArgumentTheDialogHasNoOwnerAndLeavesOtherWindowsAlone) {
    AboutRun run;
    run.Script(InputEvent::Kind::KeyDown, VK_ESCAPE);
    run.Run({});
    ASSERT_EQ(run.System.Created.size(), 1u);
    EXPECT_EQ(run.System.Created[0].Parent, 0u);
    EXPECT_EQ(run.System.Created[0].Caption, "About...");
    EXPECT_TRUE(run.CallsOf("EnableWindow(").empty());
    // The foreground set up by AddSettings does not count here: it is not recorded under this
    // name, so an entry could come from the program alone.
    EXPECT_TRUE(run.CallsOf("SetForegroundWindow(").empty());
    EXPECT_TRUE(run.System.IsWindowEnabled(kSettings));
}

// The dialog made and shown on a desktop of these monitors.
struct ShownAbout {
    RecordingBackend System;
    TApplication App{System};
    TfrmAbout* Form = nullptr;

    explicit ShownAbout(std::vector<Monitor> monitors) : System(Options(std::move(monitors))) {
        RegisterEmbeddedForms();
        App.Initialize();
        App.CreateForm(Form);
        Form->Show();
        App.ProcessMessages();
    }
    // Static because it is called in the constructor's initialiser list, before System exists.
    static HeadlessOptions Options(std::vector<Monitor> monitors) {
        HeadlessOptions options = SafetyEnd();
        options.Monitors = std::move(monitors);
        return options;
    }
};

TEST(AboutDialogPlace, CentredOnThePrimaryMonitorWhereverItIs) {
    // A monitor is given by its bounds, whether it is the primary, and its dpi. The primary
    // measures 1024 x 768 like the default screen, so the dialog keeps its offsets of 306 and 239,
    // now counted from the corner (800, -100).
    ShownAbout about({{{0, 0, 800, 600}, false, 96},
                      {{800, -100, 1824, 668}, true, 96},
                      {{-1280, 0, 0, 1024}, false, 96}});
    EXPECT_EQ(*about.System.GetWindowRect(about.Form->Handle()),
              (TRect{800 + 306, -100 + 239, 800 + 306 + 412, -100 + 239 + 289}));
}

TEST(AboutDialogScale, OnA192DpiPrimaryEverythingIsTwiceItsSizeAndTheTextCrisp) {
    ShownAbout about({{{-1280, 0, 0, 1024}, false, 96}, {{0, 0, 2048, 1536}, true, 192}});
    TfrmAbout& form = *about.Form;
    EXPECT_EQ(form.ClientWidth(), 824);
    EXPECT_EQ(form.ClientHeight(), 578);
    const TRect placed = *about.System.GetWindowRect(form.Handle());
    // (2048 - 824) / 2 = 612 and (1536 - 578) / 2 = 479.
    EXPECT_EQ(placed, (TRect{612, 479, 612 + 824, 479 + 578}));

    // Both edges of each rectangle are doubled, not just origin and size: lblCreated's right edge
    // goes from 305 to 610 and its bottom from 177 to 354.
    const std::pair<TControl*, TRect> controls[] = {
        {form.Image1, {16, 16, 810, 300}},        {form.lblCreated, {16, 320, 610, 354}},
        {form.lblVemtra, {16, 352, 610, 386}},    {form.lblVemtraAddress, {16, 384, 610, 418}},
        {form.lblWebCaption, {16, 416, 98, 450}}, {form.lblMailCaption, {16, 448, 98, 482}},
        {form.lblWeb, {96, 416, 610, 450}},       {form.lblMail, {96, 448, 610, 482}},
        {form.butOK, {320, 512, 482, 562}},
    };
    for (const auto& [control, bounds] : controls) {
        SCOPED_TRACE(control->Name());
        EXPECT_EQ(control->BoundsRect(), bounds);
        if (control != form.Image1) {
            EXPECT_EQ(control->Font().PixelHeight(), 24);
        }
    }
    // The text is asked for at the larger size, where each label now stands.
    for (const TLabel* label : {form.lblCreated, form.lblWeb}) {
        const auto text =
            std::find_if(about.System.Texts.begin(), about.System.Texts.end(),
                         [label](const auto& t) { return t.Text == label->Caption(); });
        ASSERT_NE(text, about.System.Texts.end()) << label->Name();
        EXPECT_EQ(text->At, (PixelPoint{label->Left(), label->Top()}));
        EXPECT_EQ(text->PixelHeight, 24);
    }
    // The picture with each pixel a 2 x 2 block.
    const TBitmap& brand = form.Image1->Picture().Bitmap();
    const VirtualScreen& screen = about.System.Screen();
    // Mismatches are counted and checked once, so a wrong picture gives one failure and not one
    // for each of its 794 x 284 pixels.
    int wrong = 0;
    for (int y = 0; y < 2 * 142; ++y)
        for (int x = 0; x < 2 * 397; ++x)
            if (screen.At(placed.Left + 16 + x, placed.Top + 16 + y) !=
                brand.PixelRow(y / 2)[x / 2])
                ++wrong;
    EXPECT_EQ(wrong, 0);
    // The focused OK button's frame is twice as thick: 4 pixels.
    const PixelPoint button{placed.Left + 320, placed.Top + 512 + 25};
    const std::uint32_t frame = screen.At(button.X, button.Y);
    EXPECT_EQ(screen.At(button.X + 3, button.Y), frame);
    EXPECT_NE(screen.At(button.X + 4, button.Y), frame);
}

TEST(AboutDialogScale, Between100And200PercentThePictureIsStretchedSmoothlyAndTheTextLarger) {
    struct Case {
        std::int32_t Dpi;
        TRect Image;       // in the client
        std::int32_t Font; // pixels
        TRect Ok;
    };
    // Edges are scaled one by one and halves round up. At 120 dpi the image's right edge is 405 *
    // 1.25 = 506.25, so 506, and its bottom 150 * 1.25 = 187.5, so 188. At 168 dpi the bottom is
    // 262.5, so 263.
    const Case cases[] = {
        {120, {10, 10, 506, 188}, 15, {200, 320, 301, 351}},
        {144, {12, 12, 608, 225}, 18, {240, 384, 362, 422}},
        {168, {14, 14, 709, 263}, 21, {280, 448, 422, 492}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Dpi) + " dpi");
        ShownAbout about({{{0, 0, 2560, 1600}, true, c.Dpi}});
        TfrmAbout& form = *about.Form;
        EXPECT_EQ(form.ClientWidth(), 412 * c.Dpi / 96);
        EXPECT_EQ(form.Image1->BoundsRect(), c.Image);
        EXPECT_EQ(form.lblCreated->Font().PixelHeight(), c.Font);
        EXPECT_EQ(form.butOK->BoundsRect(), c.Ok);
        // The picture as a smooth stretch of the brand's to the image's size.
        TBitmap expected;
        // The reference goes through the same SmoothStretchDraw that is expected of the form, at
        // 496 x 178 for 120 dpi. The test therefore pins the target size and the choice of a
        // smooth stretch, not the filter's own arithmetic.
        expected.SetSize(c.Image.Width(), c.Image.Height());
        expected.Canvas().SmoothStretchDraw(Rect(0, 0, c.Image.Width(), c.Image.Height()),
                                            form.Image1->Picture().Bitmap());
        const TRect placed = *about.System.GetWindowRect(form.Handle());
        const VirtualScreen& screen = about.System.Screen();
        int wrong = 0;
        for (int y = 0; y < c.Image.Height(); ++y)
            for (int x = 0; x < c.Image.Width(); ++x)
                if (screen.At(placed.Left + c.Image.Left + x, placed.Top + c.Image.Top + y) !=
                    expected.PixelRow(y)[x])
                    ++wrong;
        EXPECT_EQ(wrong, 0);
    }
}

} // namespace
} // namespace tav
