// The screensaver program: picks its backend and runs.
#include "backends/Select.h"
#include "host/CommandLine.h"
#include "host/Tavistel.h"

int main(int argc, char** argv) {
    return tav::RunOnChosenBackend(argc, argv, "tavistel", [](tav::Backend& system) {
        return tav::RunProgram(system, tav::ProgramArguments(system.CommandLine()));
    });
}
