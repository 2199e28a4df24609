#include "data_parser.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <numbers>

#include "field_parsers.h"
#include "velantis2_number_format.h"

namespace velantis::engine {

int ColumnIndex(float column) { return static_cast<int>(std::lround(column)); }

namespace {

// The whole text of a data file, read (not mapped: a mapped file that another program shortens
// during the run ends the process with a bus error; a read sees the end and reports it).
class DataFileText {
 public:
  explicit DataFileText(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      error_ = std::strerror(errno);
      return;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      error_ = S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a regular file";
      ::close(fd);
      return;
    }
    ok_ = ReadDataFileText(fd, static_cast<uint64_t>(st.st_size), text_, error_);
    ::close(fd);
  }
  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }
  std::string_view text() const { return text_; }

 private:
  bool ok_ = false;
  std::string text_;
  std::string error_;
};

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

DataLineEnd FindDataLineEnd(std::string_view text, size_t pos) {
  const char* const b = text.data();
  const size_t n = text.size();
  size_t at = pos;
  while (at < n && b[at] != '\n' && b[at] != '\r') ++at;
  if (at == n) return {n, n};
  if (b[at] == '\n') return {at, at + 1};
  if (at + 1 < n && b[at + 1] == '\n') return {at, at + 2};
  if (at + 2 < n && b[at + 1] == '\r' && b[at + 2] == '\n') return {at, at + 3};
  return {at, at + 1};
}

bool ParseDataText(std::string_view text, int fileIndex, const RunConfig& config,
                   const ParseOptions& options, StagedRecords& staged, ParseCounters& counters,
                   RunLog& log, ParseFailure& failure) {
  const DataFileSpec& spec = config.files[fileIndex - 1];
  if (staged.channels.empty()) {
    staged.slotCount = config.quantityCount;
    staged.maxLevels = config.maxLevels;
    staged.channels.resize(static_cast<size_t>(config.quantityCount * config.maxLevels));
  }

  // The plan of every declared column of this file.
  std::vector<ChannelPlan> plan;
  int maxField = 0;
  const int timeColumn = ColumnIndex(spec.timeColumn);
  const int dateColumn = ColumnIndex(spec.dateColumn);
  for (int q = 1; q <= kMeasuredQuantities; ++q) {
    if (!config.Present(q)) continue;
    for (size_t i = 0; i < spec.columns[q].size(); ++i) {
      const ColumnSpec& c = spec.columns[q][i];
      ChannelPlan p{q, static_cast<int>(i) + 1, ColumnIndex(c.column), c.gain, c.offset, c.format,
                    (config.position[q] - 1) * config.maxLevels + static_cast<int>(i)};
      if (p.column < 1 || p.column > kMaxColumn || p.instrument > config.maxLevels) {
        failure = {13, fileIndex, 0, "column number out of 1.." + std::to_string(kMaxColumn)};
        return false;
      }
      maxField = std::max(maxField, p.column);
      plan.push_back(p);
    }
  }
  const bool dateHasTime = spec.dateFormat == 4 || spec.dateFormat == 3;
  if (dateColumn < 1 || dateColumn > kMaxColumn) {
    failure = {13, fileIndex, 0, "date column out of range"};
    return false;
  }
  if (timeColumn < 1 || timeColumn > kMaxColumn) {
    failure = {14, fileIndex, 1, "time column out of range"};
    return false;
  }
  maxField = std::max({maxField, timeColumn, dateColumn});
  std::vector<std::string_view> fields(static_cast<size_t>(maxField) + 1);
  std::vector<double> raw(plan.size());
  std::vector<uint8_t> rawOk(plan.size());

  // Speed-instrument values of the current line, for the formats that need the speed.
  std::vector<double> speedOf(kMaxInstruments + 1);
  const int speedSlot = config.position[kSpeed];
  const int64_t periodStart = SecondsSinceEpoch(config.analysisStart);
  const int64_t periodEnd = SecondsSinceEpoch(config.analysisEnd);

  int64_t lineNo = 0;
  const int64_t skip = std::max<int64_t>(0, std::lround(spec.linesToSkip));
  bool anyGood = false;
  bool separatorKnown = false;
  Separator sep = Separator::kWhitespace;
  int year = config.analysisStart.year;
  int lastDayOfYear = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    const DataLineEnd end = FindDataLineEnd(text, pos);
    std::string_view line = text.substr(pos, end.at - pos);
    pos = end.next;
    ++lineNo;
    if (lineNo <= skip || IsBlank(line)) continue;
    if (!separatorKnown) {
      sep = DetectSeparator(line);
      separatorKnown = true;
    }
    const int n = CutFields(line, sep, maxField, fields.data());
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
                   std::string(DateRule(de)) + ": \"" + std::string(dateField) + "\""};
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
    if (dateHasTime && date.hasTime) {
      secondsOfDay = date.secondsOfDay + static_cast<int64_t>(std::floor(spec.timeOffset + 0.5));
    } else {
      std::string_view timeField = fields[timeColumn];
      FieldError te = ParseTime(timeField, spec.timeFormat, spec.timeGain, spec.timeOffset, secondsOfDay);
      if (te != FieldError::kNone) {
        if (!anyGood && !HasNoDigit(timeField)) {
          failure = {static_cast<int32_t>(te), fileIndex, static_cast<int32_t>(lineNo),
                     std::string(TimeRule(te)) + ": \"" + std::string(timeField) + "\""};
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
        failure = {kDateAfterRangeCode, fileIndex, static_cast<int32_t>(lineNo), "date after 2067"};
        return false;
      }
      ++counters.wrongDate;
      log.Add("wrong date format", fileIndex, lineNo, INT32_MIN, "date after 2067");
      continue;
    }
    anyGood = true;
    if (t < periodStart || t > periodEnd) {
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
      if (!ParseNumber(fields[p.column], v, missing)) {
        badNumber = true;
        continue;
      }
      if (missing) continue;
      raw[k] = v;
      rawOk[k] = 1;
    }
    if (badNumber) {
      ++counters.wrongNumber;
      log.Add("wrong number format", fileIndex, lineNo, t, "value read as missing");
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
    const size_t base = staged.size();
    bool outOfRange = false;
    staged.time.push_back(t);
    staged.file.push_back(static_cast<uint16_t>(fileIndex));
    staged.line.push_back(static_cast<int32_t>(std::min<int64_t>(lineNo, INT32_MAX)));
    for (auto& ch : staged.channels) ch.push_back(kMissing);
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
        if (!outOfRange) log.Add("number out of range", fileIndex, lineNo, t, "value " + numbers::FormatFixed(p.gain * raw[k] + p.offset, 6) + " read as missing");
        outOfRange = true;
      }
      staged.channels[static_cast<size_t>(p.channel)][base] = out;
    }
    if (outOfRange && !badNumber) ++counters.wrongNumber;
    (void)options;
  }
  return true;
}

bool ParseDataFiles(const RunConfig& config, const ParseOptions& options, StagedRecords& staged,
                    ParseCounters& counters, RunLog& log, ParseFailure& failure) {
  for (int f = 1; f <= static_cast<int>(config.files.size()); ++f) {
    DataFileText file(config.files[f - 1].path);
    if (!file.ok()) {
      const bool shrank = file.error().rfind(kFileShrankText, 0) == 0;
      failure = {shrank ? kFileShrankCode : 19, f, 0, config.files[f - 1].path + ": " + file.error()};
      log.Add(shrank ? "file changed while read" : "file not opened", f, 0, INT32_MIN, failure.detail);
      return false;
    }
    if (!ParseDataText(file.text(), f, config, options, staged, counters, log, failure)) return false;
  }
  return true;
}

bool ReadDataFileText(int fd, uint64_t expectedSize, std::string& text, std::string& error) {
  text.clear();
  if (expectedSize > text.max_size()) {
    error = "the file is too large to be read";
    return false;
  }
  text.resize(static_cast<size_t>(expectedSize));
  size_t got = 0;
  while (got < text.size()) {
    const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = std::strerror(errno);
      return false;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  if (got < text.size()) {
    error = std::string(kFileShrankText) + " (" + std::to_string(got) + " of " + std::to_string(expectedSize) +
            " bytes): was it being written by another program?";
    text.clear();
    return false;
  }
  // Lines appended after the file was opened are left for the next run.
  return true;
}

}  // namespace velantis::engine
