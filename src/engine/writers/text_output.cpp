/*
 * Formats numbers and text for the result files and writes finished lines to disk. Fixed-width
 * fields give up decimals first and then cap the value, so that a column keeps its place; plain
 * numbers have no set width and lose their trailing zeros.
 */
#include "writers/text_output.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "writers/whole_file_output.h"

namespace velantis::engine::writers {

namespace {

std::string FormatFixed(double value, int decimals) {
  char buffer[512];
  // to_chars ignores the locale, so the decimal separator is a point on every system.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  if (result.ec != std::errc()) return std::string();
  return std::string(buffer, result.ptr);
}

// The widest magnitude that `width` characters hold with no decimals (one place kept for a sign).
double WidestValue(int width, bool negative) {
  // Width 5 allows 99999 but only -9999, as the sign takes one place.
  const int digits = negative ? width - 1 : width;
  return digits <= 0 ? 0.0 : std::pow(10.0, digits) - 1.0;
}

}  // namespace

std::string FixedNumber(double value, int width, int decimals) {
  if (!std::isfinite(value)) value = 0.0;
  if (decimals < 0) decimals = 0;
  std::string text;
  // Decimals are dropped one at a time until the text fits: 1234.567 with width 6 and 2 decimals
  // becomes "1234.57", then "1234.6".
  for (int d = decimals; d >= 0; --d) {
    text = FormatFixed(value, d);
    // A value that rounds to zero is written without a minus sign.
    if (!text.empty() && text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) text = FormatFixed(0.0, d);
    if (static_cast<int>(text.size()) <= width) break;
  }
  // Even the whole number is too wide, so the nearest value that fits is shown: 123456 in width 5
  // becomes 99999.
  if (static_cast<int>(text.size()) > width) {
    const double limit = WidestValue(width, value < 0);
    text = FormatFixed(value < 0 ? -limit : limit, 0);
  }
  if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<size_t>(width) - text.size(), ' ');
  return text;
}

std::string FixedInteger(long long value, int width) { return FixedNumber(static_cast<double>(value), width, 0); }

std::string FixedText(const std::string& text, int width) {
  std::string out;
  out.reserve(static_cast<size_t>(width));
  for (char ch : text) {
    if (static_cast<int>(out.size()) == width) break;
    const auto byte = static_cast<unsigned char>(ch);
    // Skipping UTF-8 continuation bytes makes each non-ASCII character one blank, so "°C" becomes
    // " C" and the columns stay aligned.
    if (byte >= 0x80 && byte < 0xC0) continue;  // inside a multi-byte character
    out.push_back(byte >= 32 && byte < 127 ? ch : ' ');
  }
  out.resize(static_cast<size_t>(width), ' ');
  return out;
}

std::string PlainNumber(double value, int decimals) {
  if (!std::isfinite(value)) value = 0.0;
  std::string text = FormatFixed(value, decimals);
  // Zeros are stripped only after a decimal point, or 100 would turn into 1. 2.500 becomes "2.5"
  // and 3.000 becomes "3".
  if (text.find('.') != std::string::npos) {
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
  }
  // A small negative value such as -0.001 with 2 decimals has shrunk from "-0.00" to "-0" by now.
  if (text == "-0") text = "0";
  return text;
}

void WriteTextFile(const std::filesystem::path& path, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    // The last line gets its line end too; no lines give an empty text.
    text += "\r\n";
  }
  WriteWholeFile(path, text);
}

}  // namespace velantis::engine::writers
