/*
 * Turns the text of the run settings file into a RunConfig, reading one record per line in a fixed
 * order: version, record slots, period, counts, a block of lines per data file, heights, two file
 * names and two titles. LineReader hands out the lines and counts them, SplitWriteRecord cuts a
 * line into items, and small converters check each item. The slots read early decide how many
 * column lines each file block has, so the steps cannot be reordered. The first fault ends the
 * parse.
 */
#include "ini_reader.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>

namespace velantis::engine {

std::vector<std::string_view> SplitWriteRecord(std::string_view line) {
  std::vector<std::string_view> items;
  size_t i = 0;
  const size_t n = line.size();
  while (i < n) {
    while (i < n && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= n) break;
    if (line[i] == '"') {
      const size_t close = line.find('"', i + 1);
      // A text with no closing quote runs to the end of the line.
      const size_t end = close == std::string_view::npos ? n : close;
      items.push_back(line.substr(i + 1, end - i - 1));
      i = end == n ? n : end + 1;
      while (i < n && line[i] != ',') ++i;
      if (i < n) ++i;
    } else {
      // Two commas in a row give an empty item, so the later items keep their positions.
      size_t end = line.find(',', i);
      if (end == std::string_view::npos) end = n;
      // Trailing blanks must go, because the number converters accept an item only when every
      // character is used.
      size_t last = end;
      while (last > i && (line[last - 1] == ' ' || line[last - 1] == '\t')) --last;
      items.push_back(line.substr(i, last - i));
      i = end == n ? n : end + 1;
    }
  }
  return items;
}

namespace {

// Walks through the text without copying it. A line break at the very end gives no extra empty
// line. When Next fails the number stays at the last line read, so a fault about a missing line
// names that one.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : text_(text) {}
  bool Next(std::string_view& line) {
    if (pos_ >= text_.size()) return false;
    size_t end = text_.find('\n', pos_);
    if (end == std::string_view::npos) end = text_.size();
    line = text_.substr(pos_, end - pos_);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // This can lie one past the end of the text, which is why Next tests with >= and not ==.
    pos_ = end + 1;
    ++number_;
    return true;
  }
  int number() const { return number_; }

 private:
  std::string_view text_;
  size_t pos_ = 0;
  int number_ = 0;
};

// std::from_chars ignores the locale but refuses a leading plus, hence the strip. Empty items and
// items with leftovers such as 1.5x fail; v counts only when the result is true.
bool ToDouble(std::string_view s, double& v) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Goes through double so that whole numbers written as 2.0 are accepted; fractions round to the
// nearest, 2.5 to 3.
bool ToInt(std::string_view s, int32_t& v) {
  double d;
  if (!ToDouble(s, d)) return false;
  v = static_cast<int32_t>(std::lround(d));
  return true;
}

// Cuts fourteen characters by fixed widths: 20240131093000 gives 2024, 1, 31, 9, 30, 0. A field
// that ends before its full width fails.
bool ParseStamp(std::string_view s, CivilTime& t) {
  if (s.size() != 14) return false;
  int parts[6];
  const int widths[6] = {4, 2, 2, 2, 2, 2};
  size_t p = 0;
  for (int i = 0; i < 6; ++i) {
    const auto r = std::from_chars(s.data() + p, s.data() + p + widths[i], parts[i]);
    if (r.ec != std::errc() || r.ptr != s.data() + p + widths[i]) return false;
    p += widths[i];
  }
  t = CivilTime{parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]};
  // The month is tested first so that DaysInMonth is asked only about months 1 to 12.
  return t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= DaysInMonth(t.year, t.month) &&
         t.hour < 24 && t.minute < 60 && t.second < 60;
}

std::string Fault(int line, std::string_view what) {
  return "vesk.ini line " + std::to_string(line) + ": " + std::string(what);
}

}  // namespace

// The result is reset first and filled on the way, so after a fault it holds only part of the
// settings and must not be used.
std::string ParseRunConfig(std::string_view text, RunConfig& c) {
  c = RunConfig{};
  LineReader in(text);
  std::string_view line;
  auto next = [&](std::vector<std::string_view>& items) {
    if (!in.Next(line)) return false;
    items = SplitWriteRecord(line);
    return true;
  };
  std::vector<std::string_view> it;

  if (!next(it) || it.size() < 2) return Fault(in.number(), "version line missing");
  double version;
  if (!ToDouble(it[0], version)) return Fault(in.number(), "version is not a number");
  c.addinVersion = static_cast<float>(version);
  c.hostVersion = std::string(it[1]);

  // Item 0 is the slot count, the items after it give each quantity's slot, and items 15 and 16
  // give the last two slots.
  if (!next(it) || it.size() < 17) return Fault(in.number(), "the record-slot line needs 17 numbers");
  int32_t v[17];
  for (int i = 0; i < 17; ++i)
    if (!ToInt(it[i], v[i])) return Fault(in.number(), "record slot is not a number");
  c.quantityCount = v[0];
  for (int q = 1; q <= kMeasuredQuantities; ++q) c.position[q] = v[q];
  c.extraPosition = v[15];
  c.productionPosition = v[16];
  if (c.position[kSpeed] != 1 || c.position[kDirection] != 2)
    return Fault(in.number(), "speed and direction must take slots 1 and 2");
  // The last two slots close the record: with 8 slots, production takes 8, the extra one 7, and
  // measured quantities stay below 7.
  if (c.quantityCount < 4 || c.quantityCount > 16 || c.productionPosition != c.quantityCount ||
      c.extraPosition != c.quantityCount - 1)
    return Fault(in.number(), "inconsistent record slots");
  // Slot 0 passes and marks a quantity that is not recorded.
  for (int q = 1; q <= kMeasuredQuantities; ++q)
    if (c.position[q] < 0 || c.position[q] >= c.extraPosition)
      return Fault(in.number(), "record slot out of range");

  if (!next(it) || it.size() < 2 || !ParseStamp(it[0], c.analysisStart) || !ParseStamp(it[1], c.analysisEnd))
    return Fault(in.number(), "analysis period must be two texts yyyymmddHHNNSS");

  if (!next(it) || it.size() < 3 || !ToInt(it[0], c.fileCount) || !ToInt(it[1], c.maxLevels) ||
      !ToInt(it[2], c.settingsHighest))
    return Fault(in.number(), "file count line needs FileCount, MaxLevels, 1000");
  if (c.fileCount < 1 || c.fileCount > 2000) return Fault(in.number(), "file count must be 1 to 2000");
  if (c.maxLevels < 1 || c.maxLevels > kMaxInstruments + 5) return Fault(in.number(), "MaxLevels out of range");

  for (int f = 0; f < c.fileCount; ++f) {
    DataFileSpec spec;
    if (!next(it) || it.size() < 2) return Fault(in.number(), "data file name line missing");
    spec.path = std::string(it[1]);
    for (int q = 1; q <= kMeasuredQuantities; ++q) {
      // An unrecorded quantity has no column line; reading one here would shift everything after
      // it.
      if (c.position[q] <= 0) continue;
      if (!next(it) || it.empty()) return Fault(in.number(), "column line of a quantity missing");
      int32_t count;
      // The line holds the count, four items per instrument and the reference: two instruments
      // make 10 items, with the reference at index 9.
      if (!ToInt(it[0], count) || count < 1 || count > kMaxInstruments ||
          it.size() != static_cast<size_t>(2 + 4 * count))
        return Fault(in.number(), "column line: wrong number of items");
      for (int i = 0; i < count; ++i) {
        ColumnSpec col;
        double column, gain, offset;
        int32_t format;
        if (!ToDouble(it[1 + 4 * i], column) || !ToDouble(it[2 + 4 * i], gain) ||
            !ToDouble(it[3 + 4 * i], offset) || !ToInt(it[4 + 4 * i], format))
          return Fault(in.number(), "column line: item is not a number");
        col.column = static_cast<float>(column);
        col.gain = static_cast<float>(gain);
        col.offset = static_cast<float>(offset);
        col.format = format;
        spec.columns[q].push_back(col);
      }
      int32_t reference;
      if (!ToInt(it.back(), reference)) return Fault(in.number(), "reference instrument is not a number");
      // The first file sets the counts and reference instruments for the run. Later files must
      // repeat the counts; their reference is only checked for range.
      if (f == 0) {
        c.instrumentCount[q] = count;
        c.referenceInstrument[q] = reference;
      } else if (c.instrumentCount[q] != count) {
        return Fault(in.number(), "every file must declare the same instruments");
      }
      if (reference < 1 || reference > count) return Fault(in.number(), "reference instrument out of range");
    }
    double a[4];
    if (!next(it) || it.size() < 4) return Fault(in.number(), "time and date column line missing");
    for (int i = 0; i < 4; ++i)
      if (!ToDouble(it[i], a[i])) return Fault(in.number(), "time and date line: item is not a number");
    spec.timeColumn = static_cast<float>(a[0]);
    spec.dateColumn = static_cast<float>(a[1]);
    spec.timeGain = static_cast<float>(a[2]);
    spec.timeOffset = static_cast<float>(a[3]);
    // The first element of a is reused here, after the time values were copied out of it.
    if (!next(it) || it.size() < 3 || !ToDouble(it[0], a[0]) || !ToInt(it[1], spec.timeFormat) ||
        !ToInt(it[2], spec.dateFormat))
      return Fault(in.number(), "lines-to-skip line needs three numbers");
    spec.linesToSkip = static_cast<float>(a[0]);
    c.files.push_back(std::move(spec));
  }

  if (!next(it) || it.empty()) return Fault(in.number(), "heights line missing");
  int32_t heightCount;
  if (!ToInt(it[0], heightCount) || heightCount < 0 || it.size() < static_cast<size_t>(1 + heightCount))
    return Fault(in.number(), "heights line: wrong number of items");
  for (int i = 0; i < heightCount; ++i) {
    double h;
    if (!ToDouble(it[1 + i], h)) return Fault(in.number(), "height is not a number");
    c.heights.push_back(static_cast<float>(h));
  }
  // Heights belong to the anemometers by position, so the two counts must agree.
  if (heightCount != c.instrumentCount[kSpeed]) return Fault(in.number(), "one height per anemometer expected");

  // Both file lines must be present, but a line with fewer than two items leaves its name unset.
  if (!next(it)) return Fault(in.number(), "correlation file line missing");
  if (it.size() >= 2) c.correlationFile = std::string(it[1]);
  if (!next(it)) return Fault(in.number(), "export file line missing");
  if (it.size() >= 2) c.exportFile = std::string(it[1]);
  // Titles are optional and taken whole, so their commas and quotes survive.
  if (in.Next(line)) c.title1 = std::string(line);
  if (in.Next(line)) c.title2 = std::string(line);
  return {};
}

// If the file cannot be opened, config stays untouched.
std::string ReadRunConfig(const std::filesystem::path& file, RunConfig& config) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return "cannot open " + file.string();
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return ParseRunConfig(text, config);
}

}  // namespace velantis::engine
