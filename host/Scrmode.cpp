/*
 * Picks the mode from the first argument and then fills in the window that goes with it: the
 * parent from the second argument, or the foreground window through the callback. Whatever matches
 * no switch ends in the run mode.
 */
#include "host/Scrmode.h"

#include <charconv>
#include <optional>
#include <string_view>

namespace tav {

namespace {

// An optional sign and decimal digits, nothing else, within 32 bits.
std::optional<std::int32_t> TryStrToInt(std::string_view text) {
    // from_chars takes a minus sign but no plus, so the plus is removed by hand. "+-5" must then
    // be refused here, or it would read as -5.
    const bool plus = !text.empty() && text.front() == '+';
    if (plus) text.remove_prefix(1);
    if (text.empty() || (plus && text.front() == '-')) return std::nullopt;
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

char UpperCase(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

void TScrmode::ParseCommandLine(const std::vector<std::string>& args,
                                const std::function<HWND()>& currentForegroundWindow) {
    StartForegroundWindow = 0;
    if (args.empty()) {
        SaverMode = smAbout;
        return;
    }
    const std::string& first = args[0];
    // Too short to have a second character, which is read below.
    if (first.size() < 2) {
        SaverMode = smRun;
        StartForegroundWindow = currentForegroundWindow();
        return;
    }
    // The first character is the switch character, whatever it is; only the second counts.
    const char letter = UpperCase(first[1]);
    // Without a second argument, A and P match no branch of their own and fall through to the run
    // mode.
    const bool handleFollows = args.size() >= 2;
    if (letter == 'C') {
        SaverMode = smConfigure;
        StartForegroundWindow = currentForegroundWindow();
    } else if (letter == 'A' && handleFollows) {
        SaverMode = smChangePassword;
        ReadParentWindow(args);
    } else if (letter == 'P' && handleFollows) {
        SaverMode = smPreview;
        ReadParentWindow(args);
    } else if (letter == 'Q') {
        SaverMode = smPreviewTest;
        ParentWindow = 0;
    } else {
        SaverMode = smRun;
        StartForegroundWindow = currentForegroundWindow();
    }
}

void TScrmode::ReadParentWindow(const std::vector<std::string>& args) {
    // Text that is no number and a number out of range both end as 0: "3000000000" is above
    // 2147483647, so it names no window.
    const std::optional<std::int32_t> value =
        args.size() >= 2 ? TryStrToInt(args[1]) : std::nullopt;
    // A handle is a signed 32-bit number widened as the system widens handles.
    ParentWindow = value ? static_cast<HWND>(static_cast<std::intptr_t>(*value)) : 0;
}

} // namespace tav
