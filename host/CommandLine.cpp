/*
 * Cuts a command line into words by moving one index through it. ReadProgramName takes the first
 * word, where a backslash is plain text, and ReadArgument takes each later one. Both stop at an
 * unquoted blank or the line's end and leave the index there, so SplitWindowsCommandLine skips the
 * blanks itself. ProgramArguments then drops the name, whichever source the words came from.
 */
#include "host/CommandLine.h"

namespace tav {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string ReadProgramName(std::string_view line, std::size_t& i) {
    std::string name;
    bool quoted = false;
    for (; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && IsBlank(c)) {
            break;
        } else {
            name += c;
        }
    }
    return name;
}

std::string ReadArgument(std::string_view line, std::size_t& i) {
    std::string argument;
    bool quoted = false;
    while (i < line.size()) {
        const char c = line[i];
        if (!quoted && IsBlank(c)) break;
        if (c == '\\') {
            std::size_t count = 0;
            while (i < line.size() && line[i] == '\\') {
                ++count;
                ++i;
            }
            // An even run leaves the quote for the loop's next turn, which opens or closes a
            // quoted part; an odd run uses it up as text. Three backslashes and a quote give one
            // backslash and a literal quote.
            if (i < line.size() && line[i] == '"') {
                argument.append(count / 2, '\\');
                if (count % 2 == 1) {
                    argument += '"';
                    ++i;
                }
            } else {
                argument.append(count, '\\');
            }
        } else if (c == '"') {
            if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
                argument += '"';
                ++i;
            }
            quoted = !quoted;
            ++i;
        } else {
            argument += c;
            ++i;
        }
    }
    return argument;
}

} // namespace

std::vector<std::string> SplitWindowsCommandLine(std::string_view line) {
    std::size_t i = 0;
    std::vector<std::string> words{ReadProgramName(line, i)};
    while (true) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        if (i == line.size()) break;
        words.push_back(ReadArgument(line, i));
    }
    return words;
}

std::vector<std::string> ProgramArguments(const RawCommandLine& commandLine) {
    std::vector<std::string> words =
        commandLine.Whole ? SplitWindowsCommandLine(*commandLine.Whole) : commandLine.Arguments;
    // An empty argv has no name to drop, and erasing from an empty vector is undefined.
    if (!words.empty()) words.erase(words.begin());
    return words;
}

} // namespace tav
