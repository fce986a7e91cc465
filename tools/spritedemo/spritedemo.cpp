// spritedemo: the sprite toolkit's demo, an aquarium of a few dozen sprites (see DemoForm.h).
// It runs on the platform's window system, or headless with TAVISTEL_BACKEND=headless, where
// TAVISTEL_HEADLESS_RECORD records it (backends/headless/README.md).
#include "backends/Select.h"
#include "platform/forms/Application.h"
#include "toolkit/ToolkitClasses.h"
#include "tools/spritedemo/DemoForm.h"

int main(int argc, char** argv) {
    return tav::RunOnChosenBackend(argc, argv, "spritedemo", [](tav::Backend& system) {
        tav::TApplication application(system);
        application.Initialize();
        tav::RegisterToolkitClasses();
        tav::RegisterDemoForm();
        tav::TfrmDemo* demo = nullptr;
        application.CreateForm(demo);
        tav::RunDemo(application, *demo);
        return 0;
    });
}
