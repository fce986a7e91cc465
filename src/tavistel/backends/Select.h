// Which backend a program runs on, chosen once at start-up: the platform's own window system
// by default, or the one named by TAVISTEL_BACKEND ("headless").
#pragma once

#include "tavistel/backends/headless/HeadlessEnvironment.h"
#include "tavistel/platform/seam/Backend.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tav {

// The backend that SelectBackend chose, or why there is none.
struct BackendChoice {
    std::unique_ptr<Backend> Chosen; // null when none could be had
    std::string Error;               // why not, for the user
    // Run once the program is done: writes what the backend keeps of the run and says what it
    // could not write, a line each (none: all is written). Empty for a backend that keeps
    // nothing.
    std::function<std::vector<std::string>()> Finish;
};

// `commandLine` is how the program was started (argv on this platform).
BackendChoice SelectBackend(RawCommandLine commandLine, const EnvironmentLookup& lookup);

// A program's whole main: runs `program` on the backend that the command line and the process's
// environment choose, and returns its exit code. Trouble is reported on stderr under `name`:
// exit code 2 when no backend could be had, 3 when the backend cannot go on (a headless run
// that would wait for ever), 4 when what the backend was to keep of the run (a headless
// recording, screenshot or record of calls) could not be written. A run that a signal ended
// (Backend::EndingSignal) ends the program by that signal once the backend has gone.
int RunOnChosenBackend(int argc, char** argv, const char* name,
                       const std::function<int(Backend&)>& program);

} // namespace tav
