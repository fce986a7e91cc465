// SIGTERM and SIGINT as something a wait can watch: the handler writes the signal's number
// into a pipe whose reading end joins the descriptors that the backend polls. The newest pipe of
// the process takes the signals; the one before, and the handlers before it, come back when it goes
// (pipes go in the reverse order of their making).
#pragma once

#include <csignal>

namespace tav {

class SignalPipe {
public:
    SignalPipe();
    ~SignalPipe();
    SignalPipe(const SignalPipe&) = delete;
    SignalPipe& operator=(const SignalPipe&) = delete;

    // Becomes readable when a signal came; -1 when no pipe could be made.
    int ReadEnd() const { return read_; }
    // The signal that came since the last call (the last, when several came); 0 for none.
    int Take();

private:
    int read_ = -1;
    int write_ = -1;
    int previousWrite_ = -1;
    struct sigaction previousTerm_ {};
    struct sigaction previousInt_ {};
};

} // namespace tav
