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

// CLng: to a 32-bit integer, rounding half to even; nothing when out of range or not finite.
std::optional<int32_t> ToLong(double value);
// CInt: to a 16-bit integer, rounding half to even; nothing when out of range or not finite.
std::optional<int16_t> ToInteger(double value);

}  // namespace velantis
