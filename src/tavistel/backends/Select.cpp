/*
 * Turns the environment and the command line into one backend and takes a program on it from start
 * to exit code. SelectBackend reads TAVISTEL_BACKEND and gives back either a backend or a text
 * that says why there is none; the configuration errors it catches become such a text, and other
 * exceptions travel on to RunOnChosenBackend. That function runs the program, then the Finish step
 * while the backend still exists, and last lets a signal that ended the run end the process.
 */
#include "tavistel/backends/Select.h"

#include <csignal>
#include <cstdio>
#include <exception>

#ifdef _WIN32
#include "tavistel/backends/win32/Win32Backend.h"
#endif
#ifdef TAVISTEL_HAS_X11
#include "tavistel/backends/x11/X11Backend.h"
#endif

namespace tav {

#ifdef TAVISTEL_HAS_X11
namespace {

constexpr const char* kKnownBackends = "headless, x11";

BackendChoice OpenX11(RawCommandLine commandLine, const EnvironmentLookup& lookup) {
    X11Options options;
    options.DisplayName = lookup("DISPLAY").value_or("");
    if (options.DisplayName.empty())
        return {nullptr,
                "no X display: DISPLAY is not set (TAVISTEL_BACKEND=headless runs without one)",
                {}};
    options.CommandLine = std::move(commandLine);
    try {
        return {std::make_unique<X11Backend>(std::move(options)), {}, {}};
    } catch (const EX11Unavailable& e) {
        return {nullptr, e.Message(), {}};
    }
}

} // namespace
#else
constexpr const char* kKnownBackends = "headless";
#endif

BackendChoice SelectBackend(RawCommandLine commandLine, const EnvironmentLookup& lookup) {
    const std::string name = lookup("TAVISTEL_BACKEND").value_or("");
    if (name == "headless") {
        try {
            std::unique_ptr<HeadlessRun> run =
                MakeHeadlessFromEnvironment(std::move(commandLine), lookup);
            // Moving the unique_ptr into Chosen leaves the run itself where it is, so this pointer
            // stays good. Finish may be called only while Chosen still holds the run.
            HeadlessRun* kept = run.get();
            return {std::move(run), {}, [kept] { return kept->Finish(); }};
        } catch (const EHeadlessConfig& e) {
            return {nullptr, e.Message(), {}};
        }
    }
#ifdef TAVISTEL_HAS_X11
    if (name == "x11") return OpenX11(std::move(commandLine), lookup);
#endif
    // A program built without X11 refuses "x11" here, with a list of names that matches the build.
    // An unset and an empty variable both go on to the platform's default.
    if (!name.empty())
        return {nullptr,
                "TAVISTEL_BACKEND: unknown backend \"" + name + "\" (known: " + kKnownBackends +
                    ")",
                {}};
#ifdef _WIN32
    return {std::make_unique<Win32Backend>(), {}, {}};
#elif defined(TAVISTEL_HAS_X11)
    return OpenX11(std::move(commandLine), lookup);
#else
    // The window-system backends plug in here as they are built.
    return {nullptr,
            "no window-system backend is built into this program; run it with "
            "TAVISTEL_BACKEND=headless",
            {}};
#endif
}

int RunOnChosenBackend(int argc, char** argv, const char* name,
                       const std::function<int(Backend&)>& program) {
    RawCommandLine commandLine;
    commandLine.Arguments.assign(argv, argv + argc);
    auto report = [name](const std::string& trouble) {
        std::fprintf(stderr, "%s: %s\n", name, trouble.c_str());
    };
    try {
        BackendChoice choice = SelectBackend(std::move(commandLine), ProcessEnvironment);
        if (!choice.Chosen) {
            report(choice.Error);
            return 2;
        }
        // Stands when the program throws. A failed Finish changes only a 0 into 4, so a run that
        // threw and also left its record unwritten still gives 3.
        int exitCode = 3;
        try {
            exitCode = program(*choice.Chosen);
        } catch (const std::exception& e) {
            report(e.what());
        }
        // Also after a failed run: its record shows how it came to fail.
        if (choice.Finish) {
            const std::vector<std::string> unwritten = choice.Finish();
            for (const std::string& line : unwritten) report(line);
            if (!unwritten.empty() && exitCode == 0) exitCode = 4;
        }
        // Cleaned up, the program ends by the signal that ended the run, as a program that
        // had not caught it would: what started it (XScreenSaver, a shell) sees an ordinary end.
        if (const int signal = choice.Chosen->EndingSignal()) {
            // Raising the signal ends the process without running destructors, so the backend is
            // destroyed and the output streams are flushed by hand first. The default action must
            // be back before the raise, or a handler still installed would take the signal.
            choice.Chosen.reset();
            std::fflush(nullptr);
            std::signal(signal, SIG_DFL);
            std::raise(signal);
        }
        return exitCode;
    } catch (const std::exception& e) {
        report(e.what());
        return 3;
    }
}

} // namespace tav
