/*
 * Checks each rounding mode on values stored just off a half, on negatives, and on rounding to
 * tens or hundreds.
 */
#include "platform/rtl/Money.h"
#include <cmath>
#include <gtest/gtest.h>

namespace {

TEST(Money, RoundingModesOnTheDecimalValue) {
    // Results are compared with EXPECT_EQ, so each must equal exactly the double literal written
    // for it.
    const struct {
        double value;
        int decimals;
        double halfEven, awayFromZero, truncated;
    } cases[] = {
        {2.675, 2, 2.68, 2.68, 2.67}, // binary 2.67499999...: still a half
        {2.665, 2, 2.66, 2.67, 2.66},
        {-2.665, 2, -2.66, -2.67, -2.66},
        {1.005, 2, 1.00, 1.01, 1.00},
        {0.125, 2, 0.12, 0.13, 0.12},
        {2.5, 0, 2, 3, 2},
        {3.5, 0, 4, 4, 3},
        {-0.5, 0, 0, -1, 0},
        {1234.5678, 2, 1234.57, 1234.57, 1234.56},
        {2.6751, 2, 2.68, 2.68, 2.67},
        {0.004, 2, 0, 0, 0},
        {1.15 * 100, 0, 115, 115, 115}, // 114.99999999999999 in binary
        {33.33 * 1500 / 100, 2, 499.95, 499.95, 499.95},
        {1250, -2, 1200, 1300, 1200},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RoundHalfEven(c.value, c.decimals), c.halfEven) << c.value;
        EXPECT_EQ(RoundHalfAwayFromZero(c.value, c.decimals), c.awayFromZero) << c.value;
        EXPECT_EQ(Truncate(c.value, c.decimals), c.truncated) << c.value;
    }
}

TEST(Money, RoundToAndSimpleRoundTo) {
    // 1.235 and 1.245 both go to the even 1.24. SimpleRoundTo defaults to two decimals.
    EXPECT_EQ(RoundTo(1.235, -2), 1.24);
    EXPECT_EQ(RoundTo(1.245, -2), 1.24);
    EXPECT_EQ(SimpleRoundTo(1.245), 1.25);
    EXPECT_EQ(SimpleRoundTo(-1.245), -1.25);
    EXPECT_EQ(RoundTo(1234, 2), 1200);
    EXPECT_EQ(SimpleRoundTo(1250, 2), 1300);
    // A negative value that rounds to zero gives plain zero.
    EXPECT_FALSE(std::signbit(RoundHalfAwayFromZero(-0.001, 2))); // no negative zero
}

} // namespace
