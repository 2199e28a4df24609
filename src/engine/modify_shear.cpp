/*
 * Carries the wind-shear table between runs in a text file whose name stands in quotes on the
 * first line of ModifyShear.txt. The mode slot of the settings decides the direction: 1 exports, 2
 * imports, and other values do nothing. WindShearFileLines writes the format that
 * ParseWindShearFile reads, so the two must change together. An import that fails for any reason
 * found here is noted in the log and returns nullopt instead of a table.
 */
#include "modify_shear.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>

#include "ini_reader.h"
#include "writers/text_output.h"
#include "velantis2_slots.h"
#include "velantis2_exchange_files.h"

namespace velantis::engine {

namespace {

// Written as the first item of the file and compared exactly on reading, so a changed title makes
// existing files unreadable.
constexpr std::string_view kTitle = "Velantis wind shear";

bool ReadWhole(const std::filesystem::path& file, std::string& text) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// Serves both integers and real numbers. The whole text must be used up, so an integer target
// refuses 3.0.
template <typename T>
bool ToNumber(std::string_view s, T& v) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && p == s.data() + s.size();
}

// Accepts CR, LF or CR LF as a line end. Blank lines at the end are dropped, but those in between
// are kept, so that index + 1 remains the line number quoted in faults. The lines are views into
// text.
std::vector<std::string_view> ShearFileLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(pos, end - pos));
    pos = end;
    // Taking a CR and the LF after it together keeps a CR LF pair from counting as two lines.
    if (pos < text.size() && text[pos] == '\r') ++pos;
    if (pos < text.size() && text[pos] == '\n') ++pos;
  }
  while (!lines.empty() && lines.back().find_first_not_of(" \t") == std::string_view::npos) lines.pop_back();
  return lines;
}

std::string LineFault(size_t line, const std::string& what) { return "line " + std::to_string(line) + ": " + what; }

}  // namespace

// Returns nullopt with problem set when there is no quoted name. Quotes around nothing but spaces
// give an empty name instead, which the caller has to test separately.
std::optional<std::string> ReadModifyShearName(const std::filesystem::path& folder, std::string& problem) {
  std::string text;
  if (!ReadWhole(folder / exchange_file::kModifyShear, text)) {
    problem = "ModifyShear.txt is missing in the working folder";
    return std::nullopt;
  }
  const std::vector<std::string_view> lines = ShearFileLines(text);
  if (lines.empty()) {
    problem = "ModifyShear.txt is empty";
    return std::nullopt;
  }
  const std::string_view line = lines.front();
  // The name lies between the first and the last quote: in "shear.txt" they are at 0 and 10, which
  // leaves 9 characters. A single quote makes both positions equal and is refused.
  const size_t open = line.find('"');
  const size_t close = line.rfind('"');
  if (open == std::string_view::npos || close == open) {
    problem = "ModifyShear.txt holds no quoted file name";
    return std::nullopt;
  }
  std::string name(line.substr(open + 1, close - open - 1));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  while (!name.empty() && name.front() == ' ') name.erase(name.begin());
  return name;
}

// A relative name is taken from the folder; an absolute one replaces it, as the path operator
// defines.
std::filesystem::path WindShearFilePath(const std::filesystem::path& folder, const std::string& name) {
  return folder / std::filesystem::path(name);
}

// Sector and bin both run from 0 up to and including their counts. Sector 3, bin 7 with 42 records
// becomes a row of 3, 7, the exponent and 42.
std::vector<std::string> WindShearFileLines(const WindShearTable& t) {
  using writers::PlainNumber;
  std::vector<std::string> lines;
  lines.push_back(std::string(kTitle) + ",1");
  lines.push_back("sectors," + std::to_string(t.sectorCount) + ",bins," + std::to_string(kSpeedBins));
  lines.push_back("all," + PlainNumber(t.all.alpha, 6) + "," + std::to_string(t.all.count));
  lines.push_back("sector,bin,alpha,records");
  for (int s = 0; s <= t.sectorCount; ++s)
    for (int b = 0; b <= kSpeedBins; ++b) {
      const WindShearCell& c = t.Cell(s, b);
      // Cells without records are left out; on reading they keep the state that Reset gave them.
      if (c.count > 0)
        lines.push_back(std::to_string(s) + "," + std::to_string(b) + "," + PlainNumber(c.alpha, 6) + "," +
                        std::to_string(c.count));
    }
  return lines;
}

// Fills a local table and moves it out only at the end, so a fault leaves the caller's table as it
// was.
std::string ParseWindShearFile(std::string_view text, WindShearTable& table) {
  const std::vector<std::string_view> lines = ShearFileLines(text);
  // Makes the fixed accesses to the first lines valid. The fourth line, the column headings, must
  // exist but its text is not compared.
  if (lines.size() < 4) return "fewer than the 4 heading lines";
  std::vector<std::string_view> items = SplitWriteRecord(lines[0]);
  int version = 0;
  if (items.size() < 2 || items[0] != kTitle || !ToNumber(items[1], version) || version != 1)
    return LineFault(1, "not a wind-shear file of this program (\"" + std::string(kTitle) + ",1\" expected)");
  items = SplitWriteRecord(lines[1]);
  int sectors = 0, bins = 0;
  if (items.size() < 4 || items[0] != "sectors" || !ToNumber(items[1], sectors) || items[2] != "bins" ||
      !ToNumber(items[3], bins) || sectors < 1 || sectors > kPolarSectors)
    return LineFault(2, "\"sectors,<count>,bins,<count>\" expected");
  // Bin numbers carry over only between tables with the same number of bins.
  if (bins != kSpeedBins) return LineFault(2, "the file has " + std::to_string(bins) + " speed bins, the run " + std::to_string(kSpeedBins));
  WindShearTable t;
  // The sector count has passed its range check by now, and the table must be set up before its
  // cells are filled.
  t.Reset(sectors);
  items = SplitWriteRecord(lines[2]);
  if (items.size() < 3 || items[0] != "all" || !ToNumber(items[1], t.all.alpha) || !ToNumber(items[2], t.all.count) ||
      t.all.count < 0)
    return LineFault(3, "\"all,<alpha>,<records>\" expected");
  for (size_t i = 4; i < lines.size(); ++i) {
    if (lines[i].find_first_not_of(" \t") == std::string_view::npos) continue;
    items = SplitWriteRecord(lines[i]);
    int s = -1, b = -1;
    WindShearCell c;
    if (items.size() < 4 || !ToNumber(items[0], s) || !ToNumber(items[1], b) || !ToNumber(items[2], c.alpha) ||
        !ToNumber(items[3], c.count))
      return LineFault(i + 1, "\"sector,bin,alpha,records\" expected");
    // These limits match what the writer can produce, 0 included, and must hold before Cell is
    // indexed. If a sector and bin pair appears twice, the later row wins.
    if (s < 0 || s > sectors || b < 0 || b > kSpeedBins || c.count < 0)
      return LineFault(i + 1, "sector or bin out of range, or a negative count");
    t.Cell(s, b) = c;
  }
  table = std::move(t);
  return {};
}

namespace {

// The file that ModifyShear.txt names for this mode, or nullopt (noted in the log).
std::optional<std::filesystem::path> ExchangeFile(const std::filesystem::path& folder, const char* action, RunLog& log) {
  std::string problem;
  const std::optional<std::string> name = ReadModifyShearName(folder, problem);
  if (!name) {
    log.Note(std::string("Wind-shear exchange (") + action + "): " + problem + "; nothing exchanged.");
    return std::nullopt;
  }
  if (name->empty()) {
    log.Note(std::string("Wind-shear exchange (") + action + "): ModifyShear.txt names no file; nothing exchanged.");
    return std::nullopt;
  }
  return WindShearFilePath(folder, *name);
}

}  // namespace

// Returns a table only in mode 2 and only if the name, the file, its format and its sector count
// all pass. Other modes return without a log entry.
std::optional<WindShearTable> ImportWindShear(const float* S, const std::filesystem::path& folder, int sectorCount,
                                              RunLog& log) {
  // The slot is a float, so it is rounded before it is compared with a mode number.
  if (std::lround(S[vesk_slot::kWindShearFileMode]) != 2) return std::nullopt;
  const std::optional<std::filesystem::path> file = ExchangeFile(folder, "read", log);
  if (!file) return std::nullopt;
  std::string text;
  if (!ReadWhole(*file, text)) {
    log.Note("Wind-shear file " + file->string() + " could not be read; the measured exponents are used.");
    return std::nullopt;
  }
  WindShearTable table;
  if (std::string fault = ParseWindShearFile(text, table); !fault.empty()) {
    log.Note("Wind-shear file " + file->string() + ", " + fault + "; the measured exponents are used.");
    return std::nullopt;
  }
  // The parser knows only the file's own sector count, so agreement with the run is tested here.
  // Tables with different counts divide the directions differently.
  if (table.sectorCount != sectorCount) {
    log.Note("Wind-shear file " + file->string() + " has " + std::to_string(table.sectorCount) + " sectors, the run " +
             std::to_string(sectorCount) + "; the measured exponents are used.");
    return std::nullopt;
  }
  log.Note("Wind-shear exponents read from " + file->string() + " are used for the hub-height speeds.");
  return table;
}

// Acts only in mode 1, so a run never both reads and writes the file. Without a usable name in
// ModifyShear.txt it writes nothing, and ExchangeFile has already logged why.
void ExportWindShear(const float* S, const std::filesystem::path& folder, const WindShearTable& table, RunLog& log) {
  if (std::lround(S[vesk_slot::kWindShearFileMode]) != 1) return;
  const std::optional<std::filesystem::path> file = ExchangeFile(folder, "create", log);
  if (!file) return;
  writers::WriteTextFile(*file, WindShearFileLines(table));
  log.Note("Wind-shear exponents of the run written to " + file->string() + ".");
}

}  // namespace velantis::engine
