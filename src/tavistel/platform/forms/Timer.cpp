#include "tavistel/platform/forms/Timer.h"

#include "tavistel/platform/classes/Published.h"
#include "tavistel/platform/forms/Application.h"
#include "tavistel/platform/forms/FormsErrors.h"
#include "tavistel/platform/seam/Backend.h"

namespace tav {

namespace {

Backend& System() {
    if (!Application) throw EInvalidOperation("A timer needs an application object");
    return Application->System();
}

} // namespace

TTimer::~TTimer() {
    if (id_ != 0 && Application) Application->System().KillTimer(0, id_);
}

const TPropList& TTimer::PublishedProperties() const {
    using P = TPublish<TTimer>;
    static const TPropList list{
        TComponent::PublishedProperties(),
        {
            P::Boolean("Enabled", &TTimer::Enabled, &TTimer::SetEnabled).Default(true),
            P::Integer("Interval", &TTimer::Interval, &TTimer::SetInterval).Default(1000),
            P::Event("OnTimer", &TTimer::OnTimer, &TTimer::SetOnTimer),
        }};
    return list;
}

void TTimer::SetEnabled(bool Value) {
    if (Value == enabled_) return;
    enabled_ = Value;
    UpdateTimer();
}

void TTimer::SetInterval(std::uint32_t Value) {
    if (Value == interval_) return;
    interval_ = Value;
    UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent Value) {
    onTimer_ = std::move(Value);
    UpdateTimer();
}

void TTimer::UpdateTimer() {
    if (id_ != 0) {
        System().KillTimer(0, id_);
        id_ = 0;
    }
    if (!enabled_ || interval_ == 0 || !onTimer_ ||
        ComponentState().Contains(TComponentStateItem::csDesigning))
        return;
    id_ = System().SetTimer(0, 0, interval_, [this](HWND, UINT, UINT_PTR, DWORD) { Timer(); });
}

void TTimer::Timer() {
    if (enabled_) onTimer_(this);
}

} // namespace tav
