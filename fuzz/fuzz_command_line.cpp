// The command line from outside: the input as a whole Windows command line, and the same
// bytes as arguments separated by NUL bytes, through the splitter and the mode parser.
#include "host/CommandLine.h"
#include "host/Scrmode.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr tav::HWND kForeground = 4242;

void Check(bool condition) {
    if (!condition) std::abort();
}

void ParseAndCheck(const std::vector<std::string>& args) {
    tav::TScrmode mode;
    mode.ParseCommandLine(args, [] { return kForeground; });
    Check(mode.SaverMode >= tav::smAbout && mode.SaverMode <= tav::smChangePassword);
    const bool namesParent =
        mode.SaverMode == tav::smPreview || mode.SaverMode == tav::smChangePassword;
    Check(namesParent || mode.ParentWindow == 0);
    const bool remembers = mode.SaverMode == tav::smConfigure || mode.SaverMode == tav::smRun;
    Check(mode.StartForegroundWindow == (remembers ? kForeground : 0));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const std::vector<std::string> words = tav::SplitWindowsCommandLine(bytes);
    Check(!words.empty());
    std::size_t letters = 0;
    for (const std::string& word : words) letters += word.size();
    Check(letters <= size); // splitting only ever drops characters
    ParseAndCheck(tav::ProgramArguments({std::string(bytes), {}}));

    std::vector<std::string> argv{"tavistel"};
    std::size_t start = 0;
    for (std::size_t i = 0; i <= size; ++i)
        if (i == size || bytes[i] == '\0') {
            if (i > start || i < size) argv.emplace_back(bytes.substr(start, i - start));
            start = i + 1;
        }
    ParseAndCheck(tav::ProgramArguments({std::nullopt, argv}));
    return 0;
}
