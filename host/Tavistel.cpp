#include "host/Tavistel.h"

#include "host/Modes.h"
#include "resources/EmbeddedForms.h"

namespace tav {

namespace {

void Run(TProgram& program, const TModeHandlers& modes) {
    Backend& system = program.System;
    if (system.FindTopLevelWindow({}, kInstanceCaption) != 0) return; // another instance runs
    // The window comes only once the form is made: the claim covers the time before.
    if (!system.ClaimSingleInstance(kInstanceClaim)) return;
    program.ApplicationTitle = kRunTitle;
    const HWND companion = system.FindTopLevelWindow(kCompanionClass, kCompanionCaption);
    if (companion != 0 && system.SendMsg(companion, kCompanionQuestion, 0, 0) != 0)
        return; // the companion has taken the start over
    modes.RunFullScreen(program);
    if (program.Scrmode.StartForegroundWindow != 0)
        system.SetForegroundWindow(program.Scrmode.StartForegroundWindow);
}

void Dispatch(TProgram& program, const TModeHandlers& modes) {
    const TScrmode& mode = program.Scrmode;
    switch (mode.SaverMode) {
    case smAbout:
    case smConfigure:
        program.ApplicationTitle = kAboutTitle;
        modes.ShowAbout(program);
        break;
    case smRun:
        Run(program, modes);
        break;
    case smPreview:
        if (mode.ParentWindow != 0) modes.ShowPreview(program);
        break;
    case smPreviewTest:
        modes.ShowPreviewTest(program);
        break;
    case smChangePassword:
        if (mode.ParentWindow != 0) modes.ChangePassword(program);
        break;
    default:
        break;
    }
}

} // namespace

TModeHandlers ProgramModeHandlers() {
    return {ShowAboutDialog, RunFullScreenForm, ShowPreview, ShowPreviewTest, ChangePassword};
}

int RunProgram(Backend& system, const std::vector<std::string>& args, const TModeHandlers& modes) {
    TProgram program{system, {}, {}, {}};
    // The command line is read before anything else starts. Our application object never
    // makes a hidden window of its own, so the program needs no switch to a library's ways
    // for that, and ending the program is simply returning from here.
    program.Scrmode.ParseCommandLine(args, [&system] { return system.GetForegroundWindow(); });
    // The stored forms are there before any form is made.
    RegisterEmbeddedForms();
    // Last of start-up: the random generator, from the time of day.
    program.Random.Randomize(system.TimeOfDayMs());
    Dispatch(program, modes);
    return 0;
}

} // namespace tav
