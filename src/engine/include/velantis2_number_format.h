// Numbers written as text with "." as the decimal point whatever the process locale: the one
// place where the program and the engine turn a binary number into characters for a file, a
// cell, chart XML, a setting, a protocol line or a log. Header-only, so that the engine and the
// add-in side share it without linking to each other.
//
// Each function gives exactly what the C library's printf gives in the "C" locale for the same
// conversion ("%.*f", "%.*e", "%.*g"), including "inf", "-inf" and "nan"; none reads the locale.
#ifndef VELANTIS2_NUMBER_FORMAT_H
#define VELANTIS2_NUMBER_FORMAT_H

#ifdef __cplusplus

#include <charconv>
#include <cstddef>
#include <string>
#include <system_error>

namespace velantis::numbers {

namespace detail {

template <typename... Format>
inline std::string ToChars(double value, Format... format) {
  // 1e308 in fixed form with 17 decimals fits in 330 characters; precision is capped below.
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format...);
  if (result.ec != std::errc()) return std::string();
  return std::string(buffer, result.ptr);
}

inline int Clamp(int precision, int most) { return precision < 0 ? 0 : (precision > most ? most : precision); }

inline std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

}  // namespace detail

// "%.*f": `decimals` digits after the point (at most 40), never an exponent.
inline std::string FormatFixed(double value, int decimals) {
  return detail::ToChars(value, std::chars_format::fixed, detail::Clamp(decimals, 40));
}

// "%.*e" ("%.*E" when `upper`): one digit, the point, `decimals` digits, an exponent of at least
// two digits.
inline std::string FormatScientific(double value, int decimals, bool upper = false) {
  std::string text = detail::ToChars(value, std::chars_format::scientific, detail::Clamp(decimals, 40));
  return upper ? detail::Upper(std::move(text)) : text;
}

// "%.*g" ("%.*G" when `upper`): `significant` significant digits (0 counts as 1), exponent form
// when the exponent is below -4 or at least the precision, trailing zeros dropped.
inline std::string FormatGeneral(double value, int significant, bool upper = false) {
  std::string text = detail::ToChars(value, std::chars_format::general, detail::Clamp(significant, 40));
  return upper ? detail::Upper(std::move(text)) : text;
}

// The shortest text that reads back as exactly `value` ("0.1", "6.39", "1e-07").
inline std::string FormatShortest(double value) { return detail::ToChars(value); }

// A whole number in plain digits.
inline std::string FormatInteger(long long value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// `text` right-aligned in at least `width` characters, as printf's field width pads it.
inline std::string PadLeft(std::string text, std::size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

}  // namespace velantis::numbers

#endif  // __cplusplus

#endif  // VELANTIS2_NUMBER_FORMAT_H
