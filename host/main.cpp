// The screensaver program: picks its backend and runs.
#include "backends/Select.h"
#include "host/CommandLine.h"
#include "host/Tavistel.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    tav::RawCommandLine commandLine;
    commandLine.Arguments.assign(argv, argv + argc);
    try {
        tav::BackendChoice choice = tav::SelectBackend(commandLine, tav::ProcessEnvironment);
        if (!choice.Chosen) {
            std::fprintf(stderr, "tavistel: %s\n", choice.Error.c_str());
            return 2;
        }
        return tav::RunProgram(*choice.Chosen, tav::ProgramArguments(choice.Chosen->CommandLine()));
    } catch (const std::exception& e) {
        // Only a backend that cannot go on gets here (a headless run that would hang).
        std::fprintf(stderr, "tavistel: %s\n", e.what());
        return 3;
    }
}
