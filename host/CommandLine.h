// The program's arguments, from the command line as the system gives it: a whole Windows
// command line is split by the Windows C runtime's rules; elsewhere argv is taken as it is.
#pragma once

#include "tavistel/platform/seam/Types.h"

#include <string>
#include <string_view>
#include <vector>

namespace tav {

// Splits as the Windows C runtime does, the program's name first. The name ends at the first
// blank (space or tab) outside double quotes, and its quotes are dropped. For the arguments:
// blanks separate them; double quotes group (a quoted part may sit inside an argument, "" is
// an empty argument); 2n backslashes before a quote give n backslashes and the quote groups,
// 2n+1 give n backslashes and a literal quote; other backslashes are literal; inside quotes,
// two quotes in a row give one literal quote and end the quoted part; an unclosed quote runs
// to the end of the line.
std::vector<std::string> SplitWindowsCommandLine(std::string_view line);

// The arguments after the program's name.
std::vector<std::string> ProgramArguments(const RawCommandLine& commandLine);

} // namespace tav
