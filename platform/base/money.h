#pragma once
// Exact fixed-point amounts and quantities: a 64-bit integer in units of 1/10000.
// Every amount, price, rate and quantity of the program goes through this type;
// binary floating point is used only where a computation explicitly asks for it.

#include <QString>
#include <compare>
#include <cstdint>
#include <optional>

namespace gc {

class Money {
public:
    static constexpr int Decimals = 4;
    static constexpr std::int64_t Scale = 10000;

    constexpr Money() = default;

    // Raw value in units of 1/10000.
    static constexpr Money fromRaw(std::int64_t units)
    {
        Money m;
        m.raw_ = units;
        return m;
    }
    static constexpr Money fromInt(std::int64_t whole) { return fromRaw(whole * Scale); }
    // A scaled integer as Firebird stores NUMERIC: value * 10^-scale (scale 0..18).
    // Digits beyond the fourth decimal are rounded half-to-even.
    static Money fromScaled(std::int64_t value, int scale);
    // Binary floating point, rounded half-to-even to 0.0001 (quotients and doubles of the rules).
    static Money fromLongDouble(long double v);
    // "12", "-12.5", "1234.5678", "+3", ".5"; blanks around are allowed; no grouping.
    // More than 4 decimals are rounded half-to-even. Returns nullopt on anything else.
    static std::optional<Money> parse(QStringView text);

    constexpr std::int64_t raw() const { return raw_; }
    // The value as an integer of `scale` decimals (2 for NUMERIC(15,2)), rounded half-to-even.
    std::int64_t toScaled(int scale) const;
    long double toLongDouble() const { return static_cast<long double>(raw_) / Scale; }
    double toDouble() const { return static_cast<double>(toLongDouble()); }
    // Whole part, truncated toward zero.
    std::int64_t truncated() const { return raw_ / Scale; }

    // Rounded half-to-even to `decimals` (0..4) decimals.
    Money roundedHalfEven(int decimals) const;
    // Rounded half away from zero to `decimals` (0..4) decimals.
    Money roundedHalfUp(int decimals) const;

    bool isZero() const { return raw_ == 0; }
    Money abs() const { return fromRaw(raw_ < 0 ? -raw_ : raw_); }

    friend constexpr Money operator+(Money a, Money b) { return fromRaw(a.raw_ + b.raw_); }
    friend constexpr Money operator-(Money a, Money b) { return fromRaw(a.raw_ - b.raw_); }
    friend constexpr Money operator-(Money a) { return fromRaw(-a.raw_); }
    Money &operator+=(Money o)
    {
        raw_ += o.raw_;
        return *this;
    }
    Money &operator-=(Money o)
    {
        raw_ -= o.raw_;
        return *this;
    }
    // Products are exact then rounded half-to-even to 0.0001 (128-bit intermediate).
    friend Money operator*(Money a, Money b);
    friend Money operator*(Money a, std::int64_t n) { return fromRaw(a.raw_ * n); }
    // Quotients are computed in long double first, then rounded half-to-even to 0.0001.
    // Division by zero yields zero.
    friend Money operator/(Money a, Money b);
    friend Money operator/(Money a, std::int64_t n);

    friend constexpr auto operator<=>(Money a, Money b) = default;
    friend constexpr bool operator==(Money a, Money b) = default;

    // Shortest decimal text: at most 15 significant digits, no exponent, no trailing zeros,
    // "." as separator, no grouping ("12", "12.5", "-0.0001").
    QString toShortString() const;
    // Fixed decimals, "." separator, no grouping ("12.50"); rounds half away from zero on the text.
    QString toFixed(int decimals) const;
    // Display mask in the style "###,###,###,##0.00", "###,### ##0.00", "0000", "0.00 D.A":
    // "0" forced digit, "#" optional digit, "," thousands grouping, "." decimal point,
    // any other character kept literally where it stands. Rounds half away from zero.
    QString format(QStringView mask) const;

private:
    std::int64_t raw_ = 0;
};

// The amount mask of every screen, list and printed form: "1,234,567.89".
inline constexpr QStringView kAmountMask = u"###,###,###,##0.00";

} // namespace gc
