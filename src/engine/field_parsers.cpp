#include "field_parsers.h"

#include <charconv>
#include <cstddef>
#include <cmath>

#include "packed_time.h"

namespace velantis::engine {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

// Splits a field into runs of digits; returns the number of runs (at most 8 kept).
struct DigitGroups {
  int count = 0;
  int value[8] = {};
  int width[8] = {};
  int totalDigits = 0;
  bool other = false;  // characters other than digits and the separators / . - blank
};

DigitGroups Groups(std::string_view s) {
  DigitGroups g;
  size_t i = 0;
  while (i < s.size()) {
    if (IsDigit(s[i])) {
      int v = 0, w = 0;
      while (i < s.size() && IsDigit(s[i])) {
        if (w < 9) v = v * 10 + (s[i] - '0');
        ++w;
        ++i;
      }
      if (g.count < 8) {
        g.value[g.count] = v;
        g.width[g.count] = w;
      }
      ++g.count;
      g.totalDigits += w;
    } else {
      const char c = s[i];
      if (c != '/' && c != '.' && c != '-' && c != ' ') g.other = true;
      ++i;
    }
  }
  return g;
}

int ExpandYear(int y, int width) {
  if (width <= 2) return y >= 70 ? 1900 + y : 2000 + y;
  return y;
}

FieldError CheckYmd(int y, int m, int d, ParsedDate& out) {
  out.year = y;
  out.month = m;
  out.day = d;
  int64_t& days = out.days;
  if (y < 1970) return FieldError::kYear;
  if (m < 1 || m > 12) return FieldError::kMonth;
  if (d < 1 || d > 31 || d > DaysInMonth(y, m)) return FieldError::kDay;
  days = DaysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d));
  return FieldError::kNone;
}

// Splits a run of 6 or 8 digits into three parts: yyyymmdd / yymmdd or ddmmyyyy / ddmmyy.
void SplitCompact(int value, int width, bool yearFirst, int& a, int& b, int& c, int& yearWidth) {
  if (width == 8) {
    if (yearFirst) {
      a = value / 10000; b = value / 100 % 100; c = value % 100;
    } else {
      a = value / 1000000; b = value / 10000 % 100; c = value % 10000;
    }
    yearWidth = 4;
  } else {
    a = value / 10000; b = value / 100 % 100; c = value % 100;
    yearWidth = 2;
  }
}

FieldError TimeFromParts(int h, int m, int s, int64_t& seconds) {
  if (h == 24 && m == 0 && s == 0) {
    seconds = 86400;
    return FieldError::kNone;
  }
  if (h < 0 || h > 23) return FieldError::kHour;
  if (m < 0 || m > 59) return FieldError::kMinute;
  if (s < 0 || s > 59) return FieldError::kSecond;
  seconds = h * 3600 + m * 60 + s;
  return FieldError::kNone;
}

}  // namespace

bool HasNoDigit(std::string_view field) {
  for (char c : field)
    if (IsDigit(c)) return false;
  return true;
}

namespace {

// Powers of ten that a double holds exactly.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// A plain decimal of at most 15 digits ("-12.345", "7"): its digits are a whole number that a
// double holds exactly, so one division by an exact power of ten is the correctly rounded value,
// the same double from_chars gives. False for every other shape (exponent, "1.", ".5", longer).
bool ParsePlainDecimal(const char* b, const char* e, double& value) {
  auto digit = [](char c) { return static_cast<unsigned>(static_cast<unsigned char>(c) - '0') < 10u; };
  const char* p = b;
  const bool negative = p < e && *p == '-';
  if (negative) ++p;
  uint64_t digits = 0;  // wraps beyond 19 digits: such a field is left to from_chars below
  const char* const wholeStart = p;
  while (p < e && digit(*p)) digits = digits * 10 + static_cast<uint64_t>(*p++ - '0');
  const std::ptrdiff_t whole = p - wholeStart;
  if (whole == 0) return false;
  std::ptrdiff_t decimals = 0;
  if (p < e && *p == '.') {
    const char* const decimalStart = ++p;
    while (p < e && digit(*p)) digits = digits * 10 + static_cast<uint64_t>(*p++ - '0');
    decimals = p - decimalStart;
    if (decimals == 0) return false;
  }
  if (p != e || whole + decimals > 15) return false;
  double v = static_cast<double>(digits);
  if (decimals > 0) v /= kExactPowersOfTen[decimals];
  value = negative ? -v : v;
  return true;
}

}  // namespace

bool IsNonFiniteText(std::string_view f) {
  if (!f.empty() && (f.front() == '-' || f.front() == '+')) f.remove_prefix(1);
  if (EqualsNoCase(f, "inf") || EqualsNoCase(f, "infinity")) return true;
  if (f.size() < 3 || !EqualsNoCase(f.substr(0, 3), "nan")) return false;
  f.remove_prefix(3);
  // "nan(payload)": the payload is letters, digits and underscores, as C's strtod reads it.
  if (f.empty()) return true;
  if (f.size() < 2 || f.front() != '(' || f.back() != ')') return false;
  for (char c : f.substr(1, f.size() - 2))
    if (!(IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_')) return false;
  return true;
}

bool ParseNumber(std::string_view f, double& value, bool& missing) {
  missing = false;
  // The markers of a missing value start with none of the characters a number starts with; the
  // forms of a value that is not a finite number ("nan", "-inf", ...) read as a marker does (the
  // caller tells them apart with IsNonFiniteText).
  if (f.empty() || !(IsDigit(f.front()) || f.front() == '.' || f.front() == '+') || IsNonFiniteText(f)) {
    if (f.empty() || f == "-" || f == "--" || f == "---" || f == "*" || IsNonFiniteText(f) ||
        EqualsNoCase(f, "na") || EqualsNoCase(f, "n/a")) {
      missing = true;
      return true;
    }
  }
  const char* b = f.data();
  const char* e = f.data() + f.size();
  if (*b == '+') ++b;
  // from_chars also accepts "inf" and "nan"; a data value must start with a digit, a sign or a point.
  if (b == e || !(IsDigit(*b) || *b == '-' || *b == '.')) return false;
  if (!ParsePlainDecimal(b, e, value)) {
    const auto r = std::from_chars(b, e, value);
    if (r.ec != std::errc() || r.ptr != e || !std::isfinite(value)) return false;
  }
  if (value == -999.0 || value == -9999.0 || value == -99999.0) missing = true;
  return true;
}

FieldError ParseDate(std::string_view f, int32_t code, int defaultYear, ParsedDate& out) {
  out = ParsedDate{};
  if (code == 4) {  // ISO 8601: yyyy-mm-dd[Thh:mm[:ss]][Z|+hh:mm|-hh:mm]
    size_t t = f.find_first_of("Tt ");
    std::string_view date = f.substr(0, t);
    const DigitGroups g = Groups(date);
    if (g.totalDigits < 6) return FieldError::kDateDigits;
    int y, m, d;
    if (g.count == 1 && g.width[0] == 8) {
      y = g.value[0] / 10000; m = g.value[0] / 100 % 100; d = g.value[0] % 100;
    } else if (g.count == 3 && g.width[0] == 4) {
      y = g.value[0]; m = g.value[1]; d = g.value[2];
    } else {
      return FieldError::kDateDigits;
    }
    if (FieldError e = CheckYmd(y, m, d, out); e != FieldError::kNone) return e;
    if (t != std::string_view::npos) {
      std::string_view time = f.substr(t + 1);
      // Drop a zone designator: the clock time is taken as written.
      size_t z = time.find_first_of("Zz+");
      if (z == std::string_view::npos) {
        const size_t minus = time.find('-');
        z = minus;
      }
      if (z != std::string_view::npos) time = time.substr(0, z);
      int64_t secs;
      if (FieldError e = ParseTime(time, 0, 1, 0, secs); e != FieldError::kNone) return e;
      out.hasTime = true;
      out.secondsOfDay = static_cast<int32_t>(secs);
    }
    return FieldError::kNone;
  }

  const DigitGroups g = Groups(f);
  if (code == 2) {  // day of the year
    int year = defaultYear, doy;
    out.yearGiven = false;
    if (g.count == 1 && g.width[0] == 7) {
      year = g.value[0] / 1000; doy = g.value[0] % 1000; out.yearGiven = true;
    } else if (g.count == 2 && g.width[0] == 4) {
      year = g.value[0]; doy = g.value[1]; out.yearGiven = true;
    } else if (g.count == 1 || (g.count == 2 && !g.other)) {
      doy = g.value[0];  // a decimal day number: the fraction is ignored
    } else {
      return FieldError::kDateDigits;
    }
    if (doy < 1 || doy > 366 || (doy == 366 && !IsLeapYear(year))) return FieldError::kDayOfYear;
    if (year < 1970) return FieldError::kYear;
    out.dayOfYear = doy;
    out.days = DaysFromCivil(year, 1, 1) + doy - 1;
    return FieldError::kNone;
  }

  const bool yearFirst = code == 3;
  const bool monthFirst = code == 1;
  int a, b, c, yearWidth;
  if (g.count == 1 || (yearFirst && g.count >= 1 && (g.width[0] == 12 || g.width[0] == 14))) {
    // One run of digits: 6 or 8 date digits, for the compact form also with hhmm[ss].
    int width = g.width[0];
    if (yearFirst && (width == 12 || width == 14)) {
      // Only 9 digits fit the group value; re-read the field's digits directly.
      std::string_view digits = f;
      while (!digits.empty() && !IsDigit(digits.front())) digits.remove_prefix(1);
      int y = 0, m = 0, d = 0, hh = 0, mm = 0, ss = 0;
      std::from_chars(digits.data(), digits.data() + 4, y);
      std::from_chars(digits.data() + 4, digits.data() + 6, m);
      std::from_chars(digits.data() + 6, digits.data() + 8, d);
      std::from_chars(digits.data() + 8, digits.data() + 10, hh);
      std::from_chars(digits.data() + 10, digits.data() + 12, mm);
      if (width == 14) std::from_chars(digits.data() + 12, digits.data() + 14, ss);
      if (FieldError e = CheckYmd(y, m, d, out); e != FieldError::kNone) return e;
      int64_t secs;
      if (FieldError e = TimeFromParts(hh, mm, ss, secs); e != FieldError::kNone) return e;
      out.hasTime = true;
      out.secondsOfDay = static_cast<int32_t>(secs);
      return FieldError::kNone;
    }
    if (width != 6 && width != 8) return FieldError::kDateDigits;
    SplitCompact(g.value[0], width, yearFirst, a, b, c, yearWidth);
  } else if (g.count == 3) {
    if (g.totalDigits < 4) return FieldError::kDateDigits;
    a = g.value[0]; b = g.value[1]; c = g.value[2];
    yearWidth = yearFirst ? g.width[0] : g.width[2];
    if (yearFirst && g.width[0] <= 2 && g.width[2] == 4) return FieldError::kDateDigits;
  } else {
    return FieldError::kDateDigits;
  }
  int y, m, d;
  if (!yearFirst && g.count == 3 && g.width[0] == 4) {
    // A four-digit first group can only be a year: read yyyy-mm-dd whatever the declared order.
    y = a; m = b; d = c;
  } else if (yearFirst) {
    y = ExpandYear(a, yearWidth); m = b; d = c;
  } else if (monthFirst) {
    m = a; d = b; y = ExpandYear(c, yearWidth);
  } else {
    d = a; m = b; y = ExpandYear(c, yearWidth);
  }
  return CheckYmd(y, m, d, out);
}

FieldError ParseTime(std::string_view f, int32_t code, double gain, double offset, int64_t& seconds) {
  if (code == 1) {
    double raw;
    bool missing;
    if (!ParseNumber(f, raw, missing) || missing) return FieldError::kTimeShape;
    const double s = gain * raw + offset;
    // Negative, not a number, or beyond the span of the engine's times (about 68 years).
    if (!(s >= 0 && s <= 2147483647.0)) return FieldError::kHour;
    seconds = static_cast<int64_t>(std::floor(s + 0.5));
    return FieldError::kNone;
  }
  // hh:mm[:ss[.fff]] or HHMM / HHMMSS
  int parts[3] = {0, 0, 0};
  int count = 0;
  size_t i = 0;
  int width0 = 0;
  while (i < f.size() && count < 3) {
    if (!IsDigit(f[i])) return FieldError::kTimeShape;
    int v = 0, w = 0;
    while (i < f.size() && IsDigit(f[i]) && w < 6) {
      v = v * 10 + (f[i] - '0');
      ++i;
      ++w;
    }
    if (count == 0) width0 = w;
    parts[count++] = v;
    if (i >= f.size()) break;
    if (f[i] == ':') {
      ++i;
      continue;
    }
    if (f[i] == '.' && count == 3) break;  // fraction of a second: ignored
    if (f[i] == '.' || f[i] == ',') break;
    return FieldError::kTimeShape;
  }
  if (count == 0) return FieldError::kTimeShape;
  if (count == 1) {
    const int v = parts[0];
    if (width0 == 3 || width0 == 4) {
      parts[0] = v / 100; parts[1] = v % 100; parts[2] = 0;
    } else if (width0 == 5 || width0 == 6) {
      parts[0] = v / 10000; parts[1] = v / 100 % 100; parts[2] = v % 100;
    } else {
      return FieldError::kTimeShape;
    }
  }
  int64_t s;
  if (FieldError e = TimeFromParts(parts[0], parts[1], parts[2], s); e != FieldError::kNone) return e;
  seconds = s + static_cast<int64_t>(std::floor(offset + 0.5));
  return FieldError::kNone;
}

}  // namespace velantis::engine
