#include "host/Scrutil.h"

#include "tavistel/platform/seam/Backend.h"
#include "tavistel/platform/seam/Messages.h"

namespace tav {

std::int32_t Min(std::int32_t A, std::int32_t B) {
    return A < B ? A : B;
}

bool TickReached(DWORD Now, DWORD T) {
    return static_cast<std::int32_t>(Now - T) >= 0;
}

bool PumpMessage(Backend& System) {
    TMsg msg;
    if (!System.PeekMsg(msg, PeekMode::NoRemove)) return false;
    if (msg.message == WM_QUIT) return true;
    System.PeekMsg(msg, PeekMode::Remove);
    if (msg.message == WM_QUIT) {
        // It arrived between the two looks (a signal on Linux): it stays for the loops.
        System.PostQuit(static_cast<int>(msg.wParam));
        return true;
    }
    System.TranslateMsg(msg);
    System.DispatchMsg(msg);
    return false;
}

namespace {

// Sleeps until a message arrives or the step's next due time.
void WaitForWork(Backend& System, const TDueEvent& NextDue) {
    if (!NextDue) return;
    TMsg msg;
    if (System.PeekMsg(msg, PeekMode::NoRemove)) return;
    const std::optional<DWORD> due = NextDue();
    if (!due) {
        System.WaitMsg(std::nullopt);
        return;
    }
    const auto remaining = static_cast<std::int32_t>(*due - System.GetTickCount());
    if (remaining > 0) System.WaitMsg(static_cast<std::uint32_t>(remaining));
}

} // namespace

void RunUntilQuit(Backend& System, const TStepEvent& Step, const TDueEvent& NextDue) {
    bool done = false;
    do {
        done = PumpMessage(System);
        if (Step) Step(done);
        if (!done) WaitForWork(System, NextDue);
    } while (!done);
}

} // namespace tav
