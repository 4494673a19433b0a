/*
 * Implements each named rounding mode through RoundWith, which rounds the value's decimal digits
 * rather than its binary value.
 */
#include "platform/rtl/Money.h"
#include "platform/rtl/Decimal.h"
#include <cmath>

namespace {
double RoundWith(double value, int decimals, rtl::RoundMode mode) {
    // NaN and infinities come back unchanged.
    if (!std::isfinite(value)) return value;
    rtl::DecimalDigits d = rtl::ToDecimalDigits(value);
    d.RoundToDecimals(decimals, mode);
    return d.ToDouble();
}
} // namespace

double RoundHalfEven(double value, int decimals) {
    return RoundWith(value, decimals, rtl::RoundMode::HalfEven);
}
double RoundHalfAwayFromZero(double value, int decimals) {
    return RoundWith(value, decimals, rtl::RoundMode::HalfAwayFromZero);
}
double Truncate(double value, int decimals) {
    return RoundWith(value, decimals, rtl::RoundMode::Truncate);
}
double RoundTo(double value, int digit) {
    // digit is negated into decimals: RoundTo(1234, 2) rounds to -2 decimals, that is to hundreds,
    // giving 1200.
    return RoundHalfEven(value, -digit);
}
double SimpleRoundTo(double value, int digit) {
    return RoundHalfAwayFromZero(value, -digit);
}
