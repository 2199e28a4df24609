#pragma once

// Numbers as the spreadsheet language reads and converts them: whether a text reads as a number,
// and conversions to whole numbers that round half to even.

#include <cstdint>
#include <optional>
#include <string_view>

namespace velantis {

// The number a text reads as, or nothing. Leading and trailing blanks and tabs are allowed, then
// an optional sign, digits with at most one decimal separator (at least one digit), and an
// optional exponent (E or D, optional sign, digits). Thousands separators are not accepted.
std::optional<double> ParseNumber(std::string_view text, char decimal_separator = '.');

// True when ParseNumber gives a number.
inline bool IsNumericText(std::string_view text, char decimal_separator = '.') {
  return ParseNumber(text, decimal_separator).has_value();
}

// Rounds to the nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -0.5 -> 0).
double RoundHalfEven(double value);
// Rounds to `digits` decimals, halves to the even neighbour. Whether a value is a half is decided
// on its decimal form (to six places after scaling), so 0.25 and the single 0.35 are halves
// although neither is one in binary: 0.25 -> 0.2, 0.35 -> 0.4, 0.26 -> 0.3.
double RoundHalfEven(double value, int digits);
// To a whole number, halves to even; 0 when not finite, the int limits when out of range.
int RoundHalfEvenToInt(double value);

// CLng: to a 32-bit integer, rounding half to even; nothing when out of range or not finite.
std::optional<int32_t> ToLong(double value);
// CInt: to a 16-bit integer, rounding half to even; nothing when out of range or not finite.
std::optional<int16_t> ToInteger(double value);

}  // namespace velantis
