// Numbers read from text with "." as the decimal point whatever the process locale: the one place
// where the program and the engine turn characters of a file, a cell, chart XML, a setting or a
// protocol line into a binary number. Header-only, shared by the engine and the add-in side.
#ifndef VELANTIS2_NUMBER_PARSE_H
#define VELANTIS2_NUMBER_PARSE_H

#ifdef __cplusplus

#include <charconv>
#include <cstddef>
#include <optional>
#include <string_view>
#include <system_error>

namespace velantis::numbers {

// The number that the whole of `text` is: an optional sign ("+" or "-"), digits with an optional
// "." and decimals, an optional exponent ("e" or "E", sign, digits); also "inf", "infinity" and
// "nan" in any case. No blanks. Nothing otherwise, also when the value is out of range.
inline std::optional<double> ParseDouble(std::string_view text) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (begin != end && *begin == '+') {
    ++begin;
    if (begin != end && *begin == '-') return std::nullopt;
  }
  if (begin == end) return std::nullopt;
  double value = 0;
  const auto result = std::from_chars(begin, end, value);
  if (result.ec != std::errc() || result.ptr != end) return std::nullopt;
  return value;
}

// The number at the start of `text`, as the C library's strtod reads it in the "C" locale:
// leading blanks, tabs and line ends skipped, then the longest prefix that is a number. 0 when
// there is none; `used` (when given) receives the characters read, 0 when there is no number.
// An out-of-range value gives plus or minus infinity, or 0 when it is too small.
inline double LeadingDouble(std::string_view text, std::size_t* used = nullptr) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' ||
                             text[i] == '\v' || text[i] == '\f')) {
    ++i;
  }
  const char* begin = text.data() + i;
  const char* end = text.data() + text.size();
  bool negative = false;
  if (begin != end && (*begin == '+' || *begin == '-')) {
    negative = *begin == '-';
    ++begin;
  }
  double value = 0;
  if (used != nullptr) *used = 0;
  // The sign was taken above; from_chars must not see a second one.
  if (begin == end || *begin == '-' || *begin == '+') return 0;
  const auto result = std::from_chars(begin, end, value);
  if (result.ptr == begin) return 0;
  if (result.ec == std::errc::result_out_of_range) {
    // from_chars leaves the value alone; decide between overflow and underflow by the exponent.
    std::string_view digits(begin, static_cast<std::size_t>(result.ptr - begin));
    const std::size_t e = digits.find_first_of("eE");
    const bool tiny = e != std::string_view::npos && e + 1 < digits.size() && digits[e + 1] == '-';
    value = tiny ? 0.0 : __builtin_huge_val();
  }
  if (used != nullptr) *used = static_cast<std::size_t>(result.ptr - text.data());
  return negative ? -value : value;
}

// A whole number (optional sign, digits only) that is all of `text`; nothing otherwise.
template <typename Integer = long long>
inline std::optional<Integer> ParseInteger(std::string_view text) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (begin != end && *begin == '+') ++begin;
  if (begin == end || *begin == '+') return std::nullopt;
  Integer value{};
  const auto result = std::from_chars(begin, end, value);
  if (result.ec != std::errc() || result.ptr != end) return std::nullopt;
  return value;
}

}  // namespace velantis::numbers

#endif  // __cplusplus

#endif  // VELANTIS2_NUMBER_PARSE_H
