/*
 * Estimates pixel widths, row heights and the text a cell displays, without drawing anything.
 * ShownText is the main path: it picks one branch by the number format (General, date, scientific,
 * or digits and sections), and the helpers above it either build the text or strip the format
 * before FormatNumber reads it. The size functions all assume Arial 10 at 96 dpi and scale from
 * there. Nothing here keeps state, so calls may come in any order.
 */
#include "host/model/text_metrics.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "host/locale/locale.h"
#include "host/text/vb_date.h"
#include "host/text/vb_text.h"
#include "velantis2_number_format.h"

namespace velantis {

namespace {
constexpr double kMaxDigitWidth = 7;  // pixels of a digit of Arial 10 at 96 dpi
}

// Below one character the 5 pixels of padding shrink with the width, so both formulas meet at 12
// pixels for width 1. Width 8.43 gives 59.01 + 5, rounded to 64.
int ColumnWidthToPixels(double width) {
  if (width <= 0) return 0;
  if (width < 1) return int(std::lround(width * (kMaxDigitWidth + 5)));
  return int(std::lround(width * kMaxDigitWidth + 5));
}

// Inverse of ColumnWidthToPixels, rounded to two decimals: 64 pixels give 59 / 7 = 8.43, which
// converts back to 64.
double PixelsToColumnWidth(int pixels) {
  if (pixels <= 0) return 0;
  if (pixels < kMaxDigitWidth + 5) return pixels / (kMaxDigitWidth + 5);
  return std::round((pixels - 5) / kMaxDigitWidth * 100) / 100;
}

std::size_t Utf8Length(const std::string& text) {
  std::size_t n = 0;
  // Bytes of the form 10xxxxxx continue a character, so only the other bytes are counted: a
  // two-byte "é" counts once.
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

double TextWidthInCharacters(const std::string& text, const Font& font) {
  // Each character counts as equally wide: five bold characters at 20 points give 5 * 2 * 1.1 =
  // 11.
  double scale = font.size / 10.0 * (font.bold ? 1.1 : 1.0);
  return double(Utf8Length(text)) * scale;
}

namespace {

std::string FormatDateAsShown(double v, const std::string& fmt) {
  // A number beyond any calendar shows no date (a spreadsheet program fills the cell with #).
  if (!(std::fabs(v) < 1e11)) return std::string(8, '#');
  // Floor, not truncation, keeps the time of day positive for negative values: -0.25 is day -1 at
  // 18:00.
  long day = long(std::floor(v));
  long secs = std::lround((v - day) * 86400);
  // Rounding to whole seconds can reach 24:00:00, as 0.999999 does (86399.91 becomes 86400); the
  // carry shows midnight of the next day instead of hour 24.
  if (secs >= 86400) {
    ++day;
    secs -= 86400;
  }
  int y, mo, d;
  CivilFromDays(day, y, mo, d);
  int hh = int(secs / 3600), mi = int(secs / 60 % 60), ss = int(secs % 60);
  std::string out;
  bool after_hour = false;
  for (std::size_t i = 0; i < fmt.size();) {
    char c = char(std::tolower(static_cast<unsigned char>(fmt[i])));
    // A run of one letter, in either case, is one token, and its length n chooses between the
    // short and the padded form.
    std::size_t n = 1;
    while (i + n < fmt.size() && std::tolower(static_cast<unsigned char>(fmt[i + n])) == c) ++n;
    char buf[16];
    if (c == 'y') {
      std::snprintf(buf, sizeof buf, n <= 2 ? "%02d" : "%04d", n <= 2 ? y % 100 : y);
      out += buf;
    } else if (c == 'd') {
      std::snprintf(buf, sizeof buf, n == 1 ? "%d" : "%02d", d);
      out += buf;
    } else if (c == 'm') {
      // The letter m means minutes after an hour and the month otherwise: in "dd/mm/yyyy hh:mm"
      // the first mm is the month, the second the minutes.
      int val = after_hour ? mi : mo;
      std::snprintf(buf, sizeof buf, n == 1 ? "%d" : "%02d", val);
      out += buf;
    } else if (c == 'h') {
      std::snprintf(buf, sizeof buf, n == 1 ? "%d" : "%02d", hh);
      out += buf;
      after_hour = true;
    } else if (c == 's') {
      std::snprintf(buf, sizeof buf, n == 1 ? "%d" : "%02d", ss);
      out += buf;
    } else if (fmt[i] == '"' || fmt[i] == '\\') {
      n = 1;
    } else {
      out.append(fmt, i, n);
    }
    // The hour stays in force across h, m, s, colons and spaces; another character, such as a
    // slash or a d, ends it, so a later m is a month again.
    if (c != 'h' && c != 'm' && c != ':' && c != ' ') after_hour = c == 's' ? after_hour : false;
    i += n;
  }
  return out;
}

// A scientific format ("0.00E+00"): the digits after the point are the decimals shown.
std::string FormatScientificNumber(double v, const std::string& fmt) {
  // Only the section before the first semicolon counts; without one, find gives npos and substr
  // keeps the whole format.
  const std::string f = fmt.substr(0, fmt.find(';'));
  const auto dot = f.find('.');
  int decimals = 0;
  if (dot != std::string::npos)
    for (std::size_t i = dot + 1; i < f.size() && (f[i] == '0' || f[i] == '#'); ++i) ++decimals;
  return numbers::FormatScientific(v, decimals, true);
}

bool IsScientificFormat(const std::string& fmt) {
  const std::string f = fmt.substr(0, fmt.find(';'));
  return f.find("E+") != std::string::npos || f.find("e+") != std::string::npos;
}

std::string WithDecimalSeparator(std::string text, const std::string& decimal_separator) {
  const std::size_t dot = text.find('.');
  if (dot != std::string::npos) text.replace(dot, 1, decimal_separator);
  return text;
}

// A number format without what only changes colours, conditions, locales or padding ("[Red]",
// "[$-409]", "_)", "*-"): the digits, literals and separators that remain.
std::string ShownPartsOfFormat(const std::string& fmt) {
  std::string out;
  bool quoted = false;
  for (std::size_t i = 0; i < fmt.size(); ++i) {
    const char c = fmt[i];
    if (c == '"') quoted = !quoted;
    // Brackets inside quotes are literal text and stay; an unclosed bracket outside quotes drops
    // the rest of the format.
    if (!quoted && c == '[') {
      const std::size_t end = fmt.find(']', i);
      if (end == std::string::npos) break;
      i = end;
      continue;
    }
    // The character after _ or * is consumed with it: "_)" leaves one space and "*-" leaves
    // nothing.
    if (!quoted && (c == '_' || c == '*') && i + 1 < fmt.size()) {
      if (c == '_') out += ' ';
      ++i;
      continue;
    }
    // The pair is copied whole, so that an escaped quote or bracket is not read as the start of a
    // quoted or bracketed part.
    if (!quoted && c == '\\' && i + 1 < fmt.size()) {
      out += fmt.substr(i, 2);
      ++i;
      continue;
    }
    out += c;
  }
  return out;
}

}  // namespace

std::string ShownText(const CellValue& v, const std::string& number_format) {
  return ShownText(v, number_format, ".", ",");
}

std::string ShownText(const CellValue& v, const std::string& number_format, const std::string& decimal_separator,
                      const std::string& thousands_separator) {
  if (!v.IsNumber()) return v.AsText();
  const double number = v.Number();
  if (number_format.empty() || number_format == "General" || number_format == "@") {
    return WithDecimalSeparator(numbers::FormatGeneral(number, 10, true), decimal_separator);
  }
  // A date returns before the separators are used, so a point in its format stays a point.
  if (IsDateFormat(number_format)) return FormatDateAsShown(number, number_format);
  if (IsScientificFormat(number_format)) {
    return WithDecimalSeparator(FormatScientificNumber(number, number_format), decimal_separator);
  }
  // Digits, decimals, grouping, percent and sections as the number format says; halves away
  // from zero, as a spreadsheet rounds what it shows (5156170.5 under "#,##0" is 5,156,171).
  Locale separators;
  separators.decimal_separator = decimal_separator;
  separators.thousands_separator = thousands_separator;
  return FormatNumber(number, ShownPartsOfFormat(number_format), separators);
}

double RowHeightForFontSize(double points) {
  constexpr double kPointsPerPixel = 0.75;
  // Works in whole pixels: 14 points give 17.85 / 0.75 = 23.8, up to 24 pixels, or 18 points. The
  // 1e-9 keeps rounding noise from adding a pixel where the quotient is already whole, as for 10
  // points (17 pixels, 12.75).
  return std::ceil(points * 1.275 / kPointsPerPixel - 1e-9) * kPointsPerPixel;
}

}  // namespace velantis
