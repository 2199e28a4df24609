#include "data_parser.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <numbers>

#include "engine_tasks.h"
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
};

// Where the reading of a file stands between two lines.
struct LineState {
  int64_t lineNo = 0;  // lines read so far
  int64_t skip = 0;    // lines at the top that are not data
  bool anyGood = false;
  bool separatorKnown = false;
  Separator sep = Separator::kWhitespace;
  int year = 0;
  int lastDayOfYear = 0;
  size_t records = 0;  // records read so far (from the start of the piece)
  size_t place = 0;    // where the next record goes (placing a piece into records set aside for it)
};

// How the lines of a text are read: records appended, only counted (nothing logged), or placed
// into records set aside beforehand.
enum class LineMode { kAppend, kCount, kPlace };

// Findings of one piece of a file, kept until the pieces before it are in the run's log. As in
// the log itself, no more than RunLog::kDetailLimit findings of a rule are kept one by one; the
// rest are only counted.
class PieceLog {
 public:
  void Add(std::string_view rule, int file, int64_t line, int64_t time, std::string_view detail) {
    Rule& r = Count(rule);
    if (r.kept >= RunLog::kDetailLimit) {
      ++r.beyond;
      return;
    }
    ++r.kept;
    findings_.push_back(Finding{rule, file, line, time, std::string(detail)});
  }
  void MoveInto(RunLog& log) {
    for (const Finding& f : findings_) log.Add(f.rule, f.file, f.line, f.time, f.detail);
    for (const Rule& r : rules_)
      if (r.beyond > 0) log.AddBeyondLimit(r.rule, r.beyond);
    findings_ = {};
    rules_ = {};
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
        failure = {13, fileIndex, 0, "column number out of 1.." + std::to_string(kMaxColumn)};
        return false;
      }
      plan.maxField = std::max(plan.maxField, p.column);
      plan.channels.push_back(p);
    }
  }
  plan.dateHasTime = spec.dateFormat == 4 || spec.dateFormat == 3;
  if (plan.dateColumn < 1 || plan.dateColumn > kMaxColumn) {
    failure = {13, fileIndex, 0, "date column out of range"};
    return false;
  }
  if (plan.timeColumn < 1 || plan.timeColumn > kMaxColumn) {
    failure = {14, fileIndex, 1, "time column out of range"};
    return false;
  }
  plan.maxField = std::max({plan.maxField, plan.timeColumn, plan.dateColumn});
  plan.speedSlot = config.position[kSpeed];
  plan.periodStart = SecondsSinceEpoch(config.analysisStart);
  plan.periodEnd = SecondsSinceEpoch(config.analysisEnd);
  plan.skip = std::max<int64_t>(0, std::lround(spec.linesToSkip));
  return true;
}

// Room for the records of a text: one per line end at most (plus a last line without one).
void ReserveRecords(StagedRecords& staged, std::string_view text) {
  const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  const size_t wanted = staged.size() + lines;
  staged.time.reserve(wanted);
  staged.file.reserve(wanted);
  staged.line.reserve(wanted);
  for (auto& ch : staged.channels) ch.reserve(wanted);
}

// Reads the lines of text (a whole file, or a piece of one that ends after a line end) into
// staged, going on from state. Returns false with failure set when the run must stop.
template <LineMode mode, typename Log>
bool ParseLines(std::string_view text, const FilePlan& fp, const RunConfig& config, LineState& state,
                StagedRecords& staged, ParseCounters& counters, Log& log, ParseFailure& failure) {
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
    }
    const int n = CutFields(line, state.sep, mode == LineMode::kCount ? std::max(timeColumn, dateColumn) : maxField,
                            fields.data());
    const bool hasTimeField = n >= timeColumn;
    const bool hasDateField = n >= dateColumn;
    if constexpr (mode == LineMode::kCount) {
      if (!hasTimeField || !hasDateField) continue;
    } else if (n < maxField) {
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
      if constexpr (mode != LineMode::kCount) {
        ++counters.wrongDate;
        log.Add("wrong date format", fileIndex, lineNo, INT32_MIN, DateRule(de));
      }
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
                     std::string(TimeRule(te)) + ": \"" + std::string(timeField) + "\""};
          return false;
        }
        if constexpr (mode != LineMode::kCount) {
          ++counters.wrongTime;
          log.Add("wrong time format", fileIndex, lineNo, INT32_MIN, TimeRule(te));
        }
        continue;
      }
    }
    const int64_t t = (date.days - kEpochDays2000) * 86400 + secondsOfDay;
    if (!FitsPackedTime(t)) {
      if (!anyGood) {
        failure = {kDateAfterRangeCode, fileIndex, static_cast<int32_t>(lineNo), "date after 2067"};
        return false;
      }
      if constexpr (mode != LineMode::kCount) {
        ++counters.wrongDate;
        log.Add("wrong date format", fileIndex, lineNo, INT32_MIN, "date after 2067");
      }
      continue;
    }
    anyGood = true;
    if (t < fp.periodStart || t > fp.periodEnd) {
      if constexpr (mode != LineMode::kCount) ++counters.outsidePeriod;
      continue;
    }
    ++state.records;
    if constexpr (mode == LineMode::kCount) continue;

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
    bool outOfRange = false;
    size_t base = staged.size();
    if constexpr (mode == LineMode::kAppend) {
      staged.time.push_back(t);
      staged.file.push_back(static_cast<uint16_t>(fileIndex));
      staged.line.push_back(static_cast<int32_t>(std::min<int64_t>(lineNo, INT32_MAX)));
      for (auto& ch : staged.channels) ch.push_back(kMissing);
    } else {
      base = state.place++;
      staged.time[base] = t;
      staged.file[base] = static_cast<uint16_t>(fileIndex);
      staged.line[base] = static_cast<int32_t>(std::min<int64_t>(lineNo, INT32_MAX));
      for (auto& ch : staged.channels) ch[base] = kMissing;
    }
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
  }
  return true;
}

// Where the line after the first line that is read (neither skipped nor blank) starts, and the
// separator that line shows; npos when the text has no such line.
size_t AfterFirstReadLine(std::string_view text, const FilePlan& fp, Separator& sep) {
  int64_t lineNo = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    const DataLineEnd end = FindDataLineEnd(text, pos);
    const std::string_view line = text.substr(pos, end.at - pos);
    pos = end.next;
    ++lineNo;
    if (lineNo <= fp.skip || IsBlank(line)) continue;
    sep = DetectSeparator(line);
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

// The state a piece after the first starts from: as after a good line, with the file's separator.
LineState PieceStart(const LineState& fileStart, Separator sep) {
  LineState state;
  state.anyGood = true;
  state.separatorKnown = true;
  state.sep = sep;
  state.year = fileStart.year;
  return state;
}

// Files below this size are read on one thread.
constexpr size_t kSmallestPiece = 256 * 1024;

}  // namespace

bool ParseDataText(std::string_view text, int fileIndex, const RunConfig& config,
                   const ParseOptions& options, StagedRecords& staged, ParseCounters& counters,
                   RunLog& log, ParseFailure& failure) {
  (void)options;
  if (staged.channels.empty()) {
    staged.slotCount = config.quantityCount;
    staged.maxLevels = config.maxLevels;
    staged.channels.resize(static_cast<size_t>(config.quantityCount * config.maxLevels));
  }
  FilePlan fp;
  if (!PlanFile(fileIndex, config, fp, failure)) return false;
  LineState start;
  start.year = config.analysisStart.year;
  start.skip = fp.skip;

  // The file is read in pieces side by side, each starting after a line end. A piece after the
  // first reads on as if a good line had come before it, with the separator of the file's first
  // line. Its records go to their place in file order, and its counts and findings are added in
  // file order afterwards, so the result is what one pass from the top gives. A count of day
  // numbers (date form 2) runs on from line to line and is read in one pass, as is a file whose
  // first piece holds no good line (a bad date there stops the run).
  const size_t threads = EngineThreads();
  const size_t pieceCount = std::min(threads, text.size() / kSmallestPiece);
  Separator sep = Separator::kWhitespace;
  const size_t firstFree = pieceCount > 1 && fp.spec->dateFormat != 2 ? AfterFirstReadLine(text, fp, sep)
                                                                      : std::string_view::npos;
  const std::vector<size_t> starts =
      firstFree == std::string_view::npos ? std::vector<size_t>{0} : PieceStarts(text, firstFree, pieceCount);
  if (starts.size() > 1) {
    const size_t n = starts.size();
    auto part = [&](size_t k) {
      const size_t to = k + 1 < n ? starts[k + 1] : text.size();
      return text.substr(starts[k], to - starts[k]);
    };
    // First the lines and records of every piece are counted, so that each piece knows its
    // first line and where its records go.
    std::vector<LineState> counted(n);
    std::vector<uint8_t> countedOk(n, 0);
    RunEngineTasks(n, [&](size_t k) {
      counted[k] = k == 0 ? start : PieceStart(start, sep);
      ParseCounters unused;
      PieceLog unusedLog;
      ParseFailure unusedFailure;
      countedOk[k] = ParseLines<LineMode::kCount>(part(k), fp, config, counted[k], staged, unused, unusedLog,
                                                  unusedFailure);
    }, static_cast<unsigned>(threads));
    // A failure, or no good line, in the first piece: read in one pass.
    if (countedOk[0] && counted[0].anyGood) {
      std::vector<LineState> states(n);
      size_t place = staged.size();
      int64_t lines = 0;
      for (size_t k = 0; k < n; ++k) {
        states[k] = k == 0 ? start : PieceStart(start, sep);
        states[k].lineNo = lines;
        states[k].place = place;
        lines += counted[k].lineNo;
        place += counted[k].records;
      }
      staged.time.resize(place);
      staged.file.resize(place);
      staged.line.resize(place);
      for (auto& ch : staged.channels) ch.resize(place);
      std::vector<ParseCounters> pieceCounters(n);
      std::vector<PieceLog> pieceLogs(n);
      std::vector<ParseFailure> pieceFailures(n);
      std::vector<uint8_t> pieceOk(n, 0);
      RunEngineTasks(n, [&](size_t k) {
        pieceOk[k] = ParseLines<LineMode::kPlace>(part(k), fp, config, states[k], staged, pieceCounters[k],
                                                  pieceLogs[k], pieceFailures[k]);
      }, static_cast<unsigned>(threads));
      for (size_t k = 0; k < n; ++k) {
        counters.tooFewColumns += pieceCounters[k].tooFewColumns;
        counters.wrongTime += pieceCounters[k].wrongTime;
        counters.wrongDate += pieceCounters[k].wrongDate;
        counters.wrongNumber += pieceCounters[k].wrongNumber;
        counters.outsidePeriod += pieceCounters[k].outsidePeriod;
        pieceLogs[k].MoveInto(log);
        if (!pieceOk[k]) {  // the count above would have stopped first
          failure = pieceFailures[k];
          return false;
        }
      }
      return true;
    }
  }
  ReserveRecords(staged, text);
  LineState state = start;
  return ParseLines<LineMode::kAppend>(text, fp, config, state, staged, counters, log, failure);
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
