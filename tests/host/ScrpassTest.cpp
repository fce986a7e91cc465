#include "host/Scrpass.h"

#include "tavistel/backends/headless/HeadlessBackend.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace tav {
namespace {

using ::testing::ElementsAre;

constexpr HWND kForm = 0x5150;
constexpr const char* kDesktop = "Control Panel\\desktop";

// What the stand-in of "VerifyScreenSavePwd" saw.
struct DialogSeen {
    int Calls = 0;
    HWND Owner = 0;
    // Has to be noted from inside the dialog, since the count is back at 0 by the time
    // VerifyPassword returns.
    int CursorCount = 0; // the cursor's display count while the dialog was up
};

// The returned entry point refers to `system` and `seen`, so both have to live as long as it can
// be called.
EntryPoint VerifyAnswering(HeadlessBackend& system, BOOL answer, DialogSeen& seen) {
    return system.StandIn<VerifyScreenSavePwdProc>("VerifyScreenSavePwd",
                                                   [&system, answer, &seen](HWND owner) {
                                                       ++seen.Calls;
                                                       seen.Owner = owner;
                                                       seen.CursorCount = system.CursorCount();
                                                       return answer;
                                                   });
}

TEST(VerifyPassword, AsksTheDialogOnlyWhenThePasswordIsOn) {
    struct Case {
        const char* Label;
        std::optional<RegistryValue> Value; // nullopt: the key holds no such value
        std::optional<BOOL> Answer;         // nullopt: no PASSWORD.CPL at all
        bool HasEntry;
        bool Result;
        bool Asked;
        bool CursorShownMeanwhile;
    };
    // The password counts as on for a nonzero integer, so -1 is on, while text "1" and the bytes
    // 1, 0, 0, 0 are off. Any nonzero answer lets the run end, so 7 does. A missing library or
    // entry point also gives true, as there is no dialog to ask. The cursor is shown before the
    // library is loaded, which is why those two rows expect it shown though nobody is asked.
    const Case cases[] = {
        {"absent", std::nullopt, 0, true, true, false, false},
        {"0", RegistryValue{0}, 0, true, true, false, false},
        {"text", RegistryValue{std::string("1")}, 0, true, true, false, false},
        {"bytes", RegistryValue{std::vector<std::uint8_t>{1, 0, 0, 0}}, 0, true, true, false,
         false},
        {"1, answered wrongly", RegistryValue{1}, 0, true, false, true, true},
        {"1, answered rightly", RegistryValue{1}, 1, true, true, true, true},
        {"-1, answered 7", RegistryValue{-1}, 7, true, true, true, true},
        {"1, no library", RegistryValue{1}, std::nullopt, false, true, false, true},
        {"1, no entry point", RegistryValue{1}, 0, false, true, false, true},
    };
    for (const Case& c : cases) {
        HeadlessBackend system;
        // Without this value the "absent" row would test a missing key instead of a missing value,
        // and no RegCloseKey would follow.
        system.SetRegistryValue(kDesktop, "Other", 5); // the key exists
        if (c.Value) system.SetRegistryValue(kDesktop, "ScreenSaveUsePassword", *c.Value);
        DialogSeen seen;
        if (c.Answer) {
            // Left empty when HasEntry is false: the library then loads, but the lookup of its
            // entry point fails.
            std::map<std::string, EntryPoint> entries;
            if (c.HasEntry)
                entries["VerifyScreenSavePwd"] = VerifyAnswering(system, *c.Answer, seen);
            system.AddLibrary("C:\\Windows\\System32\\PASSWORD.CPL", entries);
        }
        EXPECT_EQ(VerifyPassword(system, kForm), c.Result) << c.Label;
        EXPECT_EQ(seen.Calls, c.Asked ? 1 : 0) << c.Label;
        if (c.Asked) {
            EXPECT_EQ(seen.Owner, kForm) << c.Label;
            EXPECT_EQ(seen.CursorCount, 1) << c.Label;
        }
        // Showing and hiding must balance on every path, or the cursor would stay visible over a
        // run that goes on.
        EXPECT_EQ(system.CursorCount(), 0) << c.Label;
        EXPECT_EQ(system.Called("ShowCursor(1)"), c.CursorShownMeanwhile) << c.Label;
        EXPECT_TRUE(system.Called("RegCloseKey()")) << c.Label;
        if (c.Answer) {
            // Once the password is on, the library is loaded after the cursor is shown, so both
            // flags agree wherever a library exists. The row without one is skipped by the
            // condition above.
            EXPECT_EQ(system.Called("FreeLibrary(C:\\Windows\\System32\\PASSWORD.CPL)"),
                      c.CursorShownMeanwhile)
                << c.Label;
        }
    }
}

TEST(VerifyPassword, CallsTheSystemInOrderAndOpensTheKeyForReadingOnly) {
    HeadlessBackend system;
    system.SetRegistryValue(kDesktop, "ScreenSaveUsePassword", 1);
    // A user who may only read the key: asking for all access would fail and end the run
    // without asking for the password.
    system.SetKeyReadOnly(kDesktop);
    DialogSeen seen;
    system.AddLibrary("C:\\Windows\\System32\\PASSWORD.CPL",
                      {{"VerifyScreenSavePwd", VerifyAnswering(system, 0, seen)}});
    EXPECT_FALSE(VerifyPassword(system, kForm));
    // Undone in reverse: the library is freed, the cursor hidden, the key closed last. The library
    // must stay loaded until the dialog returns, because the entry point lies in it.
    EXPECT_THAT(system.Calls(),
                ElementsAre("RegOpenKey(Control Panel\\desktop, read)",
                            "RegReadInteger(ScreenSaveUsePassword)", "ShowCursor(1)",
                            "LoadLibrary(C:\\Windows\\System32\\PASSWORD.CPL)",
                            "GetProcAddress(VerifyScreenSavePwd)",
                            "VerifyScreenSavePwd(" + std::to_string(kForm) + ")",
                            "FreeLibrary(C:\\Windows\\System32\\PASSWORD.CPL)", "ShowCursor(0)",
                            "RegCloseKey()"));
}

TEST(VerifyPassword, WithoutTheKeyOrWithAFailingDialogTheRunMayEnd) {
    HeadlessBackend noKey;
    EXPECT_TRUE(VerifyPassword(noKey, kForm));
    // Opening failed, so there is nothing to close: the log ends after a single call.
    EXPECT_THAT(noKey.Calls(), ElementsAre("RegOpenKey(Control Panel\\desktop, read)"));

    // An entry point that cannot be called as the dialog (another signature) fails inside.
    HeadlessBackend system;
    system.SetRegistryValue(kDesktop, "ScreenSaveUsePassword", 1);
    system.AddLibrary("C:\\Windows\\System32\\PASSWORD.CPL",
                      {{"VerifyScreenSavePwd", EntryPoint::FromFunction<int()>([] { return 0; })}});
    // The failed call counts as permission to end, and the checks below show that the library, the
    // cursor and the key are still put back.
    EXPECT_TRUE(VerifyPassword(system, kForm));
    EXPECT_EQ(system.CursorCount(), 0);
    EXPECT_TRUE(system.Called("FreeLibrary(C:\\Windows\\System32\\PASSWORD.CPL)"));
    EXPECT_EQ(system.Calls().back(), "RegCloseKey()");
}

TEST(SystemDirectoryPath, EndsInExactlyOneBackslash) {
    // The backslash is added only where the last character is not one already. A drive root
    // therefore stays as it is, and an empty directory becomes a lone backslash.
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\Windows\\System32", "C:\\Windows\\System32\\"},
        {"C:\\Windows\\System32\\", "C:\\Windows\\System32\\"},
        {"C:\\", "C:\\"},
        {"", "\\"},
    };
    for (const auto& [reported, path] : cases) {
        HeadlessOptions options;
        options.SystemDirectory = reported;
        HeadlessBackend system(options);
        EXPECT_EQ(SystemDirectoryPath(system), path) << reported;
    }
}

TEST(ChangePassword, RunsTheSystemDialogForTheScreensaverKey) {
    // The key is copied into a string, so that it can be read after the call without relying on
    // the caller's pointer.
    struct Call {
        std::string Key;
        HWND Parent;
        DWORD A, B;
    };
    std::vector<Call> calls;
    HeadlessOptions options;
    // Reported with its backslash already there, so the library path must come out as
    // D:\Sys\MPR.DLL with no doubled one.
    options.SystemDirectory = "D:\\Sys\\";
    HeadlessBackend system(options);
    system.AddLibrary(
        "D:\\Sys\\MPR.DLL",
        {{"PwdChangePasswordA",
          system.StandIn<PwdChangePasswordProc>(
              "PwdChangePasswordA", [&calls](const char* key, HWND parent, DWORD a, DWORD b) {
                  calls.push_back({key, parent, a, b});
              })}});
    ChangePassword(system, 1234);
    // Stops the test here if the dialog was not called, as the lines below index the first call.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Key, "SCRSAVE");
    EXPECT_EQ(calls[0].Parent, 1234u);
    EXPECT_EQ(calls[0].A, 0u);
    EXPECT_EQ(calls[0].B, 0u);
    EXPECT_THAT(system.Calls(),
                ElementsAre("LoadLibrary(D:\\Sys\\MPR.DLL)", "GetProcAddress(PwdChangePasswordA)",
                            "PwdChangePasswordA(SCRSAVE, 1234, 0, 0)",
                            "FreeLibrary(D:\\Sys\\MPR.DLL)"));
}

TEST(ChangePassword, WithoutTheLibraryOrItsEntryPointNothingHappens) {
    HeadlessBackend noLibrary;
    ChangePassword(noLibrary, 1234);
    // No FreeLibrary may follow a load that failed.
    EXPECT_THAT(noLibrary.Calls(), ElementsAre("LoadLibrary(C:\\Windows\\System32\\MPR.DLL)"));

    HeadlessBackend noEntry;
    noEntry.AddLibrary("C:\\Windows\\System32\\MPR.DLL", {});
    ChangePassword(noEntry, 1234);
    // Here the load worked, so the library has to be freed even though its entry point was not
    // found.
    EXPECT_THAT(noEntry.Calls(), ElementsAre("LoadLibrary(C:\\Windows\\System32\\MPR.DLL)",
                                             "GetProcAddress(PwdChangePasswordA)",
                                             "FreeLibrary(C:\\Windows\\System32\\MPR.DLL)"));
}

} // namespace
} // namespace tav
