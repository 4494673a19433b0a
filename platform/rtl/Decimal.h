#pragma once
// A double as decimal digits, the common ground of number formatting and
// money rounding. Taking 15 significant digits first (as the original
// runtime's formatting did) drops the binary noise of values such as 2.675
// or of products like percentage x total / 100, so halves are decided on the
// decimal value the user sees.
#include <string>

namespace rtl {

enum class RoundMode { HalfAwayFromZero, HalfEven, Truncate };

// value = 0.d1 d2 d3 ... x 10^exponent; digits carry no leading or trailing
// zeros, and are empty for zero.
struct DecimalDigits {
    bool negative = false;
    std::string digits;
    int exponent = 0;

    bool IsZero() const { return digits.empty(); }
    // Keeps `keep` leading digits (0 or fewer leaves zero), rounding the rest away.
    void RoundToDigits(int keep, RoundMode mode);
    // Rounds to `decimals` places after the point (negative: tens, hundreds...).
    void RoundToDecimals(int decimals, RoundMode mode) { RoundToDigits(exponent + decimals, mode); }
    // Digits of the integer part, "" when it is zero.
    std::string IntegerDigits() const;
    // The first `count` digits after the point, zero-padded.
    std::string FractionDigits(int count) const;
    double ToDouble() const;
};

// Only for finite values.
DecimalDigits ToDecimalDigits(double value, int significant = 15);

} // namespace rtl
