// spritedemo: the sprite toolkit's demo, an aquarium of a few dozen sprites (see DemoForm.h).
// It runs on the platform's window system, or headless with TAVISTEL_BACKEND=headless, where
// TAVISTEL_HEADLESS_RECORD records it (src/tavistel/backends/headless/README.md).
#include "tavistel/backends/Select.h"
#include "tavistel/platform/forms/Application.h"
#include "tavistel/toolkit/ToolkitClasses.h"
#include "tools/common/ToolMain.h"
#include "tools/spritedemo/DemoForm.h"

namespace {

constexpr const char* Usage =
    "usage: spritedemo\n"
    "       spritedemo --help | --version\n"
    "Shows the sprite toolkit's demo, an aquarium. Keys: 3 perspective, H hit test, M turn\n"
    "the fish, Space pause, Escape close. TAVISTEL_BACKEND=headless runs it without a window\n"
    "system (src/tavistel/backends/headless/README.md).\n";

} // namespace

int main(int argc, char** argv) {
    return tav::tools::RunTool(
        {"spritedemo", Usage}, argc, argv, [argc, argv](const std::vector<std::string>& args) {
            if (!args.empty()) throw tav::tools::EUsage{"unexpected " + args.front()};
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
        });
}
