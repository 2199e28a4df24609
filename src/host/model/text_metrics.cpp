#include "host/model/text_metrics.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "host/vb_date.h"
#include "velantis2_number_format.h"

namespace velantis {

namespace {
constexpr double kMaxDigitWidth = 7;  // pixels of a digit of Arial 10 at 96 dpi
}

int ColumnWidthToPixels(double width) {
  if (width <= 0) return 0;
  if (width < 1) return int(std::lround(width * (kMaxDigitWidth + 5)));
  return int(std::lround(width * kMaxDigitWidth + 5));
}

double PixelsToColumnWidth(int pixels) {
  if (pixels <= 0) return 0;
  if (pixels < kMaxDigitWidth + 5) return pixels / (kMaxDigitWidth + 5);
  return std::round((pixels - 5) / kMaxDigitWidth * 100) / 100;
}

std::size_t Utf8Length(const std::string& text) {
  std::size_t n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

double TextWidthInCharacters(const std::string& text, const Font& font) {
  double scale = font.size / 10.0 * (font.bold ? 1.1 : 1.0);
  return double(Utf8Length(text)) * scale;
}

namespace {

std::string FormatDateAsShown(double v, const std::string& fmt) {
  long day = long(std::floor(v));
  long secs = std::lround((v - day) * 86400);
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
    if (c != 'h' && c != 'm' && c != ':' && c != ' ') after_hour = c == 's' ? after_hour : false;
    i += n;
  }
  return out;
}

std::string FormatNumberAsShown(double v, const std::string& fmt) {
  std::string f = fmt.substr(0, fmt.find(';'));
  bool percent = f.find('%') != std::string::npos;
  bool sci = f.find("E+") != std::string::npos || f.find("e+") != std::string::npos;
  bool thousands = f.find(',') != std::string::npos;
  auto dot = f.find('.');
  int decimals = 0;
  if (dot != std::string::npos)
    for (std::size_t i = dot + 1; i < f.size() && (f[i] == '0' || f[i] == '#'); ++i) ++decimals;
  if (percent) v *= 100;
  if (sci) return numbers::FormatScientific(v, decimals, true);
  std::string s = numbers::FormatFixed(v, decimals);
  if (thousands) {
    std::size_t end = s.find('.');
    if (end == std::string::npos) end = s.size();
    std::size_t start = (s[0] == '-') ? 1 : 0;
    std::string grouped = s.substr(0, start);
    for (std::size_t i = start; i < end; ++i) {
      grouped += s[i];
      std::size_t left = end - i - 1;
      if (left > 0 && left % 3 == 0) grouped += ',';
    }
    s = grouped + s.substr(end);
  }
  if (percent) s += '%';
  return s;
}

}  // namespace

std::string ShownText(const CellValue& v, const std::string& number_format) {
  if (!v.IsNumber()) return v.AsText();
  if (number_format.empty() || number_format == "General" || number_format == "@") {
    return numbers::FormatGeneral(v.Number(), 10, true);
  }
  if (IsDateFormat(number_format)) return FormatDateAsShown(v.Number(), number_format);
  return FormatNumberAsShown(v.Number(), number_format);
}

std::string ShownText(const CellValue& v, const std::string& number_format, const std::string& decimal_separator,
                      const std::string& thousands_separator) {
  std::string text = ShownText(v, number_format);
  if (!v.IsNumber() || IsDateFormat(number_format)) return text;
  std::string shown;
  for (char c : text) {
    if (c == '.') {
      shown += decimal_separator;
    } else if (c == ',') {
      shown += thousands_separator;
    } else {
      shown += c;
    }
  }
  return shown;
}

}  // namespace velantis
