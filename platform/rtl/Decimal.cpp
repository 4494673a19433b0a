#include "platform/rtl/Decimal.h"
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace rtl {

namespace {
void StripTrailingZeros(std::string& s) {
    while (!s.empty() && s.back() == '0')
        s.pop_back();
}
} // namespace

DecimalDigits ToDecimalDigits(double value, int significant) {
    DecimalDigits d;
    d.negative = std::signbit(value);
    // Zero and non-finite values give empty digits but keep the sign, so -0.0 has negative set.
    if (value == 0.0 || !std::isfinite(value)) return d;
    if (significant < 1) significant = 1;
    if (significant > 17) significant = 17;
    char buf[64];
    // to_chars is independent of the C locale, which a Qt program may have set.
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific,
                             significant - 1);
    std::string text(buf, res.ptr);
    const auto e = text.find('e');
    std::string mantissa = text.substr(0, e);
    for (char c : mantissa)
        if (c >= '0' && c <= '9') d.digits.push_back(c);
    // Scientific d.ddd e+x equals 0.dddd times 10^(x+1); 1234.5 gives "1.23450000000000e+03", so
    // the exponent is 4 and the digits strip to 12345.
    d.exponent = std::atoi(text.c_str() + e + 1) + 1;
    StripTrailingZeros(d.digits);
    return d;
}

void DecimalDigits::RoundToDigits(int keep, RoundMode mode) {
    const int n = int(digits.size());
    if (keep >= n) return;
    if (keep < 0) {
        digits.clear();
        return;
    }
    bool up = false;
    const char next = digits[size_t(keep)];
    switch (mode) {
    case RoundMode::Truncate:
        break;
    case RoundMode::HalfAwayFromZero:
        // Digits hold the magnitude, so rounding up moves away from zero for both signs.
        up = next >= '5';
        break;
    case RoundMode::HalfEven:
        if (next > '5')
            up = true;
        else if (next == '5') {
            // Without trailing zeros, any digit after the 5 makes it more than a half.
            if (n > keep + 1)
                up = true;
            else
                up = keep > 0 && (digits[size_t(keep - 1)] - '0') % 2 == 1;
        }
        break;
    }
    digits.resize(size_t(keep));
    if (up) {
        int i = keep - 1;
        // The carry turns trailing 9s into 0s: 0.9995 kept to 3 digits becomes 1000 with the
        // exponent raised by one, then strips to 1.
        while (i >= 0 && digits[size_t(i)] == '9')
            digits[size_t(i--)] = '0';
        if (i < 0) {
            digits.insert(digits.begin(), '1');
            ++exponent;
        } else {
            ++digits[size_t(i)];
        }
    }
    StripTrailingZeros(digits);
}

std::string DecimalDigits::IntegerDigits() const {
    if (digits.empty() || exponent <= 0) return {};
    std::string s = digits.substr(0, size_t(exponent));
    // Pads with zeros up to the exponent: digits 12 with exponent 4 give "1200".
    s.append(size_t(exponent) - s.size(), '0');
    return s;
}

std::string DecimalDigits::FractionDigits(int count) const {
    std::string s;
    for (int k = 0; k < count; ++k) {
        const int idx = exponent + k;
        // Negative indexes are zeros right after the point: 0.05 (digits 5, exponent -1) gives
        // "050" for three places.
        s.push_back(idx >= 0 && idx < int(digits.size()) ? digits[size_t(idx)] : '0');
    }
    return s;
}

double DecimalDigits::ToDouble() const {
    if (digits.empty()) return 0.0;
    // from_chars parses independently of the C locale, like to_chars above.
    std::string text = "0." + digits + "e" + std::to_string(exponent);
    double v = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return negative ? -v : v;
}

} // namespace rtl
