/*
 * Runs a tool's program inside a shared frame: signal settings first, then the two informational
 * options, then the call itself, whose exceptions become a message and an exit status.
 */
#include "tools/common/ToolMain.h"

#include "tavistel/platform/classes/Exceptions.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <exception>
#include <new>

namespace tav::tools {

int RunTool(const TToolInfo& Tool, int argc, char** argv,
            const std::function<int(const std::vector<std::string>&)>& Program) {
#ifdef SIGXFSZ
    // Ignored, the signal gives way to a write failing with EFBIG, so the stack unwinds and
    // destructors run.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
#ifdef SIGPIPE
    // A reader of a pipe that leaves early makes the write fail with EPIPE, which is reported.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    // With argc 0 the range is empty instead of starting past its end.
    const std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
    if (std::find(args.begin(), args.end(), "--help") != args.end()) {
        std::fputs(Tool.Usage, stdout);
        return 0;
    }
    // Counts only when alone: "--version x" goes on to Program.
    if (args.size() == 1 && args[0] == "--version") {
        std::printf("%s %s\n", Tool.Name, TAVISTEL_VERSION);
        return 0;
    }
    try {
        return Program(args);
    } catch (const EUsage& e) {
        if (!e.What.empty()) std::fprintf(stderr, "%s: %s\n", Tool.Name, e.What.c_str());
        std::fputs(Tool.Usage, stderr);
        return 2;
    } catch (const EFileError& e) {
        std::fprintf(stderr, "%s: %s: %s\n", Tool.Name, e.File.c_str(), e.What.c_str());
    } catch (const std::bad_alloc&) {
        // Caught before std::exception, its base, which would otherwise take it.
        std::fprintf(stderr, "%s: out of memory\n", Tool.Name);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", Tool.Name, e.what());
    }
    return 1;
}

} // namespace tav::tools
