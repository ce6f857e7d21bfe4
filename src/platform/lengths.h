#pragma once
// Lengths with their unit in the type: twips (the template files' unit), millimetres (the
// print units) and micrometres, thousandths of a millimetre (the sizes of printer forms). A
// length is made from a number explicitly, read back with value(), and turned into another unit
// only through ToTwips / ToMillimetres / ToMicrometres, so a twips value handed where millimetres
// are expected does not compile. Everything is constexpr and as cheap as the number.
// (No <concepts> or <compare> here: moc reads this header and cannot parse them.)
#include <type_traits>

namespace rz {

// 56.7 twips per millimetre everywhere (not 1440/25.4).
inline constexpr double TwipsPerMm = 56.7;

template <class Unit, class Rep = double>
class Length {
    static_assert(std::is_floating_point_v<Rep>);

public:
    using Number = Rep;

    constexpr Length() = default;
    constexpr explicit Length(Rep value) : value_(value) {}
    // A length kept in a narrower number (an offset stored as a single) widens without loss.
    template <class Narrow, std::enable_if_t<(sizeof(Narrow) < sizeof(Rep)), int> = 0>
    constexpr Length(Length<Unit, Narrow> narrow) : value_(narrow.value())
    {
    }

    constexpr Rep value() const { return value_; }

    constexpr Length operator-() const { return Length(-value_); }
    constexpr Length &operator+=(Length o)
    {
        value_ += o.value_;
        return *this;
    }
    constexpr Length &operator-=(Length o)
    {
        value_ -= o.value_;
        return *this;
    }
    friend constexpr Length operator+(Length a, Length b) { return Length(a.value_ + b.value_); }
    friend constexpr Length operator-(Length a, Length b) { return Length(a.value_ - b.value_); }
    friend constexpr Length operator*(Length a, Rep k) { return Length(a.value_ * k); }
    friend constexpr Length operator*(Rep k, Length a) { return Length(k * a.value_); }
    friend constexpr Length operator/(Length a, Rep k) { return Length(a.value_ / k); }
    // How many times one length goes into another: a plain number.
    friend constexpr Rep operator/(Length a, Length b) { return a.value_ / b.value_; }
    friend constexpr bool operator==(Length a, Length b) { return a.value_ == b.value_; }
    friend constexpr bool operator!=(Length a, Length b) { return a.value_ != b.value_; }
    friend constexpr bool operator<(Length a, Length b) { return a.value_ < b.value_; }
    friend constexpr bool operator<=(Length a, Length b) { return a.value_ <= b.value_; }
    friend constexpr bool operator>(Length a, Length b) { return a.value_ > b.value_; }
    friend constexpr bool operator>=(Length a, Length b) { return a.value_ >= b.value_; }

private:
    Rep value_ = 0;
};

struct TwipsUnit;
struct MillimetreUnit;
struct MicrometreUnit;

using Twips = Length<TwipsUnit>;
using Millimetres = Length<MillimetreUnit>;
using Micrometres = Length<MicrometreUnit>;
// Print offsets are kept and stored as singles; their rounding is part of where things print.
using SingleMillimetres = Length<MillimetreUnit, float>;

constexpr Twips ToTwips(Millimetres mm) { return Twips(mm.value() * TwipsPerMm); }
constexpr Millimetres ToMillimetres(Twips twips) { return Millimetres(twips.value() / TwipsPerMm); }
// Twips straight to micrometres, multiplied before divided: a form's size must come out the same
// every time, to compare exactly with the forms a printer has.
constexpr Micrometres ToMicrometres(Twips twips) { return Micrometres(twips.value() * 1000.0 / TwipsPerMm); }
constexpr Millimetres ToMillimetres(Micrometres micrometres) { return Millimetres(micrometres.value() / 1000.0); }
// Rounded to the nearest single, as a position the printer keeps.
constexpr SingleMillimetres ToSingle(Millimetres mm) { return SingleMillimetres(static_cast<float>(mm.value())); }

// A width and height, or a point, in one unit.
template <class L>
struct LengthSize {
    L width, height;
};
template <class L>
struct LengthPoint {
    L x, y;
};

using TwipsSize = LengthSize<Twips>;
using TwipsPoint = LengthPoint<Twips>;

} // namespace rz
