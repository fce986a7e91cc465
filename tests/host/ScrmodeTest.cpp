/*
 * Runs the program with chosen command lines on a headless system and checks which mode it picks
 * and what it asks the system on the way. The mode handlers are swapped for ones that note their
 * name and copy the program state, so a test sees the decision without the mode's own work.
 * Windows, and where needed a claim by another instance, must be set up before RunProgram is
 * called, since it looks for them on its way to the handler. Afterwards the tests read the noted
 * modes, the copied state and the system's call log.
 */
#include "host/Tavistel.h"
#include "tavistel/backends/headless/HeadlessBackend.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tav {
namespace {

using ::testing::ElementsAre;

// Nonzero, so that a remembered window can be told from the 0 of modes that remember none. The
// expected call strings below spell it out as 4242 and must change with it.
constexpr HWND kSettings = 4242; // the display settings, in the foreground at start-up

// The companion start window, answering its question with `answer`.
HWND AddCompanion(HeadlessBackend& system, LRESULT answer) {
    // The handle field is 0 here; the handle to use is the one that AddWindow returns, as the
    // call-order test does for its SendMessage entry.
    return system.AddWindow({0,
                             std::string(kCompanionClass),
                             std::string(kCompanionCaption),
                             {},
                             true,
                             [answer](UINT message, WPARAM, LPARAM) -> LRESULT {
                                 return message == kCompanionQuestion ? answer : 0;
                             }});
}

// Which mode's work was reached, and with what.
struct Reached {
    // A list and not a single name, so that a second handler call in one run makes the ElementsAre
    // checks fail.
    std::vector<std::string> Modes;
    // Empty until a handler runs, so a test must check it before reading through it.
    std::optional<TProgram> Seen;
};

// The handlers keep a reference to `reached`, which therefore has to outlive the RunProgram call.
// The names are matched to the handlers by position, so their order must follow the fields of
// TModeHandlers.
TModeHandlers Observe(Reached& reached) {
    auto note = [&reached](const char* mode) {
        return [&reached, mode](TProgram& program) {
            reached.Modes.emplace_back(mode);
            // The program is copied because the handler has it only by reference, and the tests
            // read it after RunProgram has returned.
            reached.Seen.emplace(program);
        };
    };
    return {note("about"), note("run"), note("preview"), note("preview test"), note("password")};
}

struct Started {
    HeadlessBackend System;
    Reached Reach;
    // -1 until a run has ended, so a test that forgets to run cannot pass for exit code 0.
    int ExitCode = -1;

    // `setUp` is a plain function pointer, so only lambdas without captures fit. It runs after the
    // settings window has been put in the foreground and can still change that.
    explicit Started(void (*setUp)(HeadlessBackend&) = nullptr) {
        System.AddWindow({kSettings, "SettingsClass", "Display Properties", {}, true, {}});
        System.SetForeground(kSettings);
        if (setUp != nullptr) setUp(System);
    }
    void Run(const std::vector<std::string>& args) {
        ExitCode = RunProgram(System, args, Observe(Reach));
    }
};

TEST(CommandLineModes, EachCommandLineGivesItsModeAndWindows) {
    struct Case {
        std::vector<std::string> Args;
        std::int32_t Mode;
        HWND Parent;
        bool RemembersForeground;
        const char* Reaches; // nullptr: the mode ends without doing anything
    };
    // The value goes through a signed integer of pointer size to keep its sign: the text "-5" must
    // give this same handle.
    const auto negative = static_cast<HWND>(std::intptr_t{-5});
    // An unknown letter, a bare "/" or an empty argument falls back to the run mode, as do "/p"
    // and "/a" without a second argument. The handle must be a whole decimal number within 32
    // signed bits: 2147483647 is taken, 2147483648 gives 0. A handle of 0 ends the mode with no
    // handler reached. In the last row the literal is split because "\034" would be read as one
    // octal escape; the length 5 keeps the zero byte and the "34" after it.
    const Case cases[] = {
        {{}, smAbout, 0, false, "about"},
        {{"/c"}, smConfigure, 0, true, "about"},
        {{"/C"}, smConfigure, 0, true, "about"},
        {{"-c"}, smConfigure, 0, true, "about"},
        {{"/c:1234"}, smConfigure, 0, true, "about"},
        {{"/s"}, smRun, 0, true, "run"},
        {{"/S"}, smRun, 0, true, "run"},
        {{"/x"}, smRun, 0, true, "run"},
        {{"s"}, smRun, 0, true, "run"},
        {{"/"}, smRun, 0, true, "run"},
        {{""}, smRun, 0, true, "run"},
        {{"/s", "99"}, smRun, 0, true, "run"},
        {{"/p", "1234"}, smPreview, 1234, false, "preview"},
        {{"/P", "+1234", "extra"}, smPreview, 1234, false, "preview"},
        {{"/p"}, smRun, 0, true, "run"},
        {{"/p", "abc"}, smPreview, 0, false, nullptr},
        {{"/p", "-5"}, smPreview, negative, false, "preview"},
        {{"/p", "2147483647"}, smPreview, 2147483647, false, "preview"},
        {{"/p", "2147483648"}, smPreview, 0, false, nullptr},
        {{"/p", "-2147483649"}, smPreview, 0, false, nullptr},
        {{"/p", "0"}, smPreview, 0, false, nullptr},
        {{"/p", " 12"}, smPreview, 0, false, nullptr},
        {{"/p", "12 "}, smPreview, 0, false, nullptr},
        {{"/p", "$1F"}, smPreview, 0, false, nullptr},
        {{"/p", "+-1"}, smPreview, 0, false, nullptr},
        {{"/p", ""}, smPreview, 0, false, nullptr},
        {{"/a", "1234"}, smChangePassword, 1234, false, "password"},
        {{"/a"}, smRun, 0, true, "run"},
        {{"/a", "x1"}, smChangePassword, 0, false, nullptr},
        {{"/q"}, smPreviewTest, 0, false, "preview test"},
        {{"/q", "1234"}, smPreviewTest, 0, false, "preview test"},
        {{std::string(100000, 'p'), "12"}, smPreview, 12, false, "preview"},
        {{std::string(100000, 'x')}, smRun, 0, true, "run"},
        {{"/p", std::string(5000, '9')}, smPreview, 0, false, nullptr},
        {{"/a", std::string("12\0"
                            "34",
                            5)},
         smChangePassword,
         0,
         false,
         nullptr},
    };
    for (const Case& c : cases) {
        const std::string label = ::testing::PrintToString(c.Args);
        // A fresh system for each row, so that the call log and the noted modes hold this command
        // line's doings alone.
        Started started;
        started.Run(c.Args);
        EXPECT_EQ(started.ExitCode, 0) << label;
        if (c.Reaches == nullptr) {
            EXPECT_TRUE(started.Reach.Modes.empty()) << label;
            // No handler ran, so there is no copied program to look at.
            continue;
        }
        EXPECT_THAT(started.Reach.Modes, ElementsAre(c.Reaches)) << label;
        ASSERT_TRUE(started.Reach.Seen) << label;
        const TScrmode& mode = started.Reach.Seen->Scrmode;
        EXPECT_EQ(mode.SaverMode, c.Mode) << label;
        EXPECT_EQ(mode.ParentWindow, c.Parent) << label;
        EXPECT_EQ(mode.StartForegroundWindow, c.RemembersForeground ? kSettings : 0) << label;
        // The modes that remember no window must not even ask for it; a stored 0 alone would not
        // show that.
        EXPECT_EQ(started.System.Called("GetForegroundWindow()"), c.RemembersForeground) << label;
    }
}

// The two titles differ by a space and a capital letter. The run mode's title is also the tail of
// the caption by which another instance is found, "FindWindow: Tavistel Screensaver".
TEST(CommandLineModes, TheAboutAndRunModesSetTheirApplicationTitles) {
    Started about;
    about.Run({"/c"});
    ASSERT_TRUE(about.Reach.Seen);
    EXPECT_EQ(about.Reach.Seen->ApplicationTitle, "Tavistel Screen Saver");
    Started run;
    run.Run({"/s"});
    ASSERT_TRUE(run.Reach.Seen);
    EXPECT_EQ(run.Reach.Seen->ApplicationTitle, "Tavistel Screensaver");
}

TEST(CommandLineModes, TheRandomGeneratorIsSeededFromTheTimeOfDay) {
    HeadlessOptions options;
    // 12 h are 43,200,000 ms, 34 min 2,040,000, 56 s 56,000, and 789 ms remain: 45,296,789 in all,
    // which must arrive in RandSeed unchanged.
    options.TimeOfDayMs = 45'296'789; // 12:34:56.789
    HeadlessBackend system(options);
    Reached reached;
    RunProgram(system, {"/s"}, Observe(reached));
    ASSERT_TRUE(reached.Seen);
    EXPECT_EQ(reached.Seen->Random.RandSeed, 45'296'789u);
}

TEST(RunMode, AnotherInstanceEndsTheRunBeforeAnythingElse) {
    // The other instance is known by its caption, whatever its class. The companion would answer 0
    // and let the run go on, so the end of this run can come from the instance check alone.
    Started started([](HeadlessBackend& system) {
        system.AddWindow({0, "AnyClass", "FindWindow: Tavistel Screensaver", {}, true, {}});
        AddCompanion(system, 0);
    });
    started.Run({"/s"});
    EXPECT_EQ(started.ExitCode, 0);
    EXPECT_TRUE(started.Reach.Modes.empty());
    // The companion is not even looked for, which shows that the instance check comes first.
    EXPECT_FALSE(started.System.Called("FindWindow(TfrmStartScreensaver, StartScreensaver)"));
}

TEST(RunMode, AnInstanceThatHasNoWindowYetStillEndsTheRun) {
    // Another process has started and claimed the run, but not made its window yet.
    auto other = std::make_unique<HeadlessBackend>();
    ASSERT_TRUE(other->ClaimSingleInstance(kInstanceClaim));
    {
        HeadlessBackend system;
        Reached reached;
        EXPECT_EQ(RunProgram(system, {"/s"}, Observe(reached)), 0);
        EXPECT_TRUE(reached.Modes.empty());
    }
    // Once it has ended, however it ended, the next start runs.
    other.reset();
    HeadlessBackend system;
    Reached reached;
    RunProgram(system, {"/s"}, Observe(reached));
    EXPECT_FALSE(reached.Modes.empty());
    // `system` is still alive here although RunProgram has returned, so its claim still stands
    // against a third process.
    HeadlessBackend later;
    EXPECT_FALSE(later.ClaimSingleInstance(kInstanceClaim)); // the run holds it until its end
}

TEST(RunMode, TheCompanionIsAskedAndANonzeroAnswerEndsTheRun) {
    struct Case {
        std::optional<LRESULT> Answer; // nullopt: no companion window
        bool RunGoesOn;
    };
    // The last answer, 0x10000, has its low 16 bits clear: it ends the run only if the whole
    // result is compared with zero and not a shortened one.
    const Case cases[] = {
        {std::nullopt, true}, {0, true}, {1, false}, {-1, false}, {0x10000, false}};
    for (const Case& c : cases) {
        HeadlessBackend system;
        std::vector<std::pair<WPARAM, LPARAM>> asked;
        if (c.Answer) {
            ForeignWindow companion;
            // The names and the message number are written out instead of taken from the
            // constants, so that a change to what the companion relies on fails here.
            companion.ClassName = "TfrmStartScreensaver";
            companion.Caption = "StartScreensaver";
            companion.Answer = [&asked, answer = *c.Answer](UINT message, WPARAM w, LPARAM l) {
                if (message == 1127) asked.emplace_back(w, l);
                return message == 1127 ? answer : 0;
            };
            system.AddWindow(std::move(companion));
        }
        Reached reached;
        EXPECT_EQ(RunProgram(system, {"/s"}, Observe(reached)), 0);
        EXPECT_EQ(!reached.Modes.empty(), c.RunGoesOn) << c.Answer.value_or(-99);
        if (c.Answer) {
            // Asked exactly once, with both parameters 0.
            EXPECT_THAT(asked, ElementsAre(std::pair<WPARAM, LPARAM>{0, 0}));
        }
    }
}

TEST(RunMode, TheCompanionMustHaveBothItsClassAndItsCaption) {
    // Each window matches in one of the two names, and both answer 1 to any message. If either
    // were taken for the companion, the run would end before its handler.
    Started started([](HeadlessBackend& system) {
        system.AddWindow({0,
                          "TfrmStartScreensaver",
                          "Something else",
                          {},
                          true,
                          [](UINT, WPARAM, LPARAM) -> LRESULT { return 1; }});
        system.AddWindow(
            {0, "OtherClass", "StartScreensaver", {}, true, [](UINT, WPARAM, LPARAM) -> LRESULT {
                 return 1;
             }});
    });
    started.Run({"/s"});
    EXPECT_THAT(started.Reach.Modes, ElementsAre("run"));
}

TEST(RunMode, TheStartForegroundWindowIsBroughtBackAfterTheRun) {
    Started started;
    TModeHandlers modes = Observe(started.Reach);
    // The run's form has the foreground while it runs, and it is gone at the end.
    modes.RunFullScreen = [&started](TProgram&) { started.System.SetForeground(0); };
    started.ExitCode = RunProgram(started.System, {"/s"}, modes);
    EXPECT_EQ(started.ExitCode, 0);
    EXPECT_EQ(started.System.Calls().back(), "SetForegroundWindow(4242)");
    EXPECT_EQ(started.System.GetForegroundWindow(), kSettings);
}

TEST(RunMode, AsksTheSystemInTheOrderThatTheRestReliesOn) {
    Started started;
    const HWND companion = AddCompanion(started.System, 0);
    started.Run({"/s"});
    // The whole log is compared, so an added, missing or moved call fails. The foreground window
    // has to be asked for first, before the run can change it, and is restored last.
    EXPECT_THAT(started.System.Calls(),
                ElementsAre("GetForegroundWindow()",
                            "FindWindow(*, FindWindow: Tavistel Screensaver)",
                            "FindWindow(TfrmStartScreensaver, StartScreensaver)",
                            "SendMessage(" + std::to_string(companion) + ", 1127, 0, 0)",
                            "SetForegroundWindow(4242)"));
}

TEST(ProgramModes, ModesWithNothingToShowEndAtOnceWithExitCodeZero) {
    // A bad handle, or a password change without the system's library.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"/p", "abc"}, {"/a", "abc"}, {"/a", "1234"}}) {
        HeadlessBackend system; // without any scripted input: a wait would throw
        // Without handlers of the test's own, the program's real modes run here.
        EXPECT_EQ(RunProgram(system, args), 0);
    }
}

} // namespace
} // namespace tav
