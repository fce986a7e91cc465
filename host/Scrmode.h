// The command line's verdict: which mode the program runs in, and the two windows it names or
// finds at start-up.
#pragma once

#include "tavistel/platform/seam/Types.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tav {

inline constexpr std::int32_t smAbout = 1;
inline constexpr std::int32_t smConfigure = 2;
inline constexpr std::int32_t smRun = 3;
inline constexpr std::int32_t smPreview = 4;
inline constexpr std::int32_t smPreviewTest = 5;
inline constexpr std::int32_t smChangePassword = 6;

struct TScrmode {
    std::int32_t SaverMode = 0;
    HWND ParentWindow = 0;          // preview pane or password dialog owner; 0: none
    HWND StartForegroundWindow = 0; // the foreground at start-up, in configure and run modes

    // Reads the arguments (without the program's name). `currentForegroundWindow` is asked
    // only in the modes that remember it.
    void ParseCommandLine(const std::vector<std::string>& args,
                          const std::function<HWND()>& currentForegroundWindow);
    // The second argument as a signed 32-bit decimal number; 0 when it is not one.
    void ReadParentWindow(const std::vector<std::string>& args);
};

} // namespace tav
