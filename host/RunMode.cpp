// The run mode once its checks have passed: the full-screen form as the main form, and the
// application's loop until the run is closed.
#include "host/Modes.h"
#include "host/Tavistelmain.h"
#include "tavistel/platform/forms/Application.h"
#include "tavistel/toolkit/ToolkitClasses.h"

namespace tav {

void RunFullScreenForm(TProgram& program) {
    TApplication application(program.System);
    application.SetTitle(program.ApplicationTitle);
    application.Initialize();
    RegisterToolkitClasses();
    TfrmScreensaver* form = nullptr;
    application.CreateForm(form);
    form->SetRandom(program.Random);
    form->SetCaption(std::string(kInstanceCaption));
    application.Run();
}

} // namespace tav
