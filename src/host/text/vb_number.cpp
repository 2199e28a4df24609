/*
 * Reads numbers from text and rounds doubles to whole numbers or to a given count of decimals.
 * ParseNumber copies the text into a plain form that std::from_chars accepts and refuses the text
 * if anything is left over. The one-argument RoundHalfEven is the shared rounding step; the
 * conversions to integers call it first and then test or clamp the range.
 */
#include "host/text/vb_number.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <string>

#include "host/text/vb_text.h"
#include "velantis2_number_parse.h"

namespace velantis {

std::optional<double> ParseNumber(std::string_view text, char decimal_separator) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
  while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  std::string plain;
  plain.reserve(end - begin);
  size_t i = begin;
  // std::from_chars takes no leading plus, so "+" is skipped and only "-" is copied.
  if (i < end && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') plain += '-';
    ++i;
  }
  int digits = 0;
  bool seen_separator = false;
  for (; i < end; ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      plain += c;
      ++digits;
    } else if (c == decimal_separator && !seen_separator) {
      plain += '.';
      seen_separator = true;
    } else {
      break;
    }
  }
  if (digits == 0) return std::nullopt;
  // "1D5" is copied as "1e5", since from_chars knows no "D".
  if (i < end && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
    plain += 'e';
    ++i;
    if (i < end && (text[i] == '+' || text[i] == '-')) plain += text[i++];
    int exponent_digits = 0;
    for (; i < end && text[i] >= '0' && text[i] <= '9'; ++i, ++exponent_digits) plain += text[i];
    if (exponent_digits == 0) return std::nullopt;
  }
  if (i != end) return std::nullopt;
  double value = 0;
  const auto [ptr, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  if (ec != std::errc() || ptr != plain.data() + plain.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

double RoundHalfEven(double value) {
  // The default floating-point rounding mode rounds to nearest with ties to even.
  return std::nearbyint(value);
}

// The single 0.35 is about 0.349999994 as a double: times 10 and written to six places it is
// 3.500000, a true half, which rounds to 4 and gives 0.4.
double RoundHalfEven(double value, int digits) {
  const double scale = std::pow(10.0, digits);
  const double scaled = numbers::LeadingDouble(FormatNumber(value * scale, "0.000000"));
  return RoundHalfEven(scaled) / scale;
}

int RoundHalfEvenToInt(double value) {
  if (!std::isfinite(value)) return 0;
  const double r = RoundHalfEven(value);
  // Clamped before the cast, since converting an out-of-range double to int is undefined.
  if (r >= double(INT_MAX)) return INT_MAX;
  if (r <= double(INT_MIN)) return INT_MIN;
  return int(r);
}

std::optional<int32_t> ToLong(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  const double r = RoundHalfEven(value);
  // The range is tested after rounding: 2147483647.4 is accepted, 2147483647.5 rounds to
  // 2147483648 and is refused.
  if (r < -2147483648.0 || r > 2147483647.0) return std::nullopt;
  return static_cast<int32_t>(r);
}

std::optional<int16_t> ToInteger(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  const double r = RoundHalfEven(value);
  if (r < -32768.0 || r > 32767.0) return std::nullopt;
  return static_cast<int16_t>(r);
}

}  // namespace velantis
