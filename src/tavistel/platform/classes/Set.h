// TSet: a set of the values of a small enumeration (at most 32 members), one bit per member,
// as the platform stores its set types.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <type_traits>

namespace tav {

template <typename E>
class TSet {
    static_assert(std::is_enum_v<E>);

public:
    constexpr TSet() = default;
    // A set of these members.
    constexpr TSet(std::initializer_list<E> Members) {
        for (E m : Members) Include(m);
    }
    // The set whose member bits (bit n for member n) are Bits.
    static constexpr TSet FromBits(std::uint32_t Bits) {
        TSet s;
        s.bits_ = Bits;
        return s;
    }

    // The member bits: bit n for member n.
    constexpr std::uint32_t Bits() const { return bits_; }
    // Whether the set has no member.
    constexpr bool Empty() const { return bits_ == 0; }
    // Whether Member is in the set.
    constexpr bool Contains(E Member) const { return (bits_ & Bit(Member)) != 0; }
    // Adds Member.
    constexpr TSet& Include(E Member) {
        bits_ |= Bit(Member);
        return *this;
    }
    // Takes Member out.
    constexpr TSet& Exclude(E Member) {
        bits_ &= ~Bit(Member);
        return *this;
    }
    // Sets with the same members are equal.
    constexpr bool operator==(const TSet&) const = default;

private:
    static constexpr std::uint32_t Bit(E Member) {
        return std::uint32_t{1} << static_cast<unsigned>(Member);
    }
    std::uint32_t bits_ = 0;
};

template <typename T>
// Whether T is a TSet.
inline constexpr bool IsSetType = false;
template <typename E>
// Every TSet is.
inline constexpr bool IsSetType<TSet<E>> = true;

} // namespace tav
