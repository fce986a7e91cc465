// TTimer: a component that fires OnTimer every Interval milliseconds while it is enabled and
// has a handler. It runs on the seam's timers with a callback, so its ticks arrive wherever
// messages are dispatched: the application's loop or a loop of the program's own. An interval
// of 0 gives no ticks.
#pragma once

#include "tavistel/platform/classes/Component.h"
#include "tavistel/platform/classes/Event.h"
#include "tavistel/platform/seam/Types.h"

#include <cstdint>

namespace tav {

class TTimer : public TComponent {
public:
    // An enabled timer of 1000 ms owned by AOwner; it ticks once it has a handler.
    explicit TTimer(TComponent* AOwner) : TComponent(AOwner) {}
    ~TTimer() override;

    std::string_view ClassName() const override { return "TTimer"; }
    const TPropList& PublishedProperties() const override;

    // Whether the timer ticks; true by default.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool Value);
    // The milliseconds between ticks; 1000 by default, 0 for none.
    std::uint32_t Interval() const { return interval_; }
    // A new interval starts the count again.
    void SetInterval(std::uint32_t Value);
    // The handler of every tick.
    const TNotifyEvent& OnTimer() const { return onTimer_; }
    void SetOnTimer(TNotifyEvent Value);

protected:
    // One tick: fires OnTimer.
    virtual void Timer();

private:
    void UpdateTimer();

    bool enabled_ = true;
    std::uint32_t interval_ = 1000;
    TNotifyEvent onTimer_;
    UINT_PTR id_ = 0; // the running seam timer, 0 when none runs
};

} // namespace tav
