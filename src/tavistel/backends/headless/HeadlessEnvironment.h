// The headless backend as a command-line run sets it up, from the TAVISTEL_HEADLESS_* variables
// that README.md beside this file lists.
#pragma once

#include "tavistel/backends/headless/HeadlessBackend.h"
#include "tavistel/platform/classes/Exceptions.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tav {

class FrameWriter;
class ScreenRecorder;

// A variable that cannot be read; the message names it and the part that is wrong.
class EHeadlessConfig : public Exception {
public:
    using Exception::Exception;
};

// Looks up an environment variable by name; nullopt when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(std::string_view name)>;

// The process's own environment.
std::optional<std::string> ProcessEnvironment(std::string_view name);

// The headless backend as a command-line run sets it up, keeping what the variables ask for:
// the recording and the screenshot end with the screen as it stood when the program took the
// quit message (its windows still there); the record of calls is written once the program is
// done, and only such a run keeps one.
class HeadlessRun : public HeadlessBackend {
public:
    // A headless run that writes the record of calls and the screenshot to these files (none when
    // not given).
    HeadlessRun(HeadlessOptions options, std::optional<std::string> callsPath,
                std::optional<std::string> screenshotPath);
    ~HeadlessRun() override;
    HeadlessRun(const HeadlessRun&) = delete;
    HeadlessRun& operator=(const HeadlessRun&) = delete;

    // Records the screen FramesPerSecond times a second of virtual time through Writer, into Path.
    void StartRecording(std::string path, std::unique_ptr<FrameWriter> writer,
                        std::uint32_t framesPerSecond);
    // Writes what is still to be written, once the program has returned; says what could not
    // be written, a line each, naming the variable and the file (none: everything was).
    std::vector<std::string> Finish();

private:
    // The recording's last frame and the screenshot.
    void KeepTheScreen();

    std::optional<std::string> callsPath_;
    std::optional<std::string> screenshotPath_;
    std::string recordPath_;
    std::unique_ptr<ScreenRecorder> recorder_;
    bool screenKept_ = false;
    std::vector<std::string> trouble_;
};

// `commandLine` is what the program was started with; TAVISTEL_HEADLESS_COMMAND_LINE replaces
// it with a whole Windows command line.
std::unique_ptr<HeadlessRun> MakeHeadlessFromEnvironment(RawCommandLine commandLine,
                                                         const EnvironmentLookup& lookup);

// The screen as a binary PPM picture, row by row; false when the file cannot be written.
bool WriteScreenshot(const VirtualScreen& screen, const std::string& path);
// The record of calls, one a line; false when the file cannot be written.
bool WriteCalls(const std::vector<std::string>& calls, const std::string& path);

} // namespace tav
