#include "backends/Select.h"

namespace tav {

BackendChoice SelectBackend(RawCommandLine commandLine, const EnvironmentLookup& lookup) {
    const std::string name = lookup("TAVISTEL_BACKEND").value_or("");
    if (name == "headless") {
        try {
            return {MakeHeadlessFromEnvironment(std::move(commandLine), lookup), {}};
        } catch (const EHeadlessConfig& e) {
            return {nullptr, e.Message()};
        }
    }
    if (!name.empty())
        return {nullptr, "TAVISTEL_BACKEND: unknown backend \"" + name + "\" (known: headless)"};
    // The window-system backends plug in here as they are built.
    return {nullptr, "no window-system backend is built into this program; run it with "
                     "TAVISTEL_BACKEND=headless"};
}

} // namespace tav
