/*
 * Checks how the program's Linux command line and environment are turned into one decision,
 * without opening a display or reading the real environment. Each row of a table gives arguments
 * and variables, which go through ReadLinuxCommandLine together with a lookup function built from
 * a map. The command that comes back is then compared field by field: one table holds lines that
 * must be accepted, the other lines that must be refused with a reason. The remaining tests pin
 * the texts printed for the user: usage, version and window ids.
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

// Builds the lookup that stands in for the process environment. The lambda owns the map, so the
// result stays valid after the table row's copy is gone. The transparent std::less<> lets find
// take a string_view without first making a std::string.
TEnvironment With(std::map<std::string, std::string, std::less<>> variables) {
    return [variables = std::move(variables)](std::string_view name) -> std::optional<std::string> {
        const auto found = variables.find(name);
        // An unset variable is nullopt rather than an empty string, so the reader can tell the two
        // apart.
        if (found == variables.end()) return std::nullopt;
        return found->second;
    };
}

// Accepted lines. An explicit window id beats XSCREENSAVER_WINDOW whichever order the options come
// in: with "-root --window-id 0x10" and the variable at 0x20, the result is 16, not 32.
TEST(LinuxOptions, ChooseWhatTheProgramDoes) {
    struct Case {
        // The arguments after the program's name; an empty list is a start without any.
        Words Args;
        std::map<std::string, std::string, std::less<>> Environment;
        TAction Action;
        // The id to draw into. It is 0 for -root without the variable, and also for the
        // Windows-style switches: the 1234 of "/p 1234" is not reported here.
        HWND Window;
    };
    // Ids may be decimal or hexadecimal, with 0x or 0X; " 0X2A\n" gives 42, so blanks around the
    // variable's value are skipped. 0xFFFFFFFF is the largest id accepted.
    const Case cases[] = {
        // The Windows-style switches are left as they are.
        {{}, {}, TAction::WindowsSwitches, 0},
        {{"/s"}, {}, TAction::WindowsSwitches, 0},
        {{"-s"}, {}, TAction::WindowsSwitches, 0},
        {{"/p", "1234"}, {}, TAction::WindowsSwitches, 0},
        {{"/S"}, {}, TAction::WindowsSwitches, 0},
        {{"/c:1234"}, {}, TAction::WindowsSwitches, 0},
        {{"-q"}, {}, TAction::WindowsSwitches, 0},
        {{"/a", "77"}, {}, TAction::WindowsSwitches, 0},
        // Help and version come first, wherever they stand.
        {{"--help"}, {}, TAction::Help, 0},
        {{"-h"}, {}, TAction::Help, 0},
        {{"/s", "--help"}, {}, TAction::Help, 0},
        {{"--version", "-h"}, {}, TAction::Help, 0},
        {{"-help"}, {}, TAction::Help, 0},
        {{"--bogus", "-help"}, {}, TAction::Help, 0},
        {{"--version"}, {}, TAction::Version, 0},
        {{"-version"}, {}, TAction::Version, 0},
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
        // What XScreenSaver may add, taken and ignored.
        {{"-root", "-window", "-install", "-mono"}, {}, TAction::Hack, 0},
        {{"--visual", "default", "-root", "--delay", "20000"}, {}, TAction::Hack, 0},
        {{"-visual=TrueColor", "-delay=0", "-window-id", "9"}, {}, TAction::Hack, 9},
    };
    for (const Case& c : cases) {
        const TLinuxCommand command = ReadLinuxCommandLine(c.Args, With(c.Environment));
        const std::string line = ::testing::PrintToString(c.Args);
        EXPECT_EQ(command.Action, c.Action) << line;
        EXPECT_EQ(command.Window, c.Window) << line;
        EXPECT_EQ(command.Error, "") << line;
        // No row asks for the frame rate, so this catches an ignored option that switches it on by
        // accident.
        EXPECT_FALSE(command.ShowFps) << line;
    }
}

// The option works with one dash or two, before or after the one that names the window.
TEST(LinuxOptions, FpsShowsTheFrameRate) {
    for (const Words& args : {Words{"-root", "-fps"}, Words{"--fps", "-window-id", "5"}}) {
        const TLinuxCommand command = ReadLinuxCommandLine(args, With({}));
        EXPECT_EQ(command.Action, TAction::Hack) << ::testing::PrintToString(args);
        EXPECT_TRUE(command.ShowFps) << ::testing::PrintToString(args);
    }
}

// Refused lines. Window and ShowFps are not checked here, so nothing is promised about them once
// Action is Refuse.
TEST(LinuxOptions, RefuseWhatNamesNoWindowAndSayWhy) {
    struct Case {
        Words Args;
        std::map<std::string, std::string, std::less<>> Environment;
        // A part of the message. Options are quoted as the user typed them, so "-window-id" and
        // "--window-id" give different texts.
        const char* Says;
    };
    // An option that needs a value takes the next word even if it looks like an option:
    // "-window-id -root" complains about "-root" as an id. Zero is refused as an explicit id, and
    // 0x100000000 is one more than 32 bits can hold. The first word settles the style: "/s -fps"
    // blames -fps, while "-root /s" blames /s.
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
        {{"-root", "/s"}, {}, "\"/s\" is not an option"},
        {{"-window-id", "7", "extra"}, {}, "\"extra\" is not an option"},
        // Anything else is a usage error, named.
        {{"--bogus"}, {}, "unknown option \"--bogus\""},
        {{"-root", "-bogus"}, {}, "unknown option \"-bogus\""},
        {{"-windows"}, {}, "unknown option \"-windows\""},
        {{"-r"}, {{"XSCREENSAVER_WINDOW", "0x10"}}, "unknown option \"-r\""},
        {{"/x"}, {}, "\"/x\" is not an option"},
        {{"-root=1"}, {}, "unknown option \"-root=1\""},
        {{"-fps=yes", "-root"}, {}, "unknown option \"-fps=yes\""},
        {{"s"}, {}, "\"s\" is not an option"},
        {{"-"}, {}, "\"-\" is not an option"},
        // Options that take a value.
        {{"-root", "-visual"}, {}, "-visual needs a visual"},
        {{"-root", "-delay"}, {}, "-delay needs a number"},
        {{"-root", "-delay", "fast"}, {}, "-delay: \"fast\" is not a number of microseconds"},
        {{"-root", "-delay=-1"}, {}, "\"-1\" is not a number"},
        // The window must be given.
        {{"-window"}, {}, "give -root or -window-id ID"},
        {{"-fps"}, {}, "give -root or -window-id ID"},
        {{"-install", "-mono", "-visual", "x"}, {}, "give -root or -window-id ID"},
        // The Windows-style switches take what they take, no more.
        {{"/p"}, {}, "/p needs a window id"},
        {{"-A"}, {}, "-A needs a window id"},
        {{"/s", "-fps"}, {}, "\"-fps\" does not go with /s"},
        {{"/p", "12", "13"}, {}, "\"13\" does not go with /p"},
        {{"/c:1", "x"}, {}, "\"x\" does not go with /c:1"},
    };
    for (const Case& c : cases) {
        const TLinuxCommand command = ReadLinuxCommandLine(c.Args, With(c.Environment));
        const std::string line = ::testing::PrintToString(c.Args);
        EXPECT_EQ(command.Action, TAction::Refuse) << line;
        EXPECT_THAT(command.Error, HasSubstr(c.Says)) << line;
        // No row passes --help itself, so a match can only be the message's own pointer to the
        // usage text.
        EXPECT_THAT(command.Error, HasSubstr("--help")) << line;
    }
}

TEST(LinuxOptions, TheUsageNamesEverySwitchOptionVariableAndExitCode) {
    const std::string usage = UsageText();
    // Some entries carry extra characters to match the right place: the comma in "-window," keeps
    // "-window-id" from satisfying it, and "\n  0 " finds an exit code only at the start of an
    // indented line. "on\nWindows" includes a line break, so rewrapping that sentence fails the
    // test.
    for (const char* named : {"/c",
                              "/s",
                              "/p ID",
                              "/q",
                              "/a ID",
                              "-root",
                              "-window-id ID",
                              "--help",
                              "--version",
                              "-fps",
                              "-window,",
                              "-install",
                              "-mono",
                              "-visual VISUAL",
                              "-delay MICROSECONDS",
                              "ignored",
                              "on Linux any other argument is a usage error",
                              "on\nWindows",
                              "DISPLAY",
                              "XSCREENSAVER_WINDOW",
                              "TAVISTEL_BACKEND",
                              "\n  0 ",
                              "\n  1 ",
                              "\n  2 ",
                              "\n  3 ",
                              "\n  4 "})
        EXPECT_THAT(usage, HasSubstr(named));
    EXPECT_EQ(usage.back(), '\n');
    // TAVISTEL_PROJECT_VERSION must expand to a string literal, since it is joined to its
    // neighbours at compile time.
    EXPECT_EQ(VersionText(), "tavistel " TAVISTEL_PROJECT_VERSION "\n");
}

// Lower-case hexadecimal after 0x, without leading zeros.
TEST(LinuxOptions, WindowIdsAreWrittenAsXToolsWriteThem) {
    EXPECT_EQ(WindowIdText(0x801CFB), "0x801cfb");
    EXPECT_EQ(WindowIdText(1), "0x1");
}

} // namespace
} // namespace tav
