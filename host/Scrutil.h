// The run mode's small helpers: Min, and the loop that drives the banner animation. The loop
// handles at most one queued message per pass and then calls its step; when nothing is queued
// and the step has nothing due yet, it waits for the next message or the due time instead of
// polling.
#pragma once

#include "tavistel/platform/seam/Types.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace tav {

class Backend;

std::int32_t Min(std::int32_t A, std::int32_t B);

// Looks at the head of the queue: false when it is empty; true, leaving it there, when it is
// WM_QUIT; otherwise takes the message, translates and dispatches it, and gives false.
bool PumpMessage(Backend& System);

// The step of the loop, told whether the quit message has arrived.
using TStepEvent = std::function<void(bool& Done)>;
// When the step next has work: a tick count, or nullopt when only a message can give it any.
using TDueEvent = std::function<std::optional<DWORD>()>;

// Repeats: Done := PumpMessage; Step(Done); until Done. Between passes with nothing queued it
// waits until NextDue is reached (at once when NextDue is not set).
void RunUntilQuit(Backend& System, const TStepEvent& Step, const TDueEvent& NextDue = {});

// The tick count T is reached at Now when (Now - T), as a signed 32-bit number, is 0 or more;
// that holds across the counter's wrap.
bool TickReached(DWORD Now, DWORD T);

} // namespace tav
