// What the command-line tools share: their conventions for the command line, messages and
// exit statuses, in one main.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tav::tools {

// A command line that the tool does not understand; What says what is wrong (empty: the
// usage alone says enough).
struct EUsage {
    std::string What;
};

// A fault of one file, reported as "TOOL: FILE: WHAT": the file is named once, here.
struct EFileError {
    std::string File;
    std::string What;
};

struct TToolInfo {
    const char* Name;  // "spritepack"
    const char* Usage; // the usage text, one or more lines, each ending in a newline
};

// A tool's whole main. Program gets the arguments after the tool's name and returns the exit
// status. Around it:
//   NAME --help      the usage on standard output, exit status 0 (--help anywhere)
//   NAME --version   "NAME VERSION" with the project's version, exit status 0
//   EUsage           "NAME: WHAT" and the usage on standard error, exit status 2
//   EFileError       "NAME: FILE: WHAT" on standard error, exit status 1
//   other failures   "NAME: MESSAGE" on standard error, exit status 1
// A write past the process's file-size limit, or into a pipe whose reader has gone, fails as
// an error (reported, a temporary file removed) instead of ending the tool with a signal.
int RunTool(const TToolInfo& Tool, int argc, char** argv,
            const std::function<int(const std::vector<std::string>&)>& Program);

} // namespace tav::tools
