/*
 * Runs an application on a headless system with a virtual clock and checks how it starts, ends and
 * cleans up. The loop tests create a form from stored text, hook one of its events and let
 * App.Run() handle messages until that event ends the loop. The lifetime test builds its own
 * application rather than using the fixture's, because it checks what is left after the
 * application is gone.
 */
#include "FormsFixture.h"
#include "TestForm.h"
#include "tavistel/platform/forms/FormsErrors.h"

#include <gmock/gmock.h>

namespace tav::formtest {
namespace {

using ::testing::ElementsAre;

class ApplicationTest : public FormsTest {
protected:
    ApplicationTest() { RegisterTextForm("TfrmTest", kTestFormText); }
};

TEST_F(ApplicationTest, RunShowsTheMainFormAndEndsWhenItCloses) {
    TfrmTest* form = nullptr;
    App.CreateForm(form);
    // Assigning OnShow replaces its handler, so FormShow is called by hand to keep its log entry.
    // WM_CLOSE is posted, not sent, so it waits in the queue until the loop takes it.
    form->OnShow = [form](TObject* Sender) {
        form->FormShow(Sender);
        Application->System().PostMsg(form->Handle(), WM_CLOSE, 0, 0);
    };
    App.Run();
    EXPECT_TRUE(App.Terminated());
    EXPECT_THAT(form->Log,
                ElementsAre("FormCreate 300x200", "FormShow", "FormCloseQuery", "FormClose"));
    // Closing the main form ends the application; the form itself stays as it was.
    EXPECT_TRUE(form->Visible());
    EXPECT_TRUE(System.IsWindow(form->Handle()));
    EXPECT_EQ(System.Created.back().Caption, "Test form");
}

TEST_F(ApplicationTest, TerminateEndsTheLoopAtTheQuitMessage) {
    TfrmTest* form = nullptr;
    App.CreateForm(form);
    int ticks = 0;
    form->timerTest->SetOnTimer([&ticks](TObject*) {
        if (++ticks == 3) Application->Terminate();
    });
    form->timerTest->SetEnabled(true);
    App.Run();
    EXPECT_EQ(ticks, 3);
    // The timer's interval is 100 ms, so the ticks fall at 100, 200 and 300 on the virtual clock.
    EXPECT_EQ(NowMs(), 300u);
    EXPECT_TRUE(System.Called("PostQuitMessage(0)"));
}

TEST_F(ApplicationTest, ThereIsOneApplicationAtATime) {
    EXPECT_EQ(Application, &App);
    EXPECT_THROW(TApplication second(System), EInvalidOperation);
    EXPECT_EQ(Application, &App);
    EXPECT_EQ(Screen->Width(), 640);
    EXPECT_EQ(Screen->Height(), 480);
}

TEST(ApplicationLifetime, FreeingTheApplicationFreesItsFormsWithTheirOnDestroy) {
    RecordingBackend system(SmallScreen());
    RegisterTextForm("TfrmTest", kTestFormText);
    std::vector<std::string> log;
    HWND window = 0;
    {
        TApplication app(system);
        app.Initialize();
        TfrmTest* form = nullptr;
        app.CreateForm(form);
        // Writes to a list declared outside the application's scope, because the form's own Log is
        // gone by the time the result is read.
        form->OnDestroy = [&log](TObject* Sender) { log.push_back("OnDestroy " + Who(Sender)); };
        form->Show();
        window = form->Handle();
        app.ProcessMessages();
    }
    EXPECT_THAT(log, ElementsAre("OnDestroy frmTest"));
    EXPECT_FALSE(system.IsWindow(window));
    EXPECT_EQ(Application, nullptr);
    EXPECT_EQ(Screen, nullptr);
}

TEST_F(ApplicationTest, ScreenCursorNoneHidesTheCursorOverTheProgram) {
    EXPECT_EQ(Screen->Cursor(), crDefault);
    Screen->SetCursor(crNone);
    EXPECT_TRUE(System.CursorEmpty());
    // Repeating crNone, or going from crArrow to crDefault, makes no further call: the system is
    // told only when the cursor changes between hidden and shown.
    Screen->SetCursor(crNone);
    Screen->SetCursor(crArrow);
    EXPECT_FALSE(System.CursorEmpty());
    Screen->SetCursor(crDefault);
    std::vector<std::string> cursorCalls;
    for (const std::string& call : System.Calls())
        if (call.starts_with("SetEmptyCursor")) cursorCalls.push_back(call);
    EXPECT_THAT(cursorCalls, ElementsAre("SetEmptyCursor(1)", "SetEmptyCursor(0)"));
}

} // namespace
} // namespace tav::formtest
