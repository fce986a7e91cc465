// The About and configure modes: the About dialog as the main form, and the application's loop
// until it closes.
#include "host/Modes.h"
#include "host/Tavistelabou.h"
#include "tavistel/platform/forms/Application.h"

namespace tav {

void ShowAboutDialog(TProgram& program) {
    TApplication application(program.System);
    application.SetTitle(program.ApplicationTitle);
    application.Initialize();
    TfrmAbout* form = nullptr;
    application.CreateForm(form);
    form->SetStartForegroundWindow(program.Scrmode.StartForegroundWindow);
    application.Run();
}

} // namespace tav
