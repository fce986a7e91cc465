// An entry point of a system library, as the seam hands it out. On Windows it is the address
// that GetProcAddress gave, called with the system's API calling convention; elsewhere, and
// in tests, it is a C++ function that stands in for the library. The caller names the
// signature it expects when it calls, as a Windows program casts the address it got.
#pragma once

#include "tavistel/platform/seam/Types.h"

#include <any>
#include <cstdint>
#include <functional>
#include <utility>

#if defined(_WIN32) && defined(__i386__)
#define TAV_WINAPI __stdcall
#else
#define TAV_WINAPI
#endif

namespace tav {

class EntryPoint {
public:
    EntryPoint() = default;

    // A native address; 0 gives an entry point that does not exist.
    static EntryPoint FromAddress(std::uintptr_t address) {
        EntryPoint entry;
        entry.address_ = address;
        return entry;
    }
    // A C++ stand-in with exactly the signature `Signature`.
    template <typename Signature>
    static EntryPoint FromFunction(std::function<Signature> function) {
        EntryPoint entry;
        if (function) entry.function_ = std::move(function);
        return entry;
    }

    explicit operator bool() const { return address_ != 0 || function_.has_value(); }

    // Calls the entry point as `Signature`. A stand-in of another signature throws
    // std::bad_any_cast; calling an entry point that does not exist throws std::bad_function_call.
    template <typename Signature, typename... Args>
    auto Call(Args&&... args) const {
        return Invoker<Signature>::Call(*this, std::forward<Args>(args)...);
    }

private:
    template <typename Signature>
    struct Invoker;
    template <typename R, typename... A>
    struct Invoker<R(A...)> {
        static R Call(const EntryPoint& entry, A... args) {
            if (entry.address_ != 0) {
                using Native = R(TAV_WINAPI*)(A...);
                return reinterpret_cast<Native>(entry.address_)(args...);
            }
            if (!entry.function_.has_value()) throw std::bad_function_call();
            return std::any_cast<const std::function<R(A...)>&>(entry.function_)(args...);
        }
    };

    std::uintptr_t address_ = 0;
    std::any function_;
};

} // namespace tav
