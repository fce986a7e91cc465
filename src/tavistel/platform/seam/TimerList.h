// Window and thread timers as deadlines on a microsecond clock: what SetTimer and KillTimer
// keep, which timer is due first, and when a timer is due again after its WM_TIMER was taken.
#pragma once

#include "tavistel/platform/seam/Types.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tav {

struct Timer {
    HWND Window = 0;
    UINT_PTR Id = 0;
    std::uint64_t PeriodUs = 0;
    std::uint64_t DueUs = 0;
    std::uint64_t Order = 0; // ties between equal deadlines go to the timer set first
    TimerProc Callback;
};

class TimerList {
public:
    // Starts or restarts (window, id) with its first deadline one period from `nowUs`. For
    // window 0 with an id that is not running, a fresh id is chosen. Returns the id.
    UINT_PTR Set(HWND window, UINT_PTR id, std::uint32_t periodMs, TimerProc callback,
                 std::uint64_t nowUs);
    bool Kill(HWND window, UINT_PTR id);
    void KillAllOf(HWND window);

    const Timer* Find(HWND window, UINT_PTR id) const;
    // The due timer with the earliest deadline; nullptr when none is due at `nowUs`.
    const Timer* FirstDue(std::uint64_t nowUs) const;
    std::optional<std::uint64_t> NextDeadline() const;
    // Its WM_TIMER was taken: the next deadline is one period from `nowUs`.
    void Rearm(HWND window, UINT_PTR id, std::uint64_t nowUs);

private:
    Timer* FindMutable(HWND window, UINT_PTR id);

    std::vector<Timer> timers_;
    std::uint64_t nextOrder_ = 0;
    UINT_PTR nextThreadId_ = 1;
};

} // namespace tav
