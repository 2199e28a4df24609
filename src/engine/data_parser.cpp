#include "data_parser.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <new>
#include <numbers>
#include <optional>

#include "engine_tasks.h"
#include "field_parsers.h"
#include "velantis2_number_format.h"

namespace velantis::engine {

int ColumnIndex(float column) { return static_cast<int>(std::lround(column)); }

namespace {

enum class Separator { kWhitespace, kSemicolon, kComma, kTab };

Separator DetectSeparator(std::string_view line) {
  if (line.find(';') != std::string_view::npos) return Separator::kSemicolon;
  if (line.find(',') != std::string_view::npos) return Separator::kComma;
  if (line.find('\t') != std::string_view::npos) return Separator::kTab;
  return Separator::kWhitespace;
}

// Cuts the fields 1..maxField of a line; returns how many fields the line has (up to maxField).
int CutFields(std::string_view line, Separator sep, int maxField, std::string_view* fields) {
  int n = 0;
  const char* p = line.data();
  const char* e = p + line.size();
  if (sep == Separator::kWhitespace) {
    while (n < maxField) {
      while (p < e && (*p == ' ' || *p == '\t')) ++p;
      if (p >= e) break;
      const char* s = p;
      while (p < e && *p != ' ' && *p != '\t') ++p;
      fields[++n] = std::string_view(s, static_cast<size_t>(p - s));
    }
    return n;
  }
  const char d = sep == Separator::kSemicolon ? ';' : sep == Separator::kComma ? ',' : '\t';
  while (n < maxField) {
    const char* s = p;
    while (p < e && *p != d) ++p;
    const char* q = p;
    while (s < q && (*s == ' ' || (*s == '\t' && d != '\t'))) ++s;
    while (q > s && (q[-1] == ' ' || (q[-1] == '\t' && d != '\t'))) --q;
    if (q - s >= 2 && *s == '"' && q[-1] == '"') {
      ++s;
      --q;
    }
    fields[++n] = std::string_view(s, static_cast<size_t>(q - s));
    if (p >= e) break;
    ++p;
  }
  return n;
}

struct ChannelPlan {
  int quantity;
  int instrument;  // 1-based
  int column;
  float gain;
  float offset;
  int format;
  int channel;
};

bool IsBlank(std::string_view line) {
  for (char c : line)
    if (c != ' ' && c != '\t' && c != '\r') return false;
  return true;
}

const char* TimeRule(FieldError e) {
  switch (e) {
    case FieldError::kHour: return "hour not in 0..23";
    case FieldError::kMinute: return "minutes not in 0..59";
    case FieldError::kSecond: return "seconds not in 0..59";
    default: return "time not readable";
  }
}

const char* DateRule(FieldError e) {
  switch (e) {
    case FieldError::kMonth: return "month not in 1..12";
    case FieldError::kDay: return "day not in the month";
    case FieldError::kYear: return "year before 1970";
    case FieldError::kDayOfYear: return "day of the year not in 1..366";
    default: return "date not readable";
  }
}

}  // namespace

namespace {

// The bytes at the start of a file that tell whether it is text.
constexpr size_t kNotTextHead = 4096;

// A file size for people: "812 bytes", "3.4 MB", "20.0 GB".
std::string SizeText(uint64_t bytes) {
  if (bytes < 1024) return std::to_string(bytes) + " bytes";
  const char* const units[] = {"KB", "MB", "GB", "TB"};
  double v = static_cast<double>(bytes) / 1024;
  int u = 0;
  while (v >= 1024 && u < 3) v /= 1024, ++u;
  return numbers::FormatFixed(v, 1) + " " + units[u];
}

}  // namespace

std::string NotTextCause(std::string_view head) {
  const auto starts = [&](std::string_view magic) { return head.substr(0, magic.size()) == magic; };
  if (starts("\xFF\xFE") || starts("\xFE\xFF"))
    return "The file is UTF-16 text, which the engine does not read: save it as UTF-8 or ASCII text.";
  if (starts("\x1F\x8B")) return "The file is not a text file: it is compressed with gzip. Unpack it first.";
  if (starts("PK\x03\x04"))
    return "The file is not a text file: it is a zip archive (an .xlsx workbook is one). Save its data as text "
           "(.txt or .csv) first.";
  if (starts("\xD0\xCF\x11\xE0")) return "The file is not a text file: it is an .xls workbook. Save its data as text first.";
  if (starts("BZh") || starts("\xFD" "7zXZ") || starts("7z\xBC\xAF"))
    return "The file is not a text file: it is a compressed archive. Unpack it first.";
  size_t zeros = 0, evenZeros = 0, oddZeros = 0, controls = 0;
  for (size_t i = 0; i < head.size(); ++i) {
    const auto byte = static_cast<unsigned char>(head[i]);
    // Control characters other than the blanks and line ends of text (tab, line feed, vertical
    // tab, form feed, carriage return) and the end-of-file mark of old DOS files.
    if ((byte < 0x20 && (byte < '\t' || byte > '\r') && byte != 0x1A) || byte == 0x7F) ++controls;
    if (byte != 0) continue;
    ++zeros;
    (i % 2 == 0 ? evenZeros : oddZeros) += 1;
  }
  if (head.empty()) return {};
  if (zeros * 8 < head.size()) {
    // Text holds next to no control characters; bytes at random hold one in nine.
    if (controls * 32 < head.size()) return {};
    return "The file is not a text file: its first bytes hold binary data (control characters).";
  }
  // Text of a Western script in UTF-16 has a zero byte in every other place.
  const size_t half = head.size() / 2;
  if ((evenZeros * 10 >= half * 9 && oddZeros * 10 < half) || (oddZeros * 10 >= half * 9 && evenZeros * 10 < half))
    return "The file is UTF-16 text, which the engine does not read: save it as UTF-8 or ASCII text.";
  return "The file is not a text file: its first bytes hold binary data (zero bytes).";
}

DataLineEnd FindDataLineEnd(std::string_view text, size_t pos) {
  const char* const b = text.data();
  const size_t n = text.size();
  // The first LF or CR, looked for a window at a time (a text of lone CRs holds no LF to find).
  constexpr size_t kWindow = 1024;
  size_t at = pos;
  for (;;) {
    if (at >= n) return {n, n};
    const size_t window = std::min(kWindow, n - at);
    const void* lf = std::memchr(b + at, '\n', window);
    const size_t lfAt = lf != nullptr ? static_cast<size_t>(static_cast<const char*>(lf) - b) : at + window;
    const void* cr = std::memchr(b + at, '\r', lfAt - at);
    if (cr != nullptr) {
      at = static_cast<size_t>(static_cast<const char*>(cr) - b);
      break;
    }
    if (lf != nullptr) return {lfAt, lfAt + 1};
    at += window;
  }
  if (at + 1 < n && b[at + 1] == '\n') return {at, at + 2};
  if (at + 2 < n && b[at + 1] == '\r' && b[at + 2] == '\n') return {at, at + 3};
  return {at, at + 1};
}

namespace {

// What every line of one file is read with: the columns, the period and the line forms.
struct FilePlan {
  int fileIndex = 0;
  const DataFileSpec* spec = nullptr;
  std::vector<ChannelPlan> channels;
  int maxField = 0;
  int timeColumn = 0;
  int dateColumn = 0;
  bool dateHasTime = false;
  int speedSlot = 0;
  int64_t periodStart = 0;
  int64_t periodEnd = 0;
  int64_t skip = 0;
  // The channels every record of the file fills: the declared ones and those an earlier file
  // filled. The other channels stay empty: no instrument, every value missing.
  std::vector<size_t> stagedChannels;
};

// Where the reading of a file stands between two lines.
struct LineState {
  int64_t lineNo = 0;  // lines read so far
  int64_t skip = 0;    // lines at the top that are not data
  bool anyGood = false;
  bool separatorKnown = false;
  Separator sep = Separator::kWhitespace;
  int64_t separatorLine = 0;  // the line of the file the separator was taken from
  int year = 0;
  int lastDayOfYear = 0;
};

const char* SeparatorWords(Separator sep) {
  switch (sep) {
    case Separator::kSemicolon: return "semicolons";
    case Separator::kComma: return "commas";
    case Separator::kTab: return "tabs";
    default: return "blanks";
  }
}

// Why a field of the first lines did not read, where the separator is likely to blame: the
// field still holds a blank or a tab, so it spans what should have been several fields.
std::string SeparatorCause(std::string_view field, const LineState& state) {
  if (field.find_first_of(" \t") == std::string_view::npos) return {};
  const std::string line = std::to_string(state.separatorLine);
  std::string why;
  switch (state.sep) {
    case Separator::kSemicolon: why = "holds a semicolon"; break;
    case Separator::kComma: why = "holds a comma and no semicolon"; break;
    case Separator::kTab: why = "holds a tab (perhaps at its end) and no semicolon or comma"; break;
    default: why = "holds no semicolon, comma or tab"; break;
  }
  constexpr size_t kShown = 60;
  const std::string shown = field.size() > kShown ? std::string(field.substr(0, kShown)) + "..." : std::string(field);
  return std::string("The fields were taken as separated by ") + SeparatorWords(state.sep) + ", because line " + line +
         ", the first line read, " + why + ": \"" + shown + "\" was read as one field.";
}

const char* const kFullMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};

std::string DateCause(std::string_view field, FieldError e, const ParsedDate& date, const LineState& state) {
  if (e == FieldError::kDay && date.month >= 1 && date.month <= 12 && date.day >= 1 && date.day <= 31 &&
      date.year >= 1970) {
    return "\"" + std::string(field) + "\" is not a day of that month: " + kFullMonthNames[date.month - 1] + " " +
           std::to_string(date.year) + " has " + std::to_string(DaysInMonth(date.year, date.month)) + " days.";
  }
  return SeparatorCause(field, state);
}

// Findings of one piece of a file, kept until the pieces before it are in the run's log. As in
// the log itself, no more than RunLog::kDetailLimit findings of a rule are kept one by one; the
// rest are only counted.
class PieceLog {
 public:
  void Add(std::string_view rule, int file, int64_t line, int64_t time, std::string detail) {
    Rule& r = Count(rule);
    if (r.kept >= RunLog::kDetailLimit) {
      ++r.beyond;
      return;
    }
    ++r.kept;
    findings_.push_back(Finding{rule, file, line, time, std::move(detail)});
  }
  void MoveInto(RunLog& log) {
    for (const Finding& f : findings_) log.Add(f.rule, f.file, f.line, f.time, f.detail);
    for (const Rule& r : rules_)
      if (r.beyond > 0) log.AddBeyondLimit(r.rule, r.beyond);
    Clear();
  }
  // Into the findings of the pieces before this one, whose lines came before it: the lines
  // counted from the start of this piece become lines of the file.
  void MoveInto(PieceLog& log, int64_t linesBefore) {
    for (Finding& f : findings_) log.Add(f.rule, f.file, f.line + linesBefore, f.time, std::move(f.detail));
    for (const Rule& r : rules_)
      if (r.beyond > 0) log.Count(r.rule).beyond += r.beyond;
    Clear();
  }
  void Clear() {
    findings_.clear();
    rules_.clear();
  }

 private:
  struct Finding {
    std::string_view rule;  // the parser's rules are literals
    int file;
    int64_t line;
    int64_t time;
    std::string detail;
  };
  struct Rule {
    std::string_view rule;
    int kept = 0;
    int64_t beyond = 0;
  };
  Rule& Count(std::string_view rule) {
    for (Rule& r : rules_)
      if (r.rule == rule) return r;
    rules_.push_back(Rule{rule});
    return rules_.back();
  }
  std::vector<Finding> findings_;
  std::vector<Rule> rules_;
};

// The plan of every declared column of the file; false with failure set when a column number
// is out of range.
bool PlanFile(int fileIndex, const RunConfig& config, FilePlan& plan, ParseFailure& failure) {
  const DataFileSpec& spec = config.files[static_cast<size_t>(fileIndex - 1)];
  plan.fileIndex = fileIndex;
  plan.spec = &spec;
  plan.timeColumn = ColumnIndex(spec.timeColumn);
  plan.dateColumn = ColumnIndex(spec.dateColumn);
  for (int q = 1; q <= kMeasuredQuantities; ++q) {
    if (!config.Present(q)) continue;
    for (size_t i = 0; i < spec.columns[q].size(); ++i) {
      const ColumnSpec& c = spec.columns[q][i];
      ChannelPlan p{q, static_cast<int>(i) + 1, ColumnIndex(c.column), c.gain, c.offset, c.format,
                    (config.position[q] - 1) * config.maxLevels + static_cast<int>(i)};
      if (p.column < 1 || p.column > kMaxColumn || p.instrument > config.maxLevels) {
        failure = {13, fileIndex, 0, "column number out of 1.." + std::to_string(kMaxColumn), {}};
        return false;
      }
      plan.maxField = std::max(plan.maxField, p.column);
      plan.channels.push_back(p);
    }
  }
  plan.dateHasTime = spec.dateFormat == 4 || spec.dateFormat == 3;
  if (plan.dateColumn < 1 || plan.dateColumn > kMaxColumn) {
    failure = {13, fileIndex, 0, "date column out of range", {}};
    return false;
  }
  if (plan.timeColumn < 1 || plan.timeColumn > kMaxColumn) {
    failure = {14, fileIndex, 1, "time column out of range", {}};
    return false;
  }
  plan.maxField = std::max({plan.maxField, plan.timeColumn, plan.dateColumn});
  plan.speedSlot = config.position[kSpeed];
  plan.periodStart = SecondsSinceEpoch(config.analysisStart);
  plan.periodEnd = SecondsSinceEpoch(config.analysisEnd);
  plan.skip = std::max<int64_t>(0, std::lround(spec.linesToSkip));
  return true;
}

// Reads the lines of text (a whole file, or a piece of one that ends after a line end) into
// staged, going on from state. Returns false with failure set when the run must stop.
bool ParseLines(std::string_view text, const FilePlan& fp, const RunConfig& config, LineState& state,
                StagedRecords& staged, ParseCounters& counters, PieceLog& log, ParseFailure& failure) {
  const DataFileSpec& spec = *fp.spec;
  const int fileIndex = fp.fileIndex;
  const std::vector<ChannelPlan>& plan = fp.channels;
  const int maxField = fp.maxField;
  const int timeColumn = fp.timeColumn;
  const int dateColumn = fp.dateColumn;
  std::vector<std::string_view> fields(static_cast<size_t>(maxField) + 1);
  std::vector<double> raw(plan.size());
  std::vector<uint8_t> rawOk(plan.size());

  // Speed-instrument values of the current line, for the formats that need the speed.
  std::vector<double> speedOf(kMaxInstruments + 1);
  const int speedSlot = fp.speedSlot;

  int64_t& lineNo = state.lineNo;
  bool& anyGood = state.anyGood;
  int& year = state.year;
  int& lastDayOfYear = state.lastDayOfYear;
  size_t pos = 0;
  while (pos < text.size()) {
    const DataLineEnd end = FindDataLineEnd(text, pos);
    std::string_view line = text.substr(pos, end.at - pos);
    pos = end.next;
    ++lineNo;
    if (lineNo <= state.skip || IsBlank(line)) continue;
    if (!state.separatorKnown) {
      state.sep = DetectSeparator(line);
      state.separatorKnown = true;
      state.separatorLine = lineNo;
    }
    const int n = CutFields(line, state.sep, maxField, fields.data());
    const bool hasTimeField = n >= timeColumn;
    const bool hasDateField = n >= dateColumn;
    if (n < maxField) {
      ++counters.tooFewColumns;
      log.Add("too few columns", fileIndex, lineNo, INT32_MIN,
              std::to_string(n) + " of " + std::to_string(maxField));
      if (!hasTimeField || !hasDateField) continue;
    }

    // Date.
    ParsedDate date;
    std::string_view dateField = fields[dateColumn];
    FieldError de = ParseDate(dateField, spec.dateFormat, year, date);
    if (de != FieldError::kNone) {
      if (!anyGood && !HasNoDigit(dateField)) {
        failure = {static_cast<int32_t>(de), fileIndex, static_cast<int32_t>(lineNo),
                   std::string(DateRule(de)) + ": \"" + std::string(dateField) + "\"",
                   DateCause(dateField, de, date, state)};
        return false;
      }
      ++counters.wrongDate;
      log.Add("wrong date format", fileIndex, lineNo, INT32_MIN, DateRule(de));
      continue;
    }
    if (spec.dateFormat == 2 && !date.yearGiven) {
      // A day number that falls back means a new year.
      if (lastDayOfYear > 300 && date.dayOfYear < 60) {
        ++year;
        ParseDate(dateField, 2, year, date);
      }
      lastDayOfYear = date.dayOfYear;
    }
    // Time.
    int64_t secondsOfDay = 0;
    if (fp.dateHasTime && date.hasTime) {
      secondsOfDay = date.secondsOfDay + static_cast<int64_t>(std::floor(spec.timeOffset + 0.5));
    } else {
      std::string_view timeField = fields[timeColumn];
      FieldError te = ParseTime(timeField, spec.timeFormat, spec.timeGain, spec.timeOffset, secondsOfDay);
      if (te != FieldError::kNone) {
        if (!anyGood && !HasNoDigit(timeField)) {
          failure = {static_cast<int32_t>(te), fileIndex, static_cast<int32_t>(lineNo),
                     std::string(TimeRule(te)) + ": \"" + std::string(timeField) + "\"", SeparatorCause(timeField, state)};
          return false;
        }
        ++counters.wrongTime;
        log.Add("wrong time format", fileIndex, lineNo, INT32_MIN, TimeRule(te));
        continue;
      }
    }
    const int64_t t = (date.days - kEpochDays2000) * 86400 + secondsOfDay;
    if (!FitsPackedTime(t)) {
      if (!anyGood) {
        failure = {kDateAfterRangeCode, fileIndex, static_cast<int32_t>(lineNo), "date after 2067", {}};
        return false;
      }
      ++counters.wrongDate;
      log.Add("wrong date format", fileIndex, lineNo, INT32_MIN, "date after 2067");
      continue;
    }
    anyGood = true;
    if (t < fp.periodStart || t > fp.periodEnd) {
      ++counters.outsidePeriod;
      continue;
    }

    // Values.
    bool badNumber = false;
    for (size_t k = 0; k < plan.size(); ++k) {
      const ChannelPlan& p = plan[k];
      rawOk[k] = 0;
      if (p.column > n) continue;
      double v;
      bool missing;
      if (!ParseNumber(fields[p.column], v, missing) ||
          (missing && !fp.spec->correlationSeries && IsNonFiniteText(fields[p.column]))) {
        badNumber = true;
        continue;
      }
      if (missing) continue;
      raw[k] = v;
      rawOk[k] = 1;
    }
    if (badNumber) {
      ++counters.wrongNumber;
      log.Add("wrong number format", fileIndex, lineNo, t, fp.spec->correlationSeries ? "" : "value read as missing");
    }

    // Corrections and decoding. The plan is in quantity order: speeds come first.
    for (int i = 0; i <= kMaxInstruments; ++i) speedOf[i] = std::nan("");
    // U/V components: the speed and the direction of an instrument are decoded together.
    for (size_t k = 0; k < plan.size(); ++k) {
      const ChannelPlan& p = plan[k];
      if (p.quantity != kSpeed) break;
      if (!rawOk[k]) continue;
      speedOf[p.instrument] = p.gain * raw[k] + p.offset;
    }
    bool outOfRange = false;
    const size_t base = staged.size();
    staged.time.push_back(t);
    staged.file.push_back(static_cast<uint16_t>(fileIndex));
    staged.line.push_back(static_cast<int32_t>(std::min<int64_t>(lineNo, INT32_MAX)));
    for (const size_t c : fp.stagedChannels) staged.channels[c].push_back(kMissing);
    for (size_t k = 0; k < plan.size(); ++k) {
      const ChannelPlan& p = plan[k];
      float out = kMissing;
      if (rawOk[k]) {
        const double v = p.gain * raw[k] + p.offset;
        switch (p.quantity) {
          case kSpeed:
            out = static_cast<float>(v);
            if (p.format == 1) {  // U component: combined with the direction's V below
              out = kMissing;
            }
            break;
          case kDirection:
            if (p.format == 1) {  // V component, paired with the speed's U of the same instrument
              double u = std::nan("");
              for (size_t j = 0; j < plan.size(); ++j)
                if (plan[j].quantity == kSpeed && plan[j].instrument == p.instrument && rawOk[j])
                  u = plan[j].gain * raw[j] + plan[j].offset;
              if (!std::isnan(u)) {
                const double speed = std::hypot(u, v);
                double dir = std::atan2(-u, -v) * 180.0 / std::numbers::pi;
                if (dir < 0) dir += 360;
                const float fspeed = static_cast<float>(speed);
                if (std::isinf(fspeed)) outOfRange = true;
                staged.channels[static_cast<size_t>((speedSlot - 1) * config.maxLevels + p.instrument - 1)][base] =
                    std::isinf(fspeed) ? kMissing : fspeed;
                speedOf[p.instrument] = speed;
                out = static_cast<float>(dir);
              }
            } else if (p.format == 2) {  // the direction the wind blows towards
              out = static_cast<float>(v + 180.0);
            } else {
              out = static_cast<float>(v);
            }
            break;
          case kSpeedSdv:
            if (p.format == 1 || p.format == 2) {  // turbulence intensity: fraction or percent
              const double u = speedOf[p.instrument];
              out = std::isnan(u) ? kMissing : static_cast<float>(raw[k] * u / (p.format == 2 ? 100.0 : 1.0));
            } else {
              out = static_cast<float>(v);
            }
            break;
          case kInclination:
            if (p.format == 1) {  // vertical speed w: inclination = atan(w / U)
              const int si = std::min(p.instrument, config.instrumentCount[kSpeed]);
              const double u = si >= 1 ? speedOf[si] : std::nan("");
              out = std::isnan(u) || u <= 0 ? kMissing : static_cast<float>(std::atan(v / u) * 180.0 / std::numbers::pi);
            } else {
              out = static_cast<float>(v);
            }
            break;
          default:
            out = static_cast<float>(v);
            break;
        }
      }
      if (p.quantity == kSpeed && p.format == 1) continue;  // filled by the direction
      if (std::isinf(out)) {
        // Beyond the range of a measured value (about 3.4e38): an error of the line, never a
        // value of the run.
        out = kMissing;
        if (!outOfRange)
          log.Add("number out of range", fileIndex, lineNo, t,
                  "value " + numbers::FormatFixed(p.gain * raw[k] + p.offset, 6) +
                      (fp.spec->correlationSeries ? "" : " read as missing"));
        outOfRange = true;
      }
      staged.channels[static_cast<size_t>(p.channel)][base] = out;
    }
    if (outOfRange && !badNumber) ++counters.wrongNumber;
  }
  return true;
}

// Where the line after the first line that is read (neither skipped nor blank) starts, and the
// separator that line shows; npos when the text has no such line. linesBefore lines of the file
// came before the text.
size_t AfterFirstReadLine(std::string_view text, const FilePlan& fp, int64_t linesBefore, Separator& sep,
                          int64_t& sepLine) {
  int64_t lineNo = linesBefore;
  size_t pos = 0;
  while (pos < text.size()) {
    const DataLineEnd end = FindDataLineEnd(text, pos);
    const std::string_view line = text.substr(pos, end.at - pos);
    pos = end.next;
    ++lineNo;
    if (lineNo <= fp.skip || IsBlank(line)) continue;
    sep = DetectSeparator(line);
    sepLine = lineNo;
    return pos;
  }
  return std::string_view::npos;
}

// Starts of the pieces of text, each after a line feed (a line feed always ends a line, whatever
// came before it), the first one at 0; a piece after the first holds none of the lines before
// firstFree.
std::vector<size_t> PieceStarts(std::string_view text, size_t firstFree, size_t pieces) {
  std::vector<size_t> starts{0};
  for (size_t k = 1; k < pieces; ++k) {
    const size_t from = std::max(firstFree, text.size() / pieces * k);
    if (from >= text.size()) break;
    const size_t lf = text.find('\n', std::max(from, starts.back()));
    if (lf == std::string_view::npos || lf + 1 >= text.size()) break;
    if (lf + 1 > starts.back()) starts.push_back(lf + 1);
  }
  return starts;
}

// The state a piece after the first starts from: as after a good line, with the file's separator,
// its lines counted from the start of the piece.
LineState PieceStart(const LineState& before, Separator sep, int64_t sepLine) {
  LineState state;
  state.anyGood = true;
  state.separatorKnown = true;
  state.sep = sep;
  state.separatorLine = sepLine;
  state.year = before.year;
  return state;
}

// Pieces below this size are not read on threads of their own.
constexpr size_t kSmallestPiece = 256 * 1024;

// Records of a text whose lines come kCounted.. per kSample bytes: room for that many records
// of text.size() bytes is set aside (not yet touched) so that appending seldom moves them.
size_t RecordsExpected(std::string_view text, size_t bytes) {
  constexpr size_t kSample = 64 * 1024;
  const std::string_view sample = text.substr(0, kSample);
  const size_t ends = std::max(std::count(sample.begin(), sample.end(), '\n'), std::count(sample.begin(), sample.end(), '\r'));
  if (sample.empty()) return 0;
  return static_cast<size_t>(static_cast<double>(ends + 1) / static_cast<double>(sample.size()) * static_cast<double>(bytes) * 1.25) + 64;
}

void ReserveRecords(StagedRecords& staged, const FilePlan& fp, size_t more) {
  const size_t wanted = staged.size() + more;
  if (staged.time.capacity() >= wanted) return;
  staged.time.reserve(wanted);
  staged.file.reserve(wanted);
  staged.line.reserve(wanted);
  for (const size_t c : fp.stagedChannels) staged.channels[c].reserve(wanted);
}

// Appends the records of a later piece, whose lines were counted from its start, after the lines
// before it.
void AppendPiece(StagedRecords& staged, const StagedRecords& piece, const FilePlan& fp, int64_t linesBefore) {
  staged.time.insert(staged.time.end(), piece.time.begin(), piece.time.end());
  staged.file.insert(staged.file.end(), piece.file.begin(), piece.file.end());
  for (const int32_t line : piece.line)
    staged.line.push_back(static_cast<int32_t>(std::min<int64_t>(linesBefore + line, INT32_MAX)));
  for (const size_t c : fp.stagedChannels)
    staged.channels[c].insert(staged.channels[c].end(), piece.channels[c].begin(), piece.channels[c].end());
}

// The reading of one file, block of text after block: each block ends after a line end (the last
// at the end of the file). A block is read in pieces side by side, each starting after a line
// feed; a piece after the first reads on as if a good line had come before it, with the
// separator of the file's first read line, into records of its own, and is appended with its
// counts and findings in file order: the result is what one pass from the top gives. A count of
// day numbers (date form 2) runs on from line to line and is read in one pass, as is the rest of
// a block whose first piece holds no good line (a bad date there must stop the run).
// Counts and findings stay here until the file is read whole (a file that cannot be read to its
// end logs nothing but that).
class FileReading {
 public:
  FileReading(const FilePlan& fp, const RunConfig& config, StagedRecords& staged, uint64_t fileBytes)
      : fp_(fp), config_(config), staged_(staged), fileBytes_(fileBytes), threads_(EngineThreads()) {
    state_.year = config.analysisStart.year;
    state_.skip = fp.skip;
  }

  bool Read(std::string_view block) {
    if (first_) {
      first_ = false;
      // A file that is no text is said to be so, whatever its first line would give.
      if (std::string cause = NotTextCause(block.substr(0, kNotTextHead)); !cause.empty()) {
        notText = true;
        failure = {static_cast<int32_t>(FieldError::kDateDigits), fp_.fileIndex, 1, "not a text file", std::move(cause)};
        return false;
      }
      ReserveRecords(staged_, fp_, RecordsExpected(block, static_cast<size_t>(fileBytes_)));
    }
    const size_t pieceCount = std::min<size_t>(threads_, block.size() / kSmallestPiece);
    if (pieceCount < 2 || fp_.spec->dateFormat == 2) return ReadInOnePass(block);
    Separator sep = state_.sep;
    int64_t sepLine = state_.separatorLine;
    size_t firstFree = 0;
    if (!state_.separatorKnown) {
      firstFree = AfterFirstReadLine(block, fp_, state_.lineNo, sep, sepLine);
      if (firstFree == std::string_view::npos) return ReadInOnePass(block);
    }
    const std::vector<size_t> starts = PieceStarts(block, firstFree, pieceCount);
    const size_t n = starts.size();
    if (n < 2) return ReadInOnePass(block);
    auto part = [&](size_t k) {
      const size_t to = k + 1 < n ? starts[k + 1] : block.size();
      return block.substr(starts[k], to - starts[k]);
    };
    if (pieces_.size() < n - 1) pieces_.resize(n - 1);
    std::vector<LineState> states(n);
    for (size_t k = 1; k < n; ++k) {
      states[k] = PieceStart(state_, sep, sepLine);
      Piece& piece = pieces_[k - 1];
      piece.records.time.clear();
      piece.records.file.clear();
      piece.records.line.clear();
      piece.records.channels.resize(staged_.channels.size());
      for (const size_t c : fp_.stagedChannels) piece.records.channels[c].clear();
      piece.counters = {};
      piece.log.Clear();
    }
    bool firstOk = false;
    RunEngineTasks(n, [&](size_t k) {
      if (k == 0) {
        firstOk = ParseLines(part(0), fp_, config_, state_, staged_, counters, log, failure);
        return;
      }
      Piece& piece = pieces_[k - 1];
      ParseFailure unused;  // a piece that reads as after a good line never stops the run
      ParseLines(part(k), fp_, config_, states[k], piece.records, piece.counters, piece.log, unused);
    }, threads_);
    if (!firstOk) return false;
    if (!state_.anyGood) return ReadInOnePass(block.substr(starts[1]));
    ReserveRecords(staged_, fp_, [&] {
      size_t more = 0;
      for (size_t k = 1; k < n; ++k) more += pieces_[k - 1].records.size();
      return more;
    }());
    for (size_t k = 1; k < n; ++k) {
      Piece& piece = pieces_[k - 1];
      AppendPiece(staged_, piece.records, fp_, state_.lineNo);
      counters.tooFewColumns += piece.counters.tooFewColumns;
      counters.wrongTime += piece.counters.wrongTime;
      counters.wrongDate += piece.counters.wrongDate;
      counters.wrongNumber += piece.counters.wrongNumber;
      counters.outsidePeriod += piece.counters.outsidePeriod;
      piece.log.MoveInto(log, state_.lineNo);
      state_.lineNo += states[k].lineNo;
    }
    return true;
  }

  // Whether a line of the file read so far gave a record (in the analysis period or not), and
  // how many lines it had.
  bool AnyRecord() const { return state_.anyGood; }
  int64_t Lines() const { return state_.lineNo; }

  ParseCounters counters;
  PieceLog log;
  ParseFailure failure;
  bool notText = false;  // the file is no text: the rest of it is not read

 private:
  struct Piece {
    StagedRecords records;  // kept from block to block: their memory is used again
    ParseCounters counters;
    PieceLog log;
  };

  bool ReadInOnePass(std::string_view text) {
    return ParseLines(text, fp_, config_, state_, staged_, counters, log, failure);
  }

  const FilePlan& fp_;
  const RunConfig& config_;
  StagedRecords& staged_;
  const uint64_t fileBytes_;
  const unsigned threads_;
  LineState state_;
  bool first_ = true;
  std::vector<Piece> pieces_;
};

// The plan of a file and the channels its records fill (see FilePlan::stagedChannels).
bool PrepareFile(int fileIndex, const RunConfig& config, StagedRecords& staged, FilePlan& fp, ParseFailure& failure) {
  if (staged.channels.empty()) {
    staged.slotCount = config.quantityCount;
    staged.maxLevels = config.maxLevels;
    staged.channels.resize(static_cast<size_t>(config.quantityCount * config.maxLevels));
  }
  if (!PlanFile(fileIndex, config, fp, failure)) return false;
  std::vector<uint8_t> filled(staged.channels.size(), 0);
  for (const ChannelPlan& p : fp.channels) filled[static_cast<size_t>(p.channel)] = 1;
  for (size_t c = 0; c < staged.channels.size(); ++c) {
    if (staged.size() > 0 && staged.channels[c].size() == staged.size()) filled[c] = 1;
    if (!filled[c]) continue;
    fp.stagedChannels.push_back(c);
    staged.channels[c].resize(staged.size(), kMissing);  // no value in the records of earlier files
  }
  return true;
}

void AddCounters(ParseCounters& into, const ParseCounters& c) {
  into.tooFewColumns += c.tooFewColumns;
  into.wrongTime += c.wrongTime;
  into.wrongDate += c.wrongDate;
  into.wrongNumber += c.wrongNumber;
  into.outsidePeriod += c.outsidePeriod;
}

// Why the data file `path` (open as fd, of `size` bytes, starting with `head`) holds no record:
// a file larger than kFirstLineEndWithin has no line end (neither a line feed nor a carriage
// return) in its first kFirstLineEndWithin bytes, so that its one line would be the whole file.
// Empty otherwise: the end of a smaller file ends its last line, which is read as any other.
// Only a large file whose head holds no line end is read further, and no further than that.
std::string NoLineEndCause(int fd, std::string_view head, uint64_t size, const std::string& path) {
  const auto has_line_end = [](std::string_view text) { return text.find_first_of("\n\r") != std::string_view::npos; };
  if (size <= kFirstLineEndWithin || has_line_end(head)) return {};
  const size_t wanted = kFirstLineEndWithin;
  std::vector<char> start(wanted);
  size_t held = 0;
  while (held < wanted) {
    const ssize_t got = ::pread(fd, start.data() + held, wanted - held, static_cast<off_t>(held));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // an error or a shorter file: the reading proper reports it
    held += static_cast<size_t>(got);
  }
  if (held < wanted || has_line_end(std::string_view(start.data(), held))) return {};
  return "The data file " + path + " holds no complete line: its first " + SizeText(kFirstLineEndWithin) +
         " of " + SizeText(size) + " hold no line end, so no record can be read from it.";
}

// Why the data file `path`, read whole, gave no record from its `lines` lines.
std::string NoRecordCause(const std::string& path, int64_t lines) {
  const std::string file = "The data file " + path + " holds no record: ";
  if (lines == 0) return file + "it is empty.";
  if (lines == 1)
    return file + "its one line reads as none (a header, a skipped line or one without a date and a time).";
  return file + "none of its " + std::to_string(lines) +
         " lines reads as one (a header, skipped or blank lines, lines without a date and a time).";
}

// A data file read block after block into one buffer, used again for every block (and every
// file): fresh memory costs more than reading into memory already touched. The file is read, not
// mapped (a mapped file that another program shortens during the run ends the process with a bus
// error; a read sees the end and reports it). Lines appended after the file was opened are left
// for the next run.
class DataFileBlocks {
 public:
  DataFileBlocks(int fd, uint64_t expectedSize, std::vector<char>& buffer)
      : fd_(fd), size_(expectedSize), buffer_(buffer) {}

  // The next block: it ends after a line feed, but for the last block of the file; empty after
  // the last. False with error set when the file cannot be read or ends before its size.
  bool Next(std::string_view& block, std::string& error) {
    block = {};
    if (used_ > 0) {
      std::memmove(buffer_.data(), buffer_.data() + used_, held_ - used_);
      held_ -= used_;
      used_ = 0;
    }
    if (buffer_.size() < kBlockBytes) buffer_.resize(static_cast<size_t>(std::min<uint64_t>(kBlockBytes, std::max<uint64_t>(size_, 1))));
    for (;;) {
      while (held_ < buffer_.size() && read_ < size_) {
        const size_t want = static_cast<size_t>(std::min<uint64_t>(buffer_.size() - held_, size_ - read_));
        const ssize_t got = ::read(fd_, buffer_.data() + held_, want);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
          error = std::strerror(errno);
          return false;
        }
        if (got == 0) {
          error = std::string(kFileShrankText) + " (" + std::to_string(read_) + " of " + std::to_string(size_) +
                  " bytes): was it being written by another program?";
          return false;
        }
        held_ += static_cast<size_t>(got);
        read_ += static_cast<uint64_t>(got);
      }
      if (read_ == size_) {
        used_ = held_;
        break;
      }
      const void* lf = ::memrchr(buffer_.data(), '\n', held_);
      if (lf != nullptr) {
        used_ = static_cast<size_t>(static_cast<const char*>(lf) - buffer_.data()) + 1;
        break;
      }
      buffer_.resize(buffer_.size() * 2);  // a line longer than the buffer
    }
    block = std::string_view(buffer_.data(), used_);
    return true;
  }

 private:
  static constexpr size_t kBlockBytes = 2 * 1024 * 1024;
  const int fd_;
  const uint64_t size_;
  std::vector<char>& buffer_;
  uint64_t read_ = 0;  // bytes read from the file
  size_t held_ = 0;    // bytes in the buffer
  size_t used_ = 0;    // bytes of the block handed out last
};

}  // namespace

bool ParseDataText(std::string_view text, int fileIndex, const RunConfig& config,
                   const ParseOptions& options, StagedRecords& staged, ParseCounters& counters,
                   RunLog& log, ParseFailure& failure) {
  (void)options;
  FilePlan fp;
  if (!PrepareFile(fileIndex, config, staged, fp, failure)) return false;
  FileReading reading(fp, config, staged, text.size());
  const bool ok = reading.Read(text);
  AddCounters(counters, reading.counters);
  reading.log.MoveInto(log);
  if (!ok) failure = reading.failure;
  return ok;
}

bool ParseDataFiles(const RunConfig& config, const ParseOptions& options, StagedRecords& staged,
                    ParseCounters& counters, RunLog& log, ParseFailure& failure) {
  (void)options;
  std::vector<char> buffer;
  for (int f = 1; f <= static_cast<int>(config.files.size()); ++f) {
    const std::string& path = config.files[f - 1].path;
    std::string error;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0) {
      error = std::strerror(errno);
    } else if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      error = S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a regular file";
    }
    // A file that is no text is said to be so before any of it is read as lines (a file of zero
    // bytes holds no line end, and would be read whole as one line).
    if (error.empty()) {
      char head[kNotTextHead];
      ssize_t got;
      do got = ::pread(fd, head, sizeof head, 0);
      while (got < 0 && errno == EINTR);
      if (got > 0) {
        if (std::string cause = NotTextCause(std::string_view(head, static_cast<size_t>(got))); !cause.empty()) {
          ::close(fd);
          failure = {static_cast<int32_t>(FieldError::kDateDigits), f, 1, "not a text file", std::move(cause)};
          return false;
        }
        if (std::string cause = NoLineEndCause(fd, std::string_view(head, static_cast<size_t>(got)),
                                               static_cast<uint64_t>(st.st_size), path);
            !cause.empty()) {
          ::close(fd);
          failure = {kNoLineEndCode, f, 0, "no line end", std::move(cause)};
          return false;
        }
      }
    }
    bool ok = error.empty();
    bool parsed = false;
    std::optional<FileReading> reading;
    FilePlan fp;
    ParseFailure planFailure;
    if (ok) {
      parsed = PrepareFile(f, config, staged, fp, planFailure);
      if (parsed) reading.emplace(fp, config, staged, static_cast<uint64_t>(st.st_size));
      DataFileBlocks blocks(fd, static_cast<uint64_t>(st.st_size), buffer);
      // After a line that stops the run the file is still read to its end: a file that cannot be
      // read whole is reported as such, whatever its lines hold.
      std::string_view block;
      try {
        while ((ok = blocks.Next(block, error)) && !block.empty()) {
          if (parsed) parsed = reading->Read(block);
          if (!parsed && reading && reading->notText) break;
        }
      } catch (const std::bad_alloc&) {
        ::close(fd);
        failure = {3, f, 0, "not enough memory to read the file",
                   "There is not enough memory to read the data file " + path + " (" +
                       SizeText(static_cast<uint64_t>(st.st_size)) + ")."};
        return false;
      }
    }
    if (fd >= 0) ::close(fd);
    if (!ok) {
      const bool shrank = error.rfind(kFileShrankText, 0) == 0;
      failure = {shrank ? kFileShrankCode : 19, f, 0, path + ": " + error, {}};
      log.Add(shrank ? "file changed while read" : "file not opened", f, 0, INT32_MIN, failure.detail);
      return false;
    }
    if (!reading) {
      failure = planFailure;
      return false;
    }
    AddCounters(counters, reading->counters);
    reading->log.MoveInto(log);
    if (!parsed) {
      failure = reading->failure;
      return false;
    }
    if (!reading->AnyRecord()) {
      std::string cause = NoRecordCause(path, reading->Lines());
      log.Add("no record in the file", f, 0, INT32_MIN, cause);
      if (counters.filesWithoutRecord++ == 0) counters.withoutRecord = std::move(cause);
    }
  }
  return true;
}

bool ReadDataFileText(int fd, uint64_t expectedSize, std::string& text, std::string& error) {
  text.clear();
  std::vector<char> buffer;
  DataFileBlocks blocks(fd, expectedSize, buffer);
  std::string_view block;
  while (blocks.Next(block, error)) {
    if (block.empty()) return true;
    text.append(block);
  }
  text.clear();
  return false;
}

}  // namespace velantis::engine
