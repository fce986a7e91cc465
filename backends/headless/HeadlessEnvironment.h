// The headless backend as a command-line run sets it up: from TAVISTEL_HEADLESS_* variables
// (README.md beside this file lists them), writing its recordings when it is destroyed.
#pragma once

#include "backends/headless/HeadlessBackend.h"
#include "platform/classes/Exceptions.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tav {

// A variable that cannot be read; the message names it and the part that is wrong.
class EHeadlessConfig : public Exception {
public:
    using Exception::Exception;
};

using EnvironmentLookup = std::function<std::optional<std::string>(std::string_view name)>;

// The process's own environment.
std::optional<std::string> ProcessEnvironment(std::string_view name);

// `commandLine` is what the program was started with; TAVISTEL_HEADLESS_COMMAND_LINE replaces
// it with a whole Windows command line.
std::unique_ptr<HeadlessBackend> MakeHeadlessFromEnvironment(RawCommandLine commandLine,
                                                             const EnvironmentLookup& lookup);

// The screen as a binary PPM picture; false when the file cannot be written.
bool WriteScreenshot(const PixelBuffer& screen, const std::string& path);

} // namespace tav
