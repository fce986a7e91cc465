/*
 * Keeps timers in an unsorted vector, each known by its window and id together. Callers pass in
 * the time, as no clock is read here. A due timer stays due until Rearm, Set or a kill touches it.
 */
#include "tavistel/platform/seam/TimerList.h"

#include "tavistel/platform/seam/Messages.h"

#include <algorithm>
#include <utility>

namespace tav {

UINT_PTR TimerList::Set(HWND window, UINT_PTR id, std::uint32_t periodMs, TimerProc callback,
                        std::uint64_t nowUs) {
    // Widened before multiplying, since a period above 4,294,967 ms overflows 32 bits in
    // microseconds.
    const std::uint64_t periodUs = std::uint64_t{std::max(periodMs, USER_TIMER_MINIMUM)} * 1000;
    // Window 0 with an id that is not running ignores that id and takes the next counter value
    // that is neither 0 nor in use.
    if (window == 0 && FindMutable(0, id) == nullptr) {
        while (FindMutable(0, nextThreadId_) != nullptr || nextThreadId_ == 0) ++nextThreadId_;
        id = nextThreadId_++;
    }
    Timer* timer = FindMutable(window, id);
    if (timer == nullptr) {
        timers_.push_back(Timer{window, id, 0, 0, 0, {}});
        timer = &timers_.back();
    }
    timer->PeriodUs = periodUs;
    timer->DueUs = nowUs + periodUs;
    // A restart takes a new number and so loses ties to timers set earlier.
    timer->Order = nextOrder_++;
    timer->Callback = std::move(callback);
    return id;
}

bool TimerList::Kill(HWND window, UINT_PTR id) {
    return std::erase_if(timers_,
                         [&](const Timer& t) { return t.Window == window && t.Id == id; }) > 0;
}

void TimerList::KillAllOf(HWND window) {
    std::erase_if(timers_, [&](const Timer& t) { return t.Window == window; });
}

const Timer* TimerList::Find(HWND window, UINT_PTR id) const {
    auto it = std::find_if(timers_.begin(), timers_.end(),
                           [&](const Timer& t) { return t.Window == window && t.Id == id; });
    // Points into the vector, so a later Set or Kill can invalidate it.
    return it == timers_.end() ? nullptr : &*it;
}

Timer* TimerList::FindMutable(HWND window, UINT_PTR id) {
    return const_cast<Timer*>(std::as_const(*this).Find(window, id));
}

const Timer* TimerList::FirstDue(std::uint64_t nowUs) const {
    const Timer* first = nullptr;
    for (const Timer& t : timers_) {
        if (t.DueUs > nowUs) continue;
        if (first == nullptr || t.DueUs < first->DueUs ||
            (t.DueUs == first->DueUs && t.Order < first->Order))
            first = &t;
    }
    return first;
}

std::optional<std::uint64_t> TimerList::NextDeadline() const {
    std::optional<std::uint64_t> next;
    for (const Timer& t : timers_)
        if (!next || t.DueUs < *next) next = t.DueUs;
    return next;
}

void TimerList::Rearm(HWND window, UINT_PTR id, std::uint64_t nowUs) {
    // Counts from now, so missed periods are dropped: a 50 ms timer due at 100 and taken at 180 is
    // next due at 230.
    if (Timer* timer = FindMutable(window, id)) timer->DueUs = nowUs + timer->PeriodUs;
}

} // namespace tav
