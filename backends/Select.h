// Which backend a program runs on, chosen once at start-up: the platform's own window system
// by default, or the one named by TAVISTEL_BACKEND ("headless").
#pragma once

#include "backends/headless/HeadlessEnvironment.h"
#include "platform/seam/Backend.h"

#include <memory>
#include <string>

namespace tav {

struct BackendChoice {
    std::unique_ptr<Backend> Chosen; // null when none could be had
    std::string Error;               // why not, for the user
};

// `commandLine` is how the program was started (argv on this platform).
BackendChoice SelectBackend(RawCommandLine commandLine, const EnvironmentLookup& lookup);

} // namespace tav
