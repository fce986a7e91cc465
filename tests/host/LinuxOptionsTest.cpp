/*
 * Feeds ReadLinuxCommandLine lists of words together with a made-up environment and checks the
 * action, window and error text that come back. The first table holds lines that are accepted, so
 * their error must be empty. The second holds lines that are refused, each with words that its
 * error must contain. The remaining tests look at the usage and version texts and at how a window
 * id is written. The environment goes in as a lookup function, so no test has to change the
 * variables of the process.
 */
#include "host/LinuxOptions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace tav {
namespace {

using ::testing::HasSubstr;
using TAction = TLinuxCommand::TAction;
using Words = std::vector<std::string>;

// The map is moved into the returned function, which therefore owns it and may outlive the
// caller's argument. A name that is not in the map gives nullopt, while a variable set to "" gives
// an empty string. std::less<> lets find take the string_view without building a string first.
TEnvironment With(std::map<std::string, std::string, std::less<>> variables) {
    return [variables = std::move(variables)](std::string_view name) -> std::optional<std::string> {
        const auto found = variables.find(name);
        if (found == variables.end()) return std::nullopt;
        return found->second;
    };
}

TEST(LinuxOptions, ChooseWhatTheProgramDoes) {
    struct Case {
        Words Args;
        std::map<std::string, std::string, std::less<>> Environment;
        TAction Action;
        HWND Window;
    };
    // An id given as an option beats the variable in either order: with 0x10 on the line and 0x20
    // in the environment the window is 16. The variable counts only with -root, so "-r" stays a
    // Windows switch although it is set. White space around the variable's value and a capital X
    // are accepted: " 0X2A\n" is 2 * 16 + 10 = 42. A missing or empty variable gives window 0.
    const Case cases[] = {
        // The Windows-style switches are left as they are.
        {{}, {}, TAction::WindowsSwitches, 0},
        {{"/s"}, {}, TAction::WindowsSwitches, 0},
        {{"-s"}, {}, TAction::WindowsSwitches, 0},
        {{"/p", "1234"}, {}, TAction::WindowsSwitches, 0},
        {{"-r"}, {{"XSCREENSAVER_WINDOW", "0x10"}}, TAction::WindowsSwitches, 0},
        {{"-windows"}, {}, TAction::WindowsSwitches, 0},
        // Help and version come first, wherever they stand.
        {{"--help"}, {}, TAction::Help, 0},
        {{"-h"}, {}, TAction::Help, 0},
        {{"/s", "--help"}, {}, TAction::Help, 0},
        {{"--version", "-h"}, {}, TAction::Help, 0},
        {{"--version"}, {}, TAction::Version, 0},
        {{"-root", "--version"}, {}, TAction::Version, 0},
        // XScreenSaver's options, with one dash or two.
        {{"-root"}, {{"XSCREENSAVER_WINDOW", "0x801CFB"}}, TAction::Hack, 0x801CFB},
        {{"--root"}, {{"XSCREENSAVER_WINDOW", "8395003"}}, TAction::Hack, 8395003},
        {{"-root"}, {{"XSCREENSAVER_WINDOW", " 0X2A\n"}}, TAction::Hack, 42},
        {{"-root"}, {}, TAction::Hack, 0},
        {{"-root"}, {{"XSCREENSAVER_WINDOW", ""}}, TAction::Hack, 0},
        {{"-window-id", "0x801CFB"}, {}, TAction::Hack, 0x801CFB},
        {{"--window-id", "4242"}, {{"XSCREENSAVER_WINDOW", "0x10"}}, TAction::Hack, 4242},
        {{"--window-id=0xff"}, {}, TAction::Hack, 255},
        {{"-window-id=17"}, {}, TAction::Hack, 17},
        {{"-root", "--window-id", "0x10"}, {{"XSCREENSAVER_WINDOW", "0x20"}}, TAction::Hack, 16},
        {{"--window-id", "0x10", "-root"}, {{"XSCREENSAVER_WINDOW", "0x20"}}, TAction::Hack, 16},
        {{"-window-id", "0xFFFFFFFF"}, {}, TAction::Hack, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        const TLinuxCommand command = ReadLinuxCommandLine(c.Args, With(c.Environment));
        const std::string line = ::testing::PrintToString(c.Args);
        EXPECT_EQ(command.Action, c.Action) << line;
        EXPECT_EQ(command.Window, c.Window) << line;
        // Holds for the rows with window 0 as well: -root without a usable variable is not an
        // error at this stage.
        EXPECT_EQ(command.Error, "") << line;
    }
}

TEST(LinuxOptions, RefuseWhatNamesNoWindowAndSayWhy) {
    struct Case {
        Words Args;
        std::map<std::string, std::string, std::less<>> Environment;
        const char* Says;
    };
    // The word after -window-id is taken as its value even if it looks like an option, so "-root"
    // there is reported as a bad id. After "--window-id=" the value is the empty rest of that
    // word, and the "5" behind it is not used. A written 0 is refused, unlike an empty variable,
    // and 0x100000000 is one more than the largest id accepted above.
    const Case cases[] = {
        {{"-window-id"}, {}, "-window-id needs a window id"},
        {{"--window-id", "zz"}, {}, "--window-id: \"zz\" is not a window id"},
        {{"-window-id", "0"}, {}, "\"0\" is not a window id"},
        {{"-window-id", "0x"}, {}, "\"0x\" is not a window id"},
        {{"-window-id", "-5"}, {}, "\"-5\" is not a window id"},
        {{"-window-id", "12abc"}, {}, "\"12abc\" is not a window id"},
        {{"-window-id", "0x100000000"}, {}, "\"0x100000000\" is not a window id"},
        {{"--window-id=", "5"}, {}, "--window-id=: \"\" is not a window id"},
        {{"-window-id", "-root"}, {}, "\"-root\" is not a window id"},
        {{"-root"},
         {{"XSCREENSAVER_WINDOW", "window"}},
         "XSCREENSAVER_WINDOW: \"window\" is not a window id"},
        {{"-root", "/s"}, {}, "\"/s\" does not go with -root or -window-id"},
        {{"-root", "-fps"}, {}, "\"-fps\" does not go with -root or -window-id"},
        {{"-window-id", "7", "extra"}, {}, "\"extra\" does not go with"},
    };
    for (const Case& c : cases) {
        const TLinuxCommand command = ReadLinuxCommandLine(c.Args, With(c.Environment));
        const std::string line = ::testing::PrintToString(c.Args);
        EXPECT_EQ(command.Action, TAction::Refuse) << line;
        // Only a part of the message is compared, so some rows leave out the option's name in
        // front.
        EXPECT_THAT(command.Error, HasSubstr(c.Says)) << line;
    }
}

TEST(LinuxOptions, TheUsageNamesEverySwitchOptionVariableAndExitCode) {
    const std::string usage = UsageText();
    // The exit codes are looked for with the line break and the spaces around them, so a digit
    // elsewhere in the text does not count.
    for (const char* named : {"/c", "/s", "/p ID", "/q", "/a ID", "-root", "-window-id ID",
                              "--help", "--version", "DISPLAY", "XSCREENSAVER_WINDOW",
                              "TAVISTEL_BACKEND", "\n  0 ", "\n  1 ", "\n  2 ", "\n  3 "})
        EXPECT_THAT(usage, HasSubstr(named));
    EXPECT_EQ(usage.back(), '\n');
    // The three pieces are joined as adjacent literals, so TAVISTEL_PROJECT_VERSION has to be a
    // macro that gives a quoted string.
    EXPECT_EQ(VersionText(), "tavistel " TAVISTEL_PROJECT_VERSION "\n");
}

TEST(LinuxOptions, WindowIdsAreWrittenAsXToolsWriteThem) {
    // Upper-case digits in the source come out in lower case, and the id 1 below gets no leading
    // zeros.
    EXPECT_EQ(WindowIdText(0x801CFB), "0x801cfb");
    EXPECT_EQ(WindowIdText(1), "0x1");
}

} // namespace
} // namespace tav
