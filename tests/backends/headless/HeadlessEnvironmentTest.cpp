/*
 * Checks how a headless run is set up from environment variables, what it writes when it is over
 * and how a backend is selected. The variables come from a map through a lookup function, so the
 * real environment is neither read nor changed. Make turns such a map into a run; a test then
 * drives its clock and message loop and calls Finish, which writes the requested files and returns
 * one line for each that failed. Settings that cannot be used throw EHeadlessConfig from Make,
 * while SelectBackend reports them in its result.
 */
#include "tavistel/backends/headless/HeadlessEnvironment.h"

#include "tavistel/backends/Select.h"
#include "tavistel/platform/seam/Messages.h"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>

namespace tav {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

using Variables = std::map<std::string, std::string, std::less<>>;

// The lookup captures its own copy of the map, so it stays usable after the temporary map in the
// caller's expression is gone. An absent variable gives nullopt, which differs from one set to an
// empty text.
EnvironmentLookup From(const Variables& variables) {
    return [variables](std::string_view name) -> std::optional<std::string> {
        auto it = variables.find(name);
        if (it == variables.end()) return std::nullopt;
        return it->second;
    };
}

// For tests that do not care about the arguments: the program name and /s, with no whole command
// line given.
std::unique_ptr<HeadlessRun> Make(const Variables& variables) {
    return MakeHeadlessFromEnvironment({std::nullopt, {"tavistel", "/s"}}, From(variables));
}

// Numbers may be decimal or hexadecimal: 0x10 ends the run at 16 ms, or 16,000 us. The command
// line from the variable is handed on whole, quotes included.
TEST(HeadlessEnvironment, SetsUpTheScreenTheEndAndTheCommandLine) {
    auto backend = MakeHeadlessFromEnvironment(
        {std::nullopt, {"tavistel", "/s"}},
        From({{"TAVISTEL_HEADLESS_SCREEN", "640x480"},
              {"TAVISTEL_HEADLESS_END_AFTER", "0x10"},
              {"TAVISTEL_HEADLESS_COMMAND_LINE", "\"C:\\Tavistel.scr\" /c"}}));
    Backend& system = *backend;
    EXPECT_EQ(system.ScreenSize(), (PixelSize{640, 480}));
    EXPECT_EQ(system.CommandLine().Whole, "\"C:\\Tavistel.scr\" /c");
    backend->Advance(16);
    TMsg msg;
    EXPECT_FALSE(system.GetMsg(msg)); // the end of the run at 16 ms
    EXPECT_EQ(backend->ElapsedUs(), 16'000u);
}

// What only tests need they set up in C++ (HeadlessBackend); no variable sets it.
TEST(HeadlessEnvironment, NoVariableSetsUpWhatOnlyTestsNeed) {
    // These names are passed over without an error, and the checks below find a plain backend:
    // count at 0, no windows, no registry key, no library.
    auto backend = Make({
        {"TAVISTEL_HEADLESS_START_TICK", "1000"},
        {"TAVISTEL_HEADLESS_WINDOWS", "1234|Class|Caption"},
        {"TAVISTEL_HEADLESS_FOREGROUND", "1234"},
        {"TAVISTEL_HEADLESS_COMPANION", "1"},
        {"TAVISTEL_HEADLESS_REGISTRY", "Control Panel\\desktop|ScreenSaveUsePassword|dword:1"},
        {"TAVISTEL_HEADLESS_LIBRARIES", "PASSWORD.CPL:VerifyScreenSavePwd"},
    });
    Backend& system = *backend;
    EXPECT_EQ(system.GetTickCount(), 0u);
    EXPECT_FALSE(system.IsWindow(1234));
    EXPECT_EQ(system.GetForegroundWindow(), 0u);
    EXPECT_EQ(system.FindTopLevelWindow("TfrmStartScreensaver", "StartScreensaver"), 0u);
    EXPECT_FALSE(system.OpenUserKey("Control Panel\\desktop", RegistryAccess::Read));
    EXPECT_EQ(system.LoadSystemLibrary("C:\\Windows\\System32\\PASSWORD.CPL"), 0u);
}

// Entries are separated by semicolons and start with their time in milliseconds. A key entry makes
// a press and a release, and a click makes both button messages at the place of the last move.
// With no end given, the run lasts 60 seconds.
TEST(HeadlessEnvironment, ScriptsInputAndEndsTheRunByDefault) {
    auto backend = Make({{"TAVISTEL_HEADLESS_INPUT", "100 key k; 200 move 3 4; 300 click right"}});
    WindowParams params;
    params.Style = WS_POPUP | WS_VISIBLE;
    // As large as the default screen, so that every mouse position in the script lies within the
    // window.
    params.Bounds = {0, 0, 1024, 768};
    std::vector<UINT> input;
    params.Proc = [&](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        // WM_TIMER lies inside this number range and is not input, so it is left out. The loop
        // below does not translate messages, so no WM_CHAR turns up either.
        if (m >= WM_KEYDOWN && m <= WM_MBUTTONUP && m != WM_TIMER) input.push_back(m);
        return backend->DefaultWindowProc(w, m, wp, lp);
    };
    backend->CreateWnd(params);
    TMsg msg;
    while (backend->GetMsg(msg)) backend->DispatchMsg(msg);
    // The first move is the system's own, for the window shown under the resting mouse.
    EXPECT_THAT(input, ElementsAre(WM_MOUSEMOVE, WM_KEYDOWN, WM_KEYUP, WM_MOUSEMOVE, WM_RBUTTONDOWN,
                                   WM_RBUTTONUP));
    EXPECT_EQ(backend->ElapsedUs(), 60'000'000u);
    EXPECT_EQ(backend->Cursor(), (PixelPoint{3, 4}));
}

TEST(HeadlessEnvironment, AVariableThatCannotBeReadIsNamedInTheError) {
    // The large numbers are chosen so that their low 32 bits would look valid: 4294967936 is 2^32
    // + 640 and would pass as a width of 640, and 4294967361 is 2^32 + 65, the key A. Among the
    // monitors, 1024,0,0,768 has its right edge left of its left edge.
    const std::pair<const char*, const char*> bad[] = {
        {"TAVISTEL_HEADLESS_SCREEN", "640"},
        {"TAVISTEL_HEADLESS_SCREEN", "0x480"},
        {"TAVISTEL_HEADLESS_END_AFTER", "soon"},
        {"TAVISTEL_HEADLESS_END_AFTER", "-1"},
        {"TAVISTEL_HEADLESS_INPUT", "10 press 3"},
        {"TAVISTEL_HEADLESS_INPUT", "10 key"},
        {"TAVISTEL_HEADLESS_INPUT", "10 click wheel"},
        {"TAVISTEL_HEADLESS_INPUT", "soon key a"},
        {"TAVISTEL_HEADLESS_INPUT", "10 key f25"},
        {"TAVISTEL_HEADLESS_INPUT", "10 key 255"},
        // Numbers past 32 bits are refused, never cut to their low bits.
        {"TAVISTEL_HEADLESS_END_AFTER", "4294967296"},
        {"TAVISTEL_HEADLESS_END_AFTER", "0x100000010"},
        {"TAVISTEL_HEADLESS_END_AFTER", "99999999999999999999999"},
        {"TAVISTEL_HEADLESS_SCREEN", "4294967936x480"},
        {"TAVISTEL_HEADLESS_INPUT", "4294967396 key a"},
        {"TAVISTEL_HEADLESS_INPUT", "10 move 4294967306 20"},
        {"TAVISTEL_HEADLESS_INPUT", "10 move 10 -2147483649"},
        {"TAVISTEL_HEADLESS_INPUT", "10 key 4294967361"},
        {"TAVISTEL_HEADLESS_MONITORS", "0,0,1024"},
        {"TAVISTEL_HEADLESS_MONITORS", "0,0,1024,768|main"},
        {"TAVISTEL_HEADLESS_MONITORS", "1024,0,0,768"},
        {"TAVISTEL_HEADLESS_MONITORS", "0,0,20000,768"},
        {"TAVISTEL_HEADLESS_DPI", "0"},
        {"TAVISTEL_HEADLESS_DPI", "high"},
    };
    for (const auto& [name, value] : bad) {
        // Each value goes through a run of its own, so one bad value cannot hide the next. The
        // message must name the variable, since that is what tells the user where to look.
        try {
            Make({{name, value}});
            ADD_FAILURE() << name << "=" << value << " was accepted";
        } catch (const EHeadlessConfig& e) {
            EXPECT_THAT(e.Message(), HasSubstr(name)) << value;
        }
    }
}

// The largest and smallest values that fit must still work: an end at 0xFFFFFFFF ms, and
// coordinates at both limits of a signed 32-bit number.
TEST(HeadlessEnvironment, TheWholeRangeOfANumberIsTaken) {
    auto backend = Make({{"TAVISTEL_HEADLESS_END_AFTER", "0xFFFFFFFF"},
                         {"TAVISTEL_HEADLESS_INPUT", "10 move 2147483647 -2147483648"}});
    backend->Advance(10);
    EXPECT_EQ(backend->Cursor(), (PixelPoint{2147483647, -2147483647 - 1}));
    // Together with the 10 ms above this makes 0xFFFFFFFE, one short of the end, so the last step
    // shows that the end comes exactly on time.
    backend->Advance(0xFFFFFFFE - 10);
    TMsg msg;
    EXPECT_FALSE(backend->PeekMsg(msg, PeekMode::NoRemove)); // the end is 1 ms away
    backend->Advance(1);
    ASSERT_TRUE(backend->PeekMsg(msg, PeekMode::NoRemove));
    EXPECT_EQ(msg.message, WM_QUIT);
}

TEST(HeadlessEnvironment, MonitorsAndTheirDensities) {
    struct Case {
        Variables Given;
        std::vector<Monitor> Monitors;
        PixelSize Screen; // the primary's
    };
    // A monitor is written as left, top, right, bottom, so 800,0,1824,768 is 1024 wide. One
    // density applies to every monitor; a list gives them one each, in order. ScreenSize follows
    // the primary monitor, even where it is the second in the list.
    const Case cases[] = {
        {{}, {{{0, 0, 1024, 768}, true, 96}}, {1024, 768}},
        {{{"TAVISTEL_HEADLESS_SCREEN", "3840x2160"}, {"TAVISTEL_HEADLESS_DPI", "192"}},
         {{{0, 0, 3840, 2160}, true, 192}},
         {3840, 2160}},
        // Without a mark the first is the primary; negative coordinates left of and above it.
        {{{"TAVISTEL_HEADLESS_MONITORS", "0,0,1024,768; -800,-600,0,0"}},
         {{{0, 0, 1024, 768}, true, 96}, {{-800, -600, 0, 0}, false, 96}},
         {1024, 768}},
        {{{"TAVISTEL_HEADLESS_MONITORS", "0,0,800,600; 800,0,1824,768|primary"},
          {"TAVISTEL_HEADLESS_DPI", "96; 0xC0"}},
         {{{0, 0, 800, 600}, false, 96}, {{800, 0, 1824, 768}, true, 192}},
         {1024, 768}},
        {{{"TAVISTEL_HEADLESS_MONITORS", "0,0,800,600;800,0,1824,768"},
          {"TAVISTEL_HEADLESS_DPI", "144"}},
         {{{0, 0, 800, 600}, true, 144}, {{800, 0, 1824, 768}, false, 144}},
         {800, 600}},
    };
    for (const Case& c : cases) {
        auto backend = Make(c.Given);
        EXPECT_EQ(backend->Monitors(), c.Monitors);
        EXPECT_EQ(backend->ScreenSize(), c.Screen);
    }
    // A screen size and a monitor list exclude each other even when they agree, as 640x480 does
    // here. Three densities for two monitors are refused as well.
    const Variables contradictions[] = {
        {{"TAVISTEL_HEADLESS_SCREEN", "640x480"}, {"TAVISTEL_HEADLESS_MONITORS", "0,0,640,480"}},
        {{"TAVISTEL_HEADLESS_MONITORS", "0,0,640,480;640,0,1280,480"},
         {"TAVISTEL_HEADLESS_DPI", "96;96;96"}},
    };
    // A map is sorted by name, so the label printed on failure is the value of the last name:
    // 640x480 for the first case and the monitor list for the second.
    for (const Variables& given : contradictions)
        EXPECT_THROW(Make(given), EHeadlessConfig) << given.rbegin()->second;
}

// The test's name is part of the folder's name, which keeps the tests in this program out of each
// other's files. The caller removes the folder.
std::filesystem::path TempFolder() {
    const auto dir =
        std::filesystem::temp_directory_path() /
        ("tavistel-headless-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    return dir;
}

// Read as binary, so that line ends and picture bytes arrive unchanged. A file that cannot be
// opened reads as empty.
std::string Contents(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), {});
}

TEST(HeadlessEnvironment, WritesTheCallsAndTheScreenWhenTheRunIsOver) {
    const auto dir = TempFolder();
    const std::string calls = (dir / "calls.txt").string();
    const std::string screen = (dir / "screen.ppm").string();
    {
        auto backend = Make({{"TAVISTEL_HEADLESS_CALLS", calls},
                             {"TAVISTEL_HEADLESS_SCREENSHOT", screen},
                             {"TAVISTEL_HEADLESS_SCREEN", "4x2"}});
        backend->SetScreenSaverRunning(true);
        const std::uint32_t red = 0x00FF0000;
        // One red pixel goes to column 3, row 1, the last of the 4x2 screen, so it must be the
        // last three bytes of the picture. The record lists the position first, then the size.
        backend->CopyToScreen(ConstPixelView(&red, 1, 1, 1), 3, 1);
        EXPECT_TRUE(backend->Finish().empty());
    }
    // Each file is closed again before the folder goes (Windows keeps open files).
    EXPECT_EQ(Contents(calls), "SetScreenSaverRunning(1)\nCopyToScreen(3, 1, 1, 1)\n");
    const std::string picture = Contents(screen);
    const std::string header = "P6\n4 2\n255\n";
    // A header of 11 bytes and three bytes for each of 8 pixels: 35 in all.
    ASSERT_EQ(picture.size(), header.size() + 4 * 2 * 3);
    EXPECT_EQ(picture.substr(0, header.size()), header);
    // The length is passed because the text holds a zero byte, at which a plain C string would
    // end.
    EXPECT_EQ(picture.substr(header.size(), 3), std::string("\x00\x80\x80", 3)); // the desktop
    EXPECT_EQ(picture.substr(picture.size() - 3), std::string("\xFF\x00\x00", 3));
    std::filesystem::remove_all(dir);
}

// A run-mode screenshot shows the form, not the desktop it leaves behind when it goes.
TEST(HeadlessEnvironment, TheScreenshotShowsTheProgramsWindowsAsTheRunEnded) {
    const auto dir = TempFolder();
    const std::string screen = (dir / "screen.ppm").string();
    {
        auto backend = Make({{"TAVISTEL_HEADLESS_SCREENSHOT", screen},
                             {"TAVISTEL_HEADLESS_SCREEN", "2x1"},
                             {"TAVISTEL_HEADLESS_END_AFTER", "100"}});
        WindowParams params;
        params.Style = WS_POPUP | WS_VISIBLE;
        params.Bounds = {0, 0, 2, 1};
        params.Background = 0x00FF0000;
        HeadlessRun& system = *backend;
        // The default procedure fills the window with its Background, which is what turns the two
        // pixels red.
        params.Proc = [&system](HWND w, UINT m, WPARAM wp, LPARAM lp) {
            return system.DefaultWindowProc(w, m, wp, lp);
        };
        const HWND window = system.CreateWnd(params);
        TMsg msg;
        while (system.GetMsg(msg)) system.DispatchMsg(msg);
        // The live screen shows the desktop again after this, yet the file written by Finish must
        // still be red. The picture is therefore the one from when the quit message was taken, not
        // from the call to Finish.
        system.DestroyWindow(window); // the program ends after the quit message
        EXPECT_EQ(system.Screen().Pixels().At(0, 0), 0x00008080u);
        EXPECT_TRUE(system.Finish().empty());
    }
    EXPECT_EQ(Contents(screen), std::string("P6\n2 1\n255\n\xFF\x00\x00\xFF\x00\x00", 17));
    std::filesystem::remove_all(dir);
}

// One failure does not stop the other file from being tried: both are reported, the screenshot
// first. The paths fail in different ways, one because its folder does not exist and the other,
// outside Windows, only on writing.
TEST(HeadlessEnvironment, FilesThatCannotBeWrittenAreReportedByVariableAndName) {
    const auto dir = TempFolder();
    const std::string missing = (dir / "no such folder").string();
#ifdef _WIN32
    const std::string full = missing + "\\screen.ppm";
#else
    const std::string full = "/dev/full"; // fails only when the buffered bytes go out
#endif
    auto backend = Make({{"TAVISTEL_HEADLESS_CALLS", missing + "/calls.txt"},
                         {"TAVISTEL_HEADLESS_SCREENSHOT", full}});
    backend->SetScreenSaverRunning(true);
    EXPECT_THAT(backend->Finish(),
                ElementsAre("TAVISTEL_HEADLESS_SCREENSHOT: cannot write " + full,
                            "TAVISTEL_HEADLESS_CALLS: cannot write " + missing + "/calls.txt"));
    std::filesystem::remove_all(dir);
}

// Only a run that writes its record keeps one: a long run would grow it for nobody.
TEST(HeadlessEnvironment, TheRecordIsKeptOnlyWhenItIsToBeWritten) {
    for (const bool written : {false, true}) {
        const auto dir = TempFolder();
        Variables variables;
        if (written) variables["TAVISTEL_HEADLESS_CALLS"] = (dir / "calls.txt").string();
        auto backend = Make(variables);
        // One call that would be noted, so the record has one entry when it is kept and none when
        // it is not.
        backend->SetScreenSaverRunning(true);
        EXPECT_EQ(backend->Calls().size(), written ? 1u : 0u);
        EXPECT_TRUE(backend->Finish().empty());
        std::filesystem::remove_all(dir);
    }
}

// A successful choice holds a backend, and a failed one holds an error text instead. A setting
// that cannot be read does not escape as an exception: it becomes an error naming the variable,
// and a backend name that is not known is repeated in the error.
TEST(BackendSelection, HeadlessWhenAskedAndOtherwiseSaysWhy) {
    const RawCommandLine argv{std::nullopt, {"tavistel", "/p", "1234"}};
    BackendChoice headless = SelectBackend(argv, From({{"TAVISTEL_BACKEND", "headless"}}));
    ASSERT_TRUE(headless.Chosen);
    EXPECT_EQ(headless.Chosen->CommandLine().Arguments, argv.Arguments);

    // The arguments still come from argv, while the variable supplies the whole line that argv
    // lacks.
    BackendChoice wholeLine = SelectBackend(
        argv, From({{"TAVISTEL_BACKEND", "headless"},
                    {"TAVISTEL_HEADLESS_COMMAND_LINE", "\"C:\\Tavistel.scr\" /p 1234"}}));
    ASSERT_TRUE(wholeLine.Chosen);
    EXPECT_EQ(wholeLine.Chosen->CommandLine().Whole, "\"C:\\Tavistel.scr\" /p 1234");

    // The caller finishes the run through this function without knowing which backend it has. Here
    // no file was asked for, so there is nothing to report.
    ASSERT_TRUE(wholeLine.Finish);
    EXPECT_TRUE(wholeLine.Finish().empty());

    const BackendChoice misconfigured = SelectBackend(
        argv, From({{"TAVISTEL_BACKEND", "headless"}, {"TAVISTEL_HEADLESS_SCREEN", "big"}}));
    EXPECT_FALSE(misconfigured.Chosen);
    EXPECT_THAT(misconfigured.Error, HasSubstr("TAVISTEL_HEADLESS_SCREEN"));

    const BackendChoice unknown = SelectBackend(argv, From({{"TAVISTEL_BACKEND", "wayland"}}));
    EXPECT_FALSE(unknown.Chosen);
    EXPECT_THAT(unknown.Error, HasSubstr("wayland"));
}

} // namespace
} // namespace tav
