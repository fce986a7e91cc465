/*
 * Starts one Xvfb process for the whole test program and hands out its display name. The first
 * call of TestDisplay constructs the server object, which forks, waits until the server reports
 * its display number through a pipe, and sets DISPLAY. Later calls reuse the result, a failure
 * included, so a failed start is not tried again. The object's destructor stops the process at
 * program exit.
 */
#include "tests/backends/x11/XvfbServer.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tav {

namespace {

// Applies to each wait for a byte, not to the whole start.
constexpr int kStartTimeoutMs = 20000;

class XvfbServer {
public:
    XvfbServer() {
        int ends[2];
        if (pipe(ends) != 0) {
            error_ = "cannot make a pipe for Xvfb";
            return;
        }
        // Xvfb writes the display number it found free into the pipe once it is ready.
        const std::string fd = std::to_string(ends[1]);
        const char* argv[] = {"Xvfb",        "-displayfd", fd.c_str(), "-screen",  "0",
                              "1024x768x24", "-nolisten",  "tcp",      "-noreset", nullptr};
        int failed[2]; // closes unread when Xvfb starts, carries errno when it does not
        // Close-on-exec makes a successful exec close the write end, so the parent reads end of
        // file. The first pipe lacks the flag because Xvfb must inherit its write end.
        if (pipe2(failed, O_CLOEXEC) != 0) {
            error_ = "cannot make a pipe for Xvfb";
            return;
        }
        const pid_t parent = getpid();
        pid_ = fork();
        if (pid_ == 0) {
            // The server goes with the test program, even one that crashed.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            // The parent may have died before prctl took effect, and then no signal would come.
            if (getppid() != parent) _exit(1);
            execvp("Xvfb", const_cast<char* const*>(argv));
            const int error = errno;
            [[maybe_unused]] const ssize_t written = write(failed[1], &error, sizeof error);
            _exit(127);
        }
        // While the parent held these write ends, its reads could not see end of file.
        close(ends[1]);
        close(failed[1]);
        int execError = 0;
        const bool notStarted =
            pid_ < 0 || read(failed[0], &execError, sizeof execError) == sizeof execError;
        close(failed[0]);
        if (notStarted) {
            close(ends[0]);
            if (pid_ > 0) waitpid(pid_, nullptr, 0);
            // Keeps the destructor from signalling a process that is already reaped or never
            // existed.
            pid_ = 0;
            error_ = execError == ENOENT ? "Xvfb is not installed" : "Xvfb did not start";
            return;
        }
        std::string number;
        pollfd readable{ends[0], POLLIN, 0};
        char c = 0;
        while (poll(&readable, 1, kStartTimeoutMs) > 0 && read(ends[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(ends[0]);
        if (number.empty()) {
            error_ = "Xvfb did not report a display within the time-out";
            return;
        }
        // A reported "99" becomes ":99".
        display_ = ":" + number;
        setenv("DISPLAY", display_.c_str(), 1);
    }

    ~XvfbServer() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }

    const std::string& Display() const { return display_; }
    const std::string& Error() const { return error_; }

private:
    pid_t pid_ = 0;
    std::string display_;
    std::string error_;
};

} // namespace

std::string TestDisplay(std::string* why) {
    // Initialised once, on the first call.
    static const XvfbServer server;
    if (why != nullptr) *why = server.Error();
    return server.Display();
}

void SkipWithoutDisplay() {
    std::string why;
    if (TestDisplay(&why).empty()) GTEST_SKIP() << "no X server for this test: " << why;
}

} // namespace tav
