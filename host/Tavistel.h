// The program: start-up in the order the rest relies on, then the dispatch on the mode that
// the command line chose. Every mode ends the program with exit code 0.
#pragma once

#include "host/Random.h"
#include "host/Scrmode.h"
#include "tavistel/platform/seam/Backend.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tav {

inline constexpr std::string_view kAboutTitle = "Tavistel Screen Saver";
inline constexpr std::string_view kRunTitle = "Tavistel Screensaver";
// The caption of a running full-screen form; another instance finds it.
inline constexpr std::string_view kInstanceCaption = "FindWindow: Tavistel Screensaver";
// The system-wide claim of the one run mode (Backend::ClaimSingleInstance): held from before
// the form is made until the process ends, so that two starts close together never both run.
inline constexpr std::string_view kInstanceClaim = "TAVISTEL_SCREENSAVER";
inline constexpr std::string_view kCompanionClass = "TfrmStartScreensaver";
inline constexpr std::string_view kCompanionCaption = "StartScreensaver";
// Asked of the companion with both parameters 0; a nonzero answer means it takes over.
inline constexpr UINT kCompanionQuestion = 1127; // WM_USER + 103

// What start-up hands to the mode that runs.
struct TProgram {
    Backend& System;
    TScrmode Scrmode;
    std::string ApplicationTitle;
    TRandom Random;
};

// Where each mode's own work plugs in.
struct TModeHandlers {
    // smAbout and smConfigure: the About dialog as main form, until it closes.
    std::function<void(TProgram&)> ShowAbout;
    // smRun, once no other instance runs and the companion did not take over: the full-screen
    // form with its caption set, and the application's message loop until the run is closed.
    std::function<void(TProgram&)> RunFullScreen;
    std::function<void(TProgram&)> ShowPreview;     // smPreview, with a ParentWindow
    std::function<void(TProgram&)> ShowPreviewTest; // smPreviewTest
    std::function<void(TProgram&)> ChangePassword;  // smChangePassword, with a ParentWindow
};

// The program's own modes.
TModeHandlers ProgramModeHandlers();

// Runs the program on `system` with `args` (without the program's name); returns the exit
// code.
int RunProgram(Backend& system, const std::vector<std::string>& args,
               const TModeHandlers& modes = ProgramModeHandlers());

} // namespace tav
