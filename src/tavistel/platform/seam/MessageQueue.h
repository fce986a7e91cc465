// The thread's message queue as every backend but Win32 keeps it: posted messages, the quit
// flag and hardware input, handed out in that order of priority, and the keyboard state as
// of the last input message taken. WM_PAINT and WM_TIMER are made on demand by the caller.
#pragma once

#include "tavistel/platform/seam/Types.h"

#include <array>
#include <deque>
#include <optional>

namespace tav {

class MessageQueue {
public:
    void Post(const TMsg& msg) { posted_.push_back(msg); }
    void PostInput(const TMsg& msg) { input_.push_back(msg); }
    // Raises the quit flag; a second call only replaces the exit code.
    void SetQuit(int exitCode);

    // The head of the queue without paint and timers: a posted message, then WM_QUIT while
    // the flag is up, then input. `remove` takes it out (and lowers the quit flag).
    std::optional<TMsg> Head(bool remove);
    bool Empty() const { return posted_.empty() && !quit_ && input_.empty(); }

    // Drops the messages of a window that no longer exists.
    void Forget(HWND window);

    // Bit 15: held; bit 0: toggled by every press (as Caps Lock is).
    std::int16_t KeyState(UINT virtualKey) const;

private:
    void Track(const TMsg& taken);

    std::deque<TMsg> posted_;
    std::deque<TMsg> input_;
    bool quit_ = false;
    int exitCode_ = 0;
    std::array<std::uint8_t, 256> keys_{};
};

} // namespace tav
