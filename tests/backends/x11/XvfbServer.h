// A private X server for the tests of one test program: Xvfb on a free display number,
// started at the first call and stopped when the program ends. DISPLAY names it meanwhile.
#pragma once

#include <string>

namespace tav {

// The display's name; empty when there is no Xvfb here, with the reason in `why`.
std::string TestDisplay(std::string* why = nullptr);

// Skips the running test, saying why, when there is no X server for it (the caller then
// checks IsSkipped()).
void SkipWithoutDisplay();

} // namespace tav
