/*
 * Turns the TAVISTEL_BACKEND setting into a ready backend or a message for the user. An explicit
 * name is tried first; without one the build decides, Win32 before X11. A missing display or a bad
 * headless setting comes back as text beside a null backend, while other exceptions pass through
 * to the caller.
 */
#include "backends/Select.h"

#ifdef _WIN32
#include "backends/win32/Win32Backend.h"
#endif
#ifdef TAVISTEL_HAS_X11
#include "backends/x11/X11Backend.h"
#endif

namespace tav {

#ifdef TAVISTEL_HAS_X11
namespace {

// Shown in the unknown-backend message, so it must list the names that SelectBackend compares
// against.
constexpr const char* kKnownBackends = "headless, x11";

BackendChoice OpenX11(RawCommandLine commandLine, const EnvironmentLookup& lookup) {
    X11Options options;
    options.DisplayName = lookup("DISPLAY").value_or("");
    if (options.DisplayName.empty())
        return {nullptr, "no X display: DISPLAY is not set (TAVISTEL_BACKEND=headless runs "
                         "without one)"};
    options.CommandLine = std::move(commandLine);
    try {
        return {std::make_unique<X11Backend>(std::move(options)), {}};
    } catch (const EX11Unavailable& e) {
        return {nullptr, e.Message()};
    }
}

} // namespace
#else
constexpr const char* kKnownBackends = "headless";
#endif

BackendChoice SelectBackend(RawCommandLine commandLine, const EnvironmentLookup& lookup) {
    // An unset variable and an empty one both lead to the platform default. The comparisons below
    // are exact, so "Headless" ends up as an unknown backend.
    const std::string name = lookup("TAVISTEL_BACKEND").value_or("");
    if (name == "headless") {
        try {
            return {MakeHeadlessFromEnvironment(std::move(commandLine), lookup), {}};
        } catch (const EHeadlessConfig& e) {
            return {nullptr, e.Message()};
        }
    }
#ifdef TAVISTEL_HAS_X11
    if (name == "x11") return OpenX11(std::move(commandLine), lookup);
#endif
    if (!name.empty())
        return {nullptr, "TAVISTEL_BACKEND: unknown backend \"" + name +
                             "\" (known: " + kKnownBackends + ")"};
#ifdef _WIN32
    return {std::make_unique<Win32Backend>(), {}};
#elif defined(TAVISTEL_HAS_X11)
    return OpenX11(std::move(commandLine), lookup);
#else
    // The window-system backends plug in here as they are built.
    return {nullptr, "no window-system backend is built into this program; run it with "
                     "TAVISTEL_BACKEND=headless"};
#endif
}

} // namespace tav
