/*
 * Checks the target window, has the screensaver form adopt it, and runs the application loop until
 * it ends. Failure is looked for twice: before anything is set up, when the target is 0 or names
 * no window, and again once the form has been created. Each failure writes one line to Errors and
 * returns 1, so the loop starts only with a usable handle.
 */
#include "host/HackMode.h"

#include "host/LinuxOptions.h"
#include "host/Random.h"
#include "host/Tavistel.h"
#include "host/Tavistelmain.h"
#include "resources/EmbeddedForms.h"
#include "tavistel/platform/forms/Application.h"
#include "tavistel/platform/seam/Backend.h"
#include "tavistel/toolkit/ToolkitClasses.h"

namespace tav {

int RunHackMode(Backend& System, HWND Window, std::ostream& Errors, bool ShowFps) {
    const HWND target = Window != 0 ? Window : System.GetDesktopWindow();
    if (target == 0) {
        Errors << "tavistel: this display has no root window to draw into\n";
        return 1;
    }
    if (!System.IsWindow(target)) {
        Errors << "tavistel: window " << WindowIdText(target) << " does not exist\n";
        return 1;
    }
    // The start-up of the other modes: the stored forms, then the random generator.
    RegisterEmbeddedForms();
    TRandom random;
    random.Randomize(System.TimeOfDayMs());

    TApplication application(System);
    application.SetTitle(std::string(kRunTitle));
    application.Initialize();
    RegisterToolkitClasses();
    TfrmScreensaver* form = nullptr;
    application.CreateForm(form, [target](TfrmScreensaver& made) { made.AdoptWindow(target); });
    form->SetRandom(random);
    if (ShowFps) form->ShowFrameRate();
    // The window belongs to another program and can go after the IsWindow check, so the form's
    // handle is tested before the loop.
    if (form->Handle() == 0) {
        Errors << "tavistel: cannot draw into window " << WindowIdText(target)
               << ": it has gone, or its visual is not the screen's own\n";
        return 1;
    }
    application.Run();
    return 0;
}

} // namespace tav
