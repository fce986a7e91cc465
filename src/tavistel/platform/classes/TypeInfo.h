// Descriptors of what a class publishes: its properties (in stream order), the methods that a
// root component offers to events by name, and the fields that a root fills with the
// components it owns by name. Classes declare them with the builders of Published.h.
#pragma once

#include "tavistel/platform/classes/Event.h"
#include "tavistel/platform/classes/Identifiers.h"
#include "tavistel/platform/classes/Persistent.h"
#include "tavistel/platform/classes/Set.h"

#include <any>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <variant>
#include <vector>

namespace tav {

class TComponent;

enum class TPropKind {
    Integer,
    Boolean,
    String,
    Enumeration,
    Set,
    Color,
    Component,
    Event,
    Object
};

// Integer, Boolean, enumeration, set and colour values travel as one ordinal: the number, 0 or
// 1, the value's index, the set's bits, the colour as a signed 32-bit number.
template <typename V>
constexpr std::int64_t ToOrdinal(const V& Value) {
    if constexpr (IsSetType<V>)
        return Value.Bits();
    else if constexpr (std::is_same_v<V, bool>)
        return Value ? 1 : 0;
    else
        return static_cast<std::int64_t>(Value);
}

template <typename V>
constexpr V FromOrdinal(std::int64_t Ordinal) {
    if constexpr (IsSetType<V>)
        return V::FromBits(static_cast<std::uint32_t>(Ordinal));
    else if constexpr (std::is_same_v<V, bool>)
        return Ordinal != 0;
    else
        return static_cast<V>(Ordinal);
}

struct TOrdinalAccess {
    std::function<std::int64_t(const TPersistent&)> Get;
    std::function<void(TPersistent&, std::int64_t)> Set;
};

struct TStringAccess {
    std::function<std::string(const TPersistent&)> Get;
    std::function<void(TPersistent&, const std::string&)> Set;
};

struct TComponentAccess {
    std::function<TComponent*(const TPersistent&)> Get;
    // False, and nothing set, when the component is not of the property's class.
    std::function<bool(TPersistent&, TComponent*)> Set;
};

struct TEventAccess {
    std::type_index Type = typeid(void); // the TEvent type of the property
    std::function<TMethodName(const TPersistent&)> Get;
    // Takes a TEvent of that type, or nothing to unassign the event.
    std::function<void(TPersistent&, const std::any&)> Set;
};

// A nested persistent object: the stream fills in the object that the getter returns.
struct TObjectAccess {
    std::function<TPersistent*(const TPersistent&)> Get;
};

struct TPropInfo {
    std::string_view Name;
    TPropKind Kind = TPropKind::Integer;
    std::span<const std::string_view> ValueNames; // enumeration values or set members
    std::optional<std::int64_t> DefaultValue;     // ordinal kinds only
    std::function<bool(const TPersistent&)> StoredRule;
    std::variant<TOrdinalAccess, TStringAccess, TComponentAccess, TEventAccess, TObjectAccess>
        Access;

    // A value equal to the default is left out of the stream.
    template <typename V>
    TPropInfo Default(const V& Value) && {
        std::int64_t ordinal = ToOrdinal(Value);
        DefaultValue = Kind == TPropKind::Color ? static_cast<std::int32_t>(ordinal) : ordinal;
        return std::move(*this);
    }
    TPropInfo Stored(bool Value) && {
        StoredRule = [Value](const TPersistent&) { return Value; };
        return std::move(*this);
    }

    // Rule decides per object, as a const member function of the class.
    template <typename C>
    TPropInfo Stored(bool (C::*Rule)() const) && {
        StoredRule = [Rule](const TPersistent& p) { return (static_cast<const C&>(p).*Rule)(); };
        return std::move(*this);
    }

    bool IsStored(const TPersistent& Instance) const { return !StoredRule || StoredRule(Instance); }
    // Whether a stream can set the property; nested objects are filled in place.
    bool Writable() const;
};

struct TMethodInfo {
    std::string_view Name;
    std::type_index Type = typeid(void); // the TEvent type that the method fits
    // Makes a handler (a TEvent of Type) that calls the method on Root.
    std::function<std::any(TComponent& Root)> Bind;
};

struct TFieldInfo {
    std::string_view Name;
    std::function<TComponent*(const TComponent& Owner)> Get;
    // False, and nothing set, when the component is not of the field's class.
    std::function<bool(TComponent& Owner, TComponent* Value)> Set;
};

// A class's list follows its base class's list.
template <typename Info>
class TInfoList {
public:
    TInfoList() = default;
    TInfoList(std::initializer_list<Info> Own) : items_(Own) {}
    TInfoList(const TInfoList& Base, std::initializer_list<Info> Own) : items_(Base.items_) {
        items_.insert(items_.end(), Own);
    }

    const Info* Find(std::string_view Name) const {
        for (const Info& info : items_)
            if (SameText(info.Name, Name)) return &info;
        return nullptr;
    }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    std::size_t size() const { return items_.size(); }

private:
    std::vector<Info> items_;
};

class TPropList : public TInfoList<TPropInfo> {
public:
    using TInfoList::TInfoList;
};

class TMethodList : public TInfoList<TMethodInfo> {
public:
    using TInfoList::TInfoList;
};

class TFieldList : public TInfoList<TFieldInfo> {
public:
    using TInfoList::TInfoList;
};

} // namespace tav
