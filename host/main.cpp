// The screensaver program: picks its backend and runs. On Linux the program's own conventions
// come first (LinuxOptions.h): --help and --version need no display, and XScreenSaver's -root
// and -window-id run its display mode (HackMode.h) instead of the Windows-style switches.
#include "host/CommandLine.h"
#include "host/HackMode.h"
#include "host/LinuxOptions.h"
#include "host/Tavistel.h"
#include "tavistel/backends/Select.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace {

int RunWindowsSwitches(int argc, char** argv) {
    return tav::RunOnChosenBackend(argc, argv, "tavistel", [](tav::Backend& system) {
        return tav::RunProgram(system, tav::ProgramArguments(system.CommandLine()));
    });
}

// Exit code 1 when the text could not be written (a closed pipe, a full disk).
int Print(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    return std::fflush(stdout) == 0 && std::ferror(stdout) == 0 ? 0 : 1;
}

[[maybe_unused]] int RunOnLinux(int argc, char** argv) {
    using TAction = tav::TLinuxCommand::TAction;
    const tav::TLinuxCommand command = tav::ReadLinuxCommandLine(
        std::vector<std::string>(argv + 1, argv + argc), tav::ProcessEnvironment);
    switch (command.Action) {
    case TAction::Help:
        return Print(tav::UsageText());
    case TAction::Version:
        return Print(tav::VersionText());
    case TAction::Refuse:
        std::fprintf(stderr, "tavistel: %s\n", command.Error.c_str());
        return tav::kUsageError;
    case TAction::Hack:
        return tav::RunOnChosenBackend(argc, argv, "tavistel", [&command](tav::Backend& system) {
            return tav::RunHackMode(system, command.Window, std::cerr, command.ShowFps);
        });
    case TAction::WindowsSwitches:
        break;
    }
    return RunWindowsSwitches(argc, argv);
}

} // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    return RunWindowsSwitches(argc, argv);
#else
    return RunOnLinux(argc, argv);
#endif
}
