#include "backends/headless/HeadlessEnvironment.h"

#include "backends/Select.h"
#include "platform/seam/Messages.h"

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

EnvironmentLookup From(const Variables& variables) {
    return [variables](std::string_view name) -> std::optional<std::string> {
        auto it = variables.find(name);
        if (it == variables.end()) return std::nullopt;
        return it->second;
    };
}

std::unique_ptr<HeadlessBackend> Make(const Variables& variables) {
    return MakeHeadlessFromEnvironment({std::nullopt, {"tavistel", "/s"}}, From(variables));
}

TEST(HeadlessEnvironment, SetsUpTheScreenClockWindowsRegistryAndLibraries) {
    auto backend = Make({
        {"TAVISTEL_HEADLESS_SCREEN", "640x480"},
        {"TAVISTEL_HEADLESS_START_TICK", "0xFFFFFF00"},
        {"TAVISTEL_HEADLESS_TICKS", "exact"},
        {"TAVISTEL_HEADLESS_TIME_OF_DAY", "3600000"},
        {"TAVISTEL_HEADLESS_SYSTEM_DIRECTORY", "D:\\System"},
        {"TAVISTEL_HEADLESS_WINDOWS",
         "1234|CabinetWClass|Display Properties|10,20,162,132; |Other|FindWindow: Tavistel "
         "Screensaver||disabled"},
        {"TAVISTEL_HEADLESS_FOREGROUND", "1234"},
        {"TAVISTEL_HEADLESS_COMPANION", "-1"},
        {"TAVISTEL_HEADLESS_REGISTRY",
         "Control Panel\\desktop|ScreenSaveUsePassword|dword:1;Control Panel\\desktop|Name|sz:a b"},
        {"TAVISTEL_HEADLESS_LIBRARIES",
         "PASSWORD.CPL:VerifyScreenSavePwd=0; MPR.DLL:PwdChangePasswordA"},
    });
    Backend& system = *backend;
    EXPECT_EQ(system.ScreenSize(), (PixelSize{640, 480}));
    EXPECT_EQ(system.GetTickCount(), 0xFFFFFF00u);
    backend->Advance(7);
    EXPECT_EQ(system.GetTickCount(), 0xFFFFFF07u);
    EXPECT_EQ(system.TimeOfDayMs(), 3600007u);
    EXPECT_EQ(system.GetForegroundWindow(), 1234u);
    EXPECT_EQ(system.GetWindowRect(1234), (PixelRect{10, 20, 162, 132}));
    const HWND instance = system.FindTopLevelWindow({}, "FindWindow: Tavistel Screensaver");
    ASSERT_NE(instance, 0u);
    EXPECT_FALSE(system.IsWindowEnabled(instance));
    const HWND companion = system.FindTopLevelWindow("TfrmStartScreensaver", "StartScreensaver");
    EXPECT_EQ(system.SendMsg(companion, 1127, 0, 0), -1);

    const auto key = system.OpenUserKey("Control Panel\\desktop", RegistryAccess::AllAccess);
    ASSERT_TRUE(key);
    EXPECT_EQ(system.ReadRegistryInteger(*key, "ScreenSaveUsePassword"), 1);
    EXPECT_EQ(system.ReadRegistryString(*key, "Name"), "a b");

    const HMODULE password = system.LoadSystemLibrary("D:\\System\\PASSWORD.CPL");
    ASSERT_NE(password, 0u);
    EXPECT_EQ(system.FindEntryPoint(password, "VerifyScreenSavePwd")
                  .Call<VerifyScreenSavePwdProc>(HWND{5}),
              0);
    const HMODULE mpr = system.LoadSystemLibrary("D:\\System\\MPR.DLL");
    system.FindEntryPoint(mpr, "PwdChangePasswordA")
        .Call<PwdChangePasswordProc>("SCRSAVE", HWND{5}, 0u, 0u);
    EXPECT_TRUE(backend->Called("VerifyScreenSavePwd(5)"));
    EXPECT_TRUE(backend->Called("PwdChangePasswordA(SCRSAVE, 5, 0, 0)"));
}

TEST(HeadlessEnvironment, ScriptsInputAndEndsTheRunByDefault) {
    auto backend = Make({{"TAVISTEL_HEADLESS_INPUT", "100 key k; 200 move 3 4; 300 click right"}});
    WindowParams params;
    params.Style = WS_POPUP | WS_VISIBLE;
    params.Bounds = {0, 0, 1024, 768};
    std::vector<UINT> input;
    params.Proc = [&](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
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
    const std::pair<const char*, const char*> bad[] = {
        {"TAVISTEL_HEADLESS_SCREEN", "640"},
        {"TAVISTEL_HEADLESS_SCREEN", "0x480"},
        {"TAVISTEL_HEADLESS_START_TICK", "-1"},
        {"TAVISTEL_HEADLESS_START_TICK", "0x100000000"},
        {"TAVISTEL_HEADLESS_TICKS", "fast"},
        {"TAVISTEL_HEADLESS_END_AFTER", "soon"},
        {"TAVISTEL_HEADLESS_WINDOWS", "12|OnlyClass"},
        {"TAVISTEL_HEADLESS_WINDOWS", "12|C|Caption|1,2,3"},
        {"TAVISTEL_HEADLESS_WINDOWS", "12|C|A;12|C|B"},
        {"TAVISTEL_HEADLESS_REGISTRY", "Key|Name|qword:1"},
        {"TAVISTEL_HEADLESS_REGISTRY", "Key|Name|binary:ABC"},
        {"TAVISTEL_HEADLESS_LIBRARIES", "X.DLL:Unknown"},
        {"TAVISTEL_HEADLESS_INPUT", "10 press 3"},
        {"TAVISTEL_HEADLESS_INPUT", "10 key"},
        {"TAVISTEL_HEADLESS_INPUT", "10 click wheel"},
        {"TAVISTEL_HEADLESS_INPUT", "soon key a"},
        {"TAVISTEL_HEADLESS_MONITORS", "0,0,1024"},
        {"TAVISTEL_HEADLESS_MONITORS", "0,0,1024,768|main"},
        {"TAVISTEL_HEADLESS_MONITORS", "1024,0,0,768"},
        {"TAVISTEL_HEADLESS_MONITORS", "0,0,20000,768"},
        {"TAVISTEL_HEADLESS_DPI", "0"},
        {"TAVISTEL_HEADLESS_DPI", "high"},
    };
    for (const auto& [name, value] : bad) {
        try {
            Make({{name, value}});
            ADD_FAILURE() << name << "=" << value << " was accepted";
        } catch (const EHeadlessConfig& e) {
            EXPECT_THAT(e.Message(), HasSubstr(name)) << value;
        }
    }
}

TEST(HeadlessEnvironment, MonitorsAndTheirDensities) {
    struct Case {
        Variables Given;
        std::vector<Monitor> Monitors;
        PixelSize Screen; // the primary's
    };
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
    const Variables contradictions[] = {
        {{"TAVISTEL_HEADLESS_SCREEN", "640x480"}, {"TAVISTEL_HEADLESS_MONITORS", "0,0,640,480"}},
        {{"TAVISTEL_HEADLESS_MONITORS", "0,0,640,480;640,0,1280,480"},
         {"TAVISTEL_HEADLESS_DPI", "96;96;96"}},
    };
    for (const Variables& given : contradictions)
        EXPECT_THROW(Make(given), EHeadlessConfig) << given.rbegin()->second;
}

TEST(HeadlessEnvironment, WritesTheCallsAndTheScreenWhenTheRunIsOver) {
    const auto dir =
        std::filesystem::temp_directory_path() /
        ("tavistel-headless-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    const std::string calls = (dir / "calls.txt").string();
    const std::string screen = (dir / "screen.ppm").string();
    {
        auto backend = Make({{"TAVISTEL_HEADLESS_CALLS", calls},
                             {"TAVISTEL_HEADLESS_SCREENSHOT", screen},
                             {"TAVISTEL_HEADLESS_SCREEN", "4x2"}});
        backend->SetScreenSaverRunning(true);
        const std::uint32_t red = 0x00FF0000;
        backend->CopyToScreen(ConstPixelView(&red, 1, 1, 1), 3, 1);
    }
    // Each file is closed again before the folder goes (Windows keeps open files).
    const auto contents = [](const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(file)), {});
    };
    EXPECT_EQ(contents(calls), "SetScreenSaverRunning(1)\nCopyToScreen(3, 1, 1, 1)\n");
    const std::string picture = contents(screen);
    const std::string header = "P6\n4 2\n255\n";
    ASSERT_EQ(picture.size(), header.size() + 4 * 2 * 3);
    EXPECT_EQ(picture.substr(0, header.size()), header);
    EXPECT_EQ(picture.substr(header.size(), 3), std::string("\x00\x80\x80", 3)); // the desktop
    EXPECT_EQ(picture.substr(picture.size() - 3), std::string("\xFF\x00\x00", 3));
    std::filesystem::remove_all(dir);
}

TEST(BackendSelection, HeadlessWhenAskedAndOtherwiseSaysWhy) {
    const RawCommandLine argv{std::nullopt, {"tavistel", "/p", "1234"}};
    BackendChoice headless = SelectBackend(argv, From({{"TAVISTEL_BACKEND", "headless"}}));
    ASSERT_TRUE(headless.Chosen);
    EXPECT_EQ(headless.Chosen->CommandLine().Arguments, argv.Arguments);

    BackendChoice wholeLine = SelectBackend(
        argv, From({{"TAVISTEL_BACKEND", "headless"},
                    {"TAVISTEL_HEADLESS_COMMAND_LINE", "\"C:\\Tavistel.scr\" /p 1234"}}));
    ASSERT_TRUE(wholeLine.Chosen);
    EXPECT_EQ(wholeLine.Chosen->CommandLine().Whole, "\"C:\\Tavistel.scr\" /p 1234");

    const BackendChoice misconfigured = SelectBackend(
        argv, From({{"TAVISTEL_BACKEND", "headless"}, {"TAVISTEL_HEADLESS_TICKS", "slow"}}));
    EXPECT_FALSE(misconfigured.Chosen);
    EXPECT_THAT(misconfigured.Error, HasSubstr("TAVISTEL_HEADLESS_TICKS"));

    const BackendChoice unknown = SelectBackend(argv, From({{"TAVISTEL_BACKEND", "wayland"}}));
    EXPECT_FALSE(unknown.Chosen);
    EXPECT_THAT(unknown.Error, HasSubstr("wayland"));
}

} // namespace
} // namespace tav
