#pragma once
// Rounding of amounts. Each mode is its own routine so a caller names the
// rule it follows. Halves are decided on the value's decimal text (15
// significant digits), so 2.675 is a half even though its binary value lies
// just below it.

double RoundHalfEven(double value, int decimals);         // 2.665 -> 2.66, 2.675 -> 2.68
double RoundHalfAwayFromZero(double value, int decimals); // 2.665 -> 2.67, -2.665 -> -2.67
double Truncate(double value, int decimals);              // toward zero: 2.679 -> 2.67, -2.679 -> -2.67

// digit is the power of ten to round to: -2 gives two decimals, 1 tens.
double RoundTo(double value, int digit);            // halves to even
double SimpleRoundTo(double value, int digit = -2); // halves away from zero
