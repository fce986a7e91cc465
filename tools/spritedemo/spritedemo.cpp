// spritedemo: the sprite toolkit's demo, an aquarium of a few dozen sprites (see DemoForm.h).
// It runs on the platform's window system, or headless with TAVISTEL_BACKEND=headless, where
// TAVISTEL_HEADLESS_RECORD records it (backends/headless/README.md).
#include "backends/Select.h"
#include "platform/forms/Application.h"
#include "toolkit/ToolkitClasses.h"
#include "tools/spritedemo/DemoForm.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    tav::RawCommandLine commandLine;
    commandLine.Arguments.assign(argv, argv + argc);
    try {
        tav::BackendChoice choice = tav::SelectBackend(commandLine, tav::ProcessEnvironment);
        if (!choice.Chosen) {
            std::fprintf(stderr, "spritedemo: %s\n", choice.Error.c_str());
            return 2;
        }
        tav::TApplication application(*choice.Chosen);
        application.Initialize();
        tav::RegisterToolkitClasses();
        tav::RegisterDemoForm();
        tav::TfrmDemo* demo = nullptr;
        application.CreateForm(demo);
        application.Run();
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "spritedemo: %s\n", e.what());
        return 3;
    }
}
