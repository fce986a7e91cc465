// Events: a handler that a component calls, either a published method of some object (which a
// form stream stores by name and binds again when it is read) or any callable set in code.
#pragma once

#include "tavistel/platform/classes/Object.h"

#include <functional>
#include <string>
#include <type_traits>

namespace tav {

// The part of a handler that a form stream stores: whose method it is and its name. Empty for
// a handler set in code from a plain callable.
struct TMethodName {
    const TObject* Data = nullptr;
    std::string Name;
};

template <typename... Args>
class TEvent {
public:
    using TCode = std::function<void(Args...)>;

    TEvent() = default;
    // Any callable that takes the event's arguments.
    template <typename F>
    requires(std::is_invocable_v<F&, Args...> && !std::is_same_v<std::decay_t<F>, TEvent>)
        TEvent(F Code)
        : code_(std::move(Code)) {}
    TEvent(TCode Code, TMethodName Method) : code_(std::move(Code)), method_(std::move(Method)) {}

    explicit operator bool() const noexcept { return static_cast<bool>(code_); }
    // Calling an unassigned event does nothing, as the platform's components check first.
    void operator()(Args... args) const {
        if (code_) code_(std::forward<Args>(args)...);
    }
    const TMethodName& Method() const { return method_; }

private:
    TCode code_;
    TMethodName method_;
};

using TNotifyEvent = TEvent<TObject*>;

} // namespace tav
