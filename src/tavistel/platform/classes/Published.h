// Builders for the published declarations of a class, used in one table per class:
//
//   const TPropList& TWidget::PublishedProperties() const {
//       using P = TPublish<TWidget>;
//       static const TPropList list{TComponent::PublishedProperties(), {
//           P::String("Caption", &TWidget::caption_, &TWidget::SetCaption),
//           P::Integer("X", &TWidget::X, &TWidget::SetX),
//           P::Boolean("Visible", &TWidget::visible_, &TWidget::visible_).Default(true),
//       }};
//       return list;
//   }
//
// Read is a getter (a const member function, a field, or a callable taking const C&); Write is
// a setter (a member function, a field, or a callable taking C& and the value), or absent for
// a read-only property, which a stream never writes. Setters receive the value as their own
// parameter type, so a setter of a wider type than its getter sees the value uncut.
#pragma once

#include "tavistel/platform/classes/Component.h"
#include "tavistel/platform/classes/TypeInfo.h"

#include <functional>
#include <memory>
#include <type_traits>

namespace tav {

namespace published {

template <typename C, typename G>
using ValueOf = std::remove_cvref_t<std::invoke_result_t<const G&, const C&>>;

template <typename S, typename V>
struct SetterArg {
    using type = V;
};
template <typename C, typename A, typename V>
struct SetterArg<void (C::*)(A), V> {
    using type = std::remove_cvref_t<A>;
};
template <typename C, typename M, typename V>
requires std::is_object_v<M>
struct SetterArg<M C::*, V> {
    using type = M;
};

template <typename C, typename G>
decltype(auto) GetValue(const C& Instance, const G& Read) {
    return std::invoke(Read, Instance);
}

template <typename C, typename S, typename V>
void SetValue(C& Instance, const S& Write, V&& Value) {
    if constexpr (std::is_member_object_pointer_v<S>)
        std::invoke(Write, Instance) = std::forward<V>(Value);
    else
        std::invoke(Write, Instance, std::forward<V>(Value));
}

template <typename P>
auto* RawPointer(const P& Pointer) {
    if constexpr (std::is_pointer_v<P>)
        return Pointer;
    else
        return Pointer.get();
}

} // namespace published

template <typename C>
struct TPublish {
    using NoWrite = std::nullptr_t;

    template <typename G, typename S = NoWrite>
    static TPropInfo Integer(std::string_view Name, G Read, S Write = nullptr) {
        return Ordinal(TPropKind::Integer, Name, Read, Write, {});
    }
    template <typename G, typename S = NoWrite>
    static TPropInfo Boolean(std::string_view Name, G Read, S Write = nullptr) {
        return Ordinal(TPropKind::Boolean, Name, Read, Write, {});
    }
    // Names lists the values in order; the stream stores a value by its name.
    template <typename G, typename S>
    static TPropInfo Enumeration(std::string_view Name, G Read, S Write,
                                 std::span<const std::string_view> Names) {
        return Ordinal(TPropKind::Enumeration, Name, Read, Write, Names);
    }
    // A TSet property; Names lists the members in order.
    template <typename G, typename S>
    static TPropInfo SetOf(std::string_view Name, G Read, S Write,
                           std::span<const std::string_view> Names) {
        return Ordinal(TPropKind::Set, Name, Read, Write, Names);
    }
    // A colour: stored by its name (clRed) where it has one, otherwise as a number.
    template <typename G, typename S = NoWrite>
    static TPropInfo Color(std::string_view Name, G Read, S Write = nullptr) {
        return Ordinal(TPropKind::Color, Name, Read, Write, {});
    }

    template <typename G, typename S = NoWrite>
    static TPropInfo String(std::string_view Name, G Read, S Write = nullptr) {
        TStringAccess access;
        access.Get = [Read](const TPersistent& p) {
            return std::string(published::GetValue(Self(p), Read));
        };
        if constexpr (!std::is_null_pointer_v<S>)
            access.Set = [Write](TPersistent& p, const std::string& v) {
                published::SetValue(Self(p), Write, v);
            };
        return Make(TPropKind::String, Name, {}, std::move(access));
    }

    // A reference to a component (a pointer to a TComponent descendant), stored by name and
    // resolved once the whole form has been read.
    template <typename G, typename S>
    static TPropInfo Reference(std::string_view Name, G Read, S Write) {
        using T = std::remove_pointer_t<published::ValueOf<C, G>>;
        TComponentAccess access;
        access.Get = [Read](const TPersistent& p) -> TComponent* {
            return published::GetValue(Self(p), Read);
        };
        access.Set = [Write](TPersistent& p, TComponent* v) {
            T* typed = dynamic_cast<T*>(v);
            if (v && !typed) return false;
            published::SetValue(Self(p), Write, typed);
            return true;
        };
        return Make(TPropKind::Component, Name, {}, std::move(access));
    }

    // An event (a TEvent), stored as the name of the root's published method that handles it.
    template <typename G, typename S>
    static TPropInfo Event(std::string_view Name, G Read, S Write) {
        using E = published::ValueOf<C, G>;
        TEventAccess access;
        access.Type = typeid(E);
        access.Get = [Read](const TPersistent& p) {
            return published::GetValue(Self(p), Read).Method();
        };
        access.Set = [Write](TPersistent& p, const std::any& handler) {
            if (handler.has_value())
                published::SetValue(Self(p), Write, std::any_cast<const E&>(handler));
            else
                published::SetValue(Self(p), Write, E());
        };
        return Make(TPropKind::Event, Name, {}, std::move(access));
    }

    // A nested persistent object (a pointer or unique_ptr), stored as its own properties with
    // dotted names ("ThreeD.XDis") and filled in place when read.
    template <typename G>
    static TPropInfo Object(std::string_view Name, G Read) {
        TObjectAccess access;
        access.Get = [Read](const TPersistent& p) -> TPersistent* {
            return published::RawPointer(published::GetValue(Self(p), Read));
        };
        return Make(TPropKind::Object, Name, {}, std::move(access));
    }

    // A method of a root class that events may name.
    template <typename... Args>
    static TMethodInfo Method(std::string_view Name, void (C::*Code)(Args...)) {
        TMethodInfo info;
        info.Name = Name;
        info.Type = typeid(TEvent<Args...>);
        info.Bind = [Name, Code](TComponent& Root) -> std::any {
            C& self = static_cast<C&>(Root);
            return TEvent<Args...>(
                [&self, Code](Args... a) { (self.*Code)(std::forward<Args>(a)...); },
                TMethodName{&self, std::string(Name)});
        };
        return info;
    }

    // A field of a root class that points at the owned component of the same name.
    template <typename T>
    static TFieldInfo Field(std::string_view Name, T* C::*Member) {
        TFieldInfo info;
        info.Name = Name;
        info.Get = [Member](const TComponent& owner) -> TComponent* {
            return static_cast<const C&>(owner).*Member;
        };
        info.Set = [Member](TComponent& owner, TComponent* v) {
            T* typed = dynamic_cast<T*>(v);
            if (v && !typed) return false;
            static_cast<C&>(owner).*Member = typed;
            return true;
        };
        return info;
    }

private:
    static const C& Self(const TPersistent& p) { return static_cast<const C&>(p); }
    static C& Self(TPersistent& p) { return static_cast<C&>(p); }

    template <typename A>
    static TPropInfo Make(TPropKind Kind, std::string_view Name,
                          std::span<const std::string_view> Names, A&& Access) {
        TPropInfo info;
        info.Name = Name;
        info.Kind = Kind;
        info.ValueNames = Names;
        info.Access = std::forward<A>(Access);
        return info;
    }

    template <typename G, typename S>
    static TPropInfo Ordinal(TPropKind Kind, std::string_view Name, G Read, S Write,
                             std::span<const std::string_view> Names) {
        using V = published::ValueOf<C, G>;
        using A = typename published::SetterArg<S, V>::type;
        TOrdinalAccess access;
        access.Get = [Read, Kind](const TPersistent& p) {
            std::int64_t ordinal = ToOrdinal(V(published::GetValue(Self(p), Read)));
            return Kind == TPropKind::Color ? static_cast<std::int32_t>(ordinal) : ordinal;
        };
        if constexpr (!std::is_null_pointer_v<S>)
            access.Set = [Write](TPersistent& p, std::int64_t v) {
                published::SetValue(Self(p), Write, FromOrdinal<A>(v));
            };
        return Make(Kind, Name, Names, std::move(access));
    }
};

} // namespace tav
