#pragma once

// A set of the members of a small enumeration, one bit per member value, held in an integer of
// the width the stored or streamed form gives it.

#include <cstdint>
#include <initializer_list>

template <class TEnum, class TBits = uint32_t> class TQvEnumSet
{
public:
    constexpr TQvEnumSet() = default;
    constexpr TQvEnumSet(std::initializer_list<TEnum> members)
    {
        for (TEnum m : members)
            FBits |= Bit(m);
    }
    static constexpr TQvEnumSet FromBits(TBits bits)
    {
        TQvEnumSet s;
        s.FBits = bits;
        return s;
    }

    constexpr TBits Bits() const { return FBits; }
    constexpr bool Contains(TEnum m) const { return (FBits & Bit(m)) != 0; }
    constexpr bool IsEmpty() const { return FBits == 0; }
    constexpr void Include(TEnum m) { FBits |= Bit(m); }
    constexpr void Exclude(TEnum m) { FBits &= TBits(~Bit(m)); }
    constexpr bool operator==(const TQvEnumSet&) const = default;

private:
    static constexpr TBits Bit(TEnum m) { return TBits(TBits(1) << unsigned(m)); }
    TBits FBits = 0;
};
