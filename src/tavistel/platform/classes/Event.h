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
    // The object whose method it is.
    const TObject* Data = nullptr;
    // The method's name, as the stored form names it.
    std::string Name;
};

template <typename... Args>
// A handler of an event: empty, or code that takes the event's arguments. Components call it;
// calling an empty one does nothing.
class TEvent {
public:
    // The callable that the handler runs.
    using TCode = std::function<void(Args...)>;

    TEvent() = default;
    // Any callable that takes the event's arguments.
    template <typename F>
    requires(std::is_invocable_v<F&, Args...> && !std::is_same_v<std::decay_t<F>, TEvent>)
        TEvent(F Code)
        : code_(std::move(Code)) {}
    // The code of a published method, with the name that a stored form keeps for it.
    TEvent(TCode Code, TMethodName Method) : code_(std::move(Code)), method_(std::move(Method)) {}

    // Whether a handler is set.
    explicit operator bool() const noexcept { return static_cast<bool>(code_); }
    // Calling an unassigned event does nothing, as the platform's components check first.
    void operator()(Args... args) const {
        if (code_) code_(std::forward<Args>(args)...);
    }
    // Whose method and which, for a handler bound by name; empty for code set in a program.
    const TMethodName& Method() const { return method_; }

private:
    TCode code_;
    TMethodName method_;
};

// An event that only tells who sent it.
using TNotifyEvent = TEvent<TObject*>;

} // namespace tav
