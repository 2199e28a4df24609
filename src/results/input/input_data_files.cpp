/*
 * Reads the data file table of the Input sheet, from row 3 down, into the run state: the files to
 * process and, for each of them, the columns, formats, gains and offsets of the instruments.
 * ReadDataFileTable clears the state, then the reader turns an entry of column A into one file, or
 * into several for a pattern, and fills the channel map for each. CheckDataFiles must come after
 * it, since it works on that map: it compares the files, counts the instruments and passes gains
 * and offsets on to control signals that hold direction deviations or minimum speeds.
 */
#include "results/input/input_data_files.h"

#include <fnmatch.h>

#include <cmath>

#include <algorithm>
#include <system_error>

#include "host/files/folders.h"
#include "host/files/file_kind.h"
#include "host/model/range.h"
#include "host/model/workbook.h"
#include "host/text/text_tools.h"
#include "host/text/vb_number.h"
#include "results/input/input_cells.h"
#include "results/input/input_shell_services.h"
#include "results/input/input_vesk_ini.h"
#include "results/input/input_write_record.h"
#include "velantis2_slots.h"

namespace velantis {

namespace {

// The channel map holds room for this many files at first and twice as many each time the
// table's files outgrow it.
constexpr int kChannelMapFirstFiles = 8;

// Gain 1 (and every other entry 0) for the files after `from` up to the map's last file.
void ClearChannelMapFiles(RunState& s, int from) {
  // Dimension 3 is the fourth one, counted from 0: quantity, kind, instrument, file.
  const int files = s.ColumnMap.upper(3);
  // A gain of 1 and an offset of 0 are what an empty coefficient cell means, because
  // ReadCoefficients leaves the map alone for one.
  for (int f = from + 1; f <= files; ++f)
    for (int i = 1; i <= kMaxInstruments; ++i)
      for (int q = 1; q <= kQuantityCount; ++q) s.Gain(q, i, f) = 1;
}

// Room in the channel map for file `file` (counted already).
void MakeChannelMapRoom(RunState& s, int file) {
  // Taken before the arrays grow: it marks where the new files begin for the clearing below.
  const int files = s.ColumnMap.upper(3);
  if (file <= files) return;
  // The ninth file raises 8 to max(9, 16) = 16. The cap cannot fall below `file`, because
  // CountFile refuses a file beyond kMaxDataFiles before it calls this.
  const int upper = std::min(kMaxDataFiles, std::max(file, 2 * files));
  // The three arrays are indexed by the same file number, so they grow together.
  s.ColumnMap.RaiseLastUpper(upper);
  s.ColumnFormat.RaiseLastUpper(upper);
  s.ColumnCounts.RaiseLastUpper(upper);
  // Only the added files are set to gain 1; starting from 0 here would wipe the gains already read
  // for earlier files.
  ClearChannelMapFiles(s, files);
}

// Ends the messages about coefficients; it relies on Fail being given the row and column of the
// faulty cell.
constexpr const char* kCoefficientHint = "\n\n(Check the active cell of the Corr.Coefficients Table)";

struct QuantityRow {
  const char* name;
  const char* unit;
  const char* instrument;
};

// Indexed by quantity number, which counts from 1, so entry 0 is a filler. The order is also that
// of the sheet: quantity q has its column numbers in sheet column q + 1, Wind Speed in B, Wind
// Direction in C.
constexpr QuantityRow kQuantityTable[kQuantityCount + 1] = {
    {"", "", ""},
    {"Wind Speed", "m/s", "Anemometer"},
    {"Wind Direction", "deg", "Wind Vane"},
    {"Wind Speed SDV", "m/s", "Anemometer"},
    {"Temperature", "\u00B0C", "Thermometer"},
    {"Solar Radiation", "W/m2", "Pyranometer"},
    {"Gust Wind Speed", "m/s", "Anemometer Vane"},
    {"Air Pressure", "hPa", "Barometer"},
    {"Humidity", "%", "Hygrometer"},
    {"Flow Inclination", "deg", "Anemometer"},
    {"Elec.Power", "kW", "Transducer"},
    {"Rotor's RPM", "", "Rotary Encoder"},
    {"Control Signal A", "", "Control Signal A"},
    {"Control Signal B", "", "Control Signal B"},
    {"Control Signal C", "", "Control Signal C"},
    {"Time", "", "Time Clock"},
    {"Date", "", "Date Clock"},
    {"Lines to Skip", "", "Number"},
};

// Format code of a column suffix; nothing when the quantity has no such suffix.
std::optional<int> SuffixCode(int q, const std::string& suffix) {
  struct Entry {
    int q;
    const char* suffix;
    int code;
  };
  // The comparison is case-sensitive, and for quantity 3 it has to be: "ti" gives 1 and "TI" gives
  // 2. Code 1 of quantities 1 and 2 is what CheckDataFiles later pairs as U and V.
  static const Entry kSuffixes[] = {{1, "u", 1}, {2, "v", 1},  {2, "l", 2}, {3, "ti", 1},
                                    {3, "TI", 2}, {9, "w", 1}, {15, "s", 1}, {16, "u", 1},
                                    {16, "a", 1}, {16, "n", 2}, {16, "c", 3}, {16, "i", 4}};
  for (const Entry& e : kSuffixes) {
    if (e.q == q && suffix == e.suffix) return e.code;
  }
  return std::nullopt;
}

// Must name the same quantities as kSuffixes: one added only there would still have its suffixed
// columns refused by ReadColumnList.
bool HasSuffixVocabulary(int q) {
  return q == 1 || q == 2 || q == 3 || q == 9 || q == 15 || q == 16;
}

bool IsHiddenName(const std::string& name) { return !name.empty() && name[0] == '.'; }

// With the error code, a path that is missing or cannot be examined gives false instead of an
// exception. Links are followed, so a link to a regular file counts as one.
bool IsOrdinaryFile(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// Lets callers join folder and file name by plain concatenation.
std::string WithTrailingSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// Walks the table once for one run. It keeps references to the context, the state and the sheet,
// so it must not outlive them, and it expects the file lists and the channel map to have been
// cleared. Its methods return false once the run has to end, and the callers pass that straight
// up.
class DataFileTableReader {
 public:
  explicit DataFileTableReader(const RunContext& ctx)
      : ctx_(ctx), s_(ctx.state), input_(ctx.sheet("Input")), decimal_(ctx.decimal_separator()) {}

  bool Read() {
    // The first empty cell in column A ends the table, so entries below a gap are not read.
    for (int row = 3;; ++row) {
      const std::string entry = CellText(input_.Value(row, 1), decimal_);
      if (entry.empty()) return true;
      if (!ReadRow(row, entry)) return false;
    }
  }

 private:
  bool Fail(const std::string& text, int row, int col) {
    return StopWithMessage(ctx_, text, MsgIcon::Critical, "Velantis", "Input", row, col);
  }

  // The folder dialog gave no folder: the user's cancel ends the run without a message; when
  // nobody was there to answer it, the run says why it stops.
  bool NoFolderChosen(const std::string& what, int row) {
    if (ctx_.ui().CanAsk()) {
      SelectCell(ctx_, "Input", row, 1);
      return false;
    }
    return StopWithMessage(ctx_,
                           "No folder was chosen for the " + what + " (Input!A" + std::to_string(row) +
                               "): nobody was there to choose one, so the command stopped.",
                           MsgIcon::Critical, "Velantis", "Input", row, 1);
  }

  bool ReadRow(int row, const std::string& entry) {
    // Only * and ? make an entry a pattern. A name such as data[1].txt is therefore a plain file,
    // while in data[1]*.txt the brackets reach fnmatch and stand for the character 1.
    if (entry.find_first_of("*?") != std::string::npos) return ReadPatternRow(row, entry);
    return ReadPlainRow(row, entry);
  }

  // Counts one more file; false (after the message) beyond the limit.
  bool CountFile(int row, const std::string& path) {
    // Tested before anything changes, so a refused file leaves the count, the names and the rows
    // in agreement.
    if (s_.FileCount + 1 > kMaxDataFiles) {
      ctx_.ui().Message("too many files !!", "Velantis", MsgIcon::Critical);
      return false;
    }
    // Count, names and rows grow together: file f has its path and its sheet row at index f - 1,
    // which FileRow relies on.
    ++s_.FileCount;
    // Must follow the count and precede the reading of columns, which writes into the map at this
    // file number.
    MakeChannelMapRoom(s_, s_.FileCount);
    s_.DataFileNames.push_back(path);
    s_.DataFileRows.push_back(row);
    return true;
  }

  // A path that holds a double quote or a line break cannot be passed to the engine.
  bool CheckPathText(int row, const std::string& path) {
    if (!HasQuoteOrLineBreak(path)) return true;
    return Fail("The file name " + path +
                    " contains a double quote or a line break, which the analysis cannot read !!",
                row, 1);
  }

  bool ReadPatternRow(int row, const std::string& pattern) {
    std::string folder, name_pattern;
    const std::size_t slash = pattern.rfind('/');
    if (slash != std::string::npos) {
      folder = pattern.substr(0, slash + 1);
      name_pattern = pattern.substr(slash + 1);
      // A relative folder is taken from the folder of relative names, as a plain name is.
      if (std::filesystem::path(folder).is_relative())
        folder = WithTrailingSlash((NamesFolder() / folder).lexically_normal().string());
    } else {
      // Said before the folder dialog, so that a run with nobody to answer it names what it needed.
      ctx_.Status("Choose the folder of the data files " + pattern + " (Input!A" + std::to_string(row) + ")...");
      const std::optional<std::string> chosen = SelectDataFolder(ctx_);
      if (!chosen) return NoFolderChosen("data files " + pattern, row);
      folder = WithTrailingSlash(*chosen);
      name_pattern = pattern;
    }
    // A pattern without a match adds no file and the table goes on; CheckDataFiles stops the run
    // only when the whole table gave none.
    for (const std::string& name : MatchDataFiles(folder, name_pattern)) {
      const std::string path = folder + name;
      if (!CheckPathText(row, path)) return false;
      if (!CountFile(row, path)) return false;
      // The row is read again for each matched file, so all of them get the same columns and
      // coefficients under their own file numbers.
      if (!ReadColumnsAndCoefficients(row, s_.FileCount)) return false;
    }
    return true;
  }

  bool ReadPlainRow(int row, const std::string& entry) {
    if (!CheckPathText(row, entry)) return false;
    // Counted before the file is known to exist; that is harmless to later steps because a file
    // not found ends the run.
    if (!CountFile(row, entry)) return false;
    const int n = s_.FileCount;
    // A reference into the list, so that the changes below reach the state. Nothing may be added
    // to DataFileNames while it is in use, as a vector that grows can move its elements.
    std::string& name = s_.DataFileNames[std::size_t(n - 1)];
    // Goes round again only after the sample path is replaced; the other ways through the body
    // leave by break or return, so the loop ends.
    while (!Exists(name)) {
      const std::string x86_sample = "C:\\Program Files (x86)\\Velantis\\sample-data.txt";
      if (Is64BitWindows() && name == "C:\\Program Files\\Velantis\\sample-data.txt") {
        name = x86_sample;
        // The replaced path is written back to the sheet, unlike a folder chosen in the dialog
        // below, which changes only the state.
        input_.SetValue(row, 1, name);
        continue;
      }
      // A name without a slash is a bare file name whose folder can be asked for. The sample path
      // has backslashes only and would look like one, hence the second test.
      if (name.find('/') == std::string::npos && name != x86_sample) {
        ctx_.Status("The data file " + name + " (Input!A" + std::to_string(row) + ") is not in " +
                    NamesFolder().string() + ": choose its folder...");
        const std::optional<std::string> chosen = SelectDataFolder(ctx_);
        if (!chosen) return NoFolderChosen("data file " + name, row);
        name = WithTrailingSlash(*chosen) + name;
        // Checked again because the chosen folder is now part of the path and may itself hold a
        // quote or a line break.
        if (!CheckPathText(row, name)) return false;
        if (Exists(name)) break;
      }
      {
        std::filesystem::path path(name);
        // The message shows the name as it stands, but the cause is looked up at the full path,
        // the same place Exists looked.
        if (path.is_relative()) path = NamesFolder() / path;
        return Fail("The file " + name + NotAnOrdinaryFile(path), row, 1);
      }
    }
    // A relative name is passed on with its folder: the engine does not run in that folder.
    if (std::filesystem::path(name).is_relative()) name = (NamesFolder() / name).lexically_normal().string();
    return ReadColumnsAndCoefficients(row, n);
  }

  // The folder of relative names: the workbook's (the working folder for one never saved).
  std::filesystem::path NamesFolder() const {
    const Workbook* wb = ctx_.app.ActiveWorkbook();
    return Folders::RelativeNamesFolder(wb != nullptr ? wb->path() : std::string(), std::filesystem::path(s_.TempDir));
  }

  // Relative names are tried in the folder of relative names, not in the current folder of the
  // process, so the answer agrees with the path ReadPlainRow finally stores.
  bool Exists(const std::string& name) const {
    std::filesystem::path path(name);
    if (path.is_relative()) path = NamesFolder() / path;
    return IsOrdinaryFile(path);
  }

  // Fills the channel map of file n from one row: first the column lists in B onwards, then the
  // coefficients from W. Wind speed must come before its deviation and its gust in the second
  // loop, because those two copy what was read for it.
  bool ReadColumnsAndCoefficients(int row, int n) {
    for (int q = 1; q <= kQuantityCount; ++q) {
      if (!ReadColumnList(row, q, n)) return false;
    }
    ctx_.Status("Reading & Checking Input data (correction coefficients)...");
    // Quantities 1 to 15 without the two copied ones take a gain and an offset column each, so 13
    // pairs run from W to AV. The column moves on only when a cell is read: quantity 1 has W and
    // X, 2 has Y and Z, and 4 follows in AA and AB.
    int col = 23;  // W
    for (int q = 1; q <= 15; ++q) {
      if (q == kWindSpeedSdv) {
        for (int i = 1; i <= kMaxInstruments; ++i) {
          // A standard deviation scales with the gain, but a constant added to the readings does
          // not change their spread, so the offset is 0.
          s_.Gain(q, i, n) = s_.Gain(kWindSpeed, i, n);
          s_.Offset(q, i, n) = 0;
        }
        continue;
      }
      if (q == kGust) {
        for (int i = 1; i <= kMaxInstruments; ++i) {
          // A gust is itself a wind speed, so it takes the offset as well as the gain.
          s_.Gain(q, i, n) = s_.Gain(kWindSpeed, i, n);
          s_.Offset(q, i, n) = s_.Offset(kWindSpeed, i, n);
        }
        continue;
      }
      if (!ReadCoefficients(row, col++, q, kGainKind, n)) return false;
      if (!ReadCoefficients(row, col++, q, kOffsetKind, n)) return false;
    }
    return true;
  }

  bool ReadColumnList(int row, int q, int n) {
    const int col = q + 1;
    const std::vector<std::string> items = SplitAt(CellText(input_.Value(row, col), decimal_), ';');
    if (items.size() > std::size_t(kMaxInstruments)) return Fail("Too many Column Numbers !!", row, col);
    // Kept for CheckDataFiles, which compares it with the numbers of gains and offsets.
    s_.ColumnCounts(q, kColumnKind, n) = std::int32_t(items.size());
    for (std::size_t k = 0; k < items.size(); ++k) {
      const int instrument = int(k) + 1;
      const std::string item = TrimBlanks(items[k]);
      if (item.empty()) return Fail("Invalid Column Number: semicolon (;) at the end? ", row, col);
      if (const std::optional<double> number = ParseNumber(item, decimal_)) {
        // A plain number leaves the format code at 0. Zero is accepted for the lines to skip alone
        // and stays 0 in the map, so that quantity then counts as not present.
        if (*number > 0) {
          s_.Column(q, instrument, n) = float(*number);
        } else if (!(*number == 0 && q == kLinesToSkip)) {
          return Fail("Invalid Column Number !!", row, col);
        }
        continue;
      }
      // The suffix is cut from the end: "5u" for wind speed gives 5 and "u", "7ti" for its
      // deviation gives 7 and "ti". An item no longer than the suffix leaves no number part.
      const std::size_t suffix_length = q == kWindSpeedSdv ? 2 : 1;
      const std::string numeric =
          item.size() > suffix_length ? item.substr(0, item.size() - suffix_length) : "";
      const std::string suffix = item.substr(numeric.size());
      const std::optional<double> number = ParseNumber(numeric, decimal_);
      // A quantity without format suffixes has no use for one: the column would be lost.
      if (!number || !HasSuffixVocabulary(q)) {
        return Fail("Invalid Column Number: irrelevant characters!!", row, col);
      }
      if (*number <= 0) return Fail("Invalid Column Number !!", row, col);
      s_.ColumnFormat(q, instrument, n) = SuffixCode(q, suffix).value_or(0);
      s_.Column(q, instrument, n) = float(*number);
    }
    return true;
  }

  bool ReadCoefficients(int row, int col, int q, int kind, int n) {
    const std::string text = CellText(input_.Value(row, col), decimal_);
    // Returns before the count is written: a count of 0 is how the later checks know that no
    // coefficients were given, and the map keeps gain 1 and offset 0.
    if (text.empty()) return true;
    const std::vector<std::string> items = SplitAt(text, ';');
    if (items.size() > std::size_t(kMaxInstruments)) {
      return Fail(std::string("Too many Column Numbers !!") + kCoefficientHint, row, col);
    }
    // Not compared with the number of columns here; CheckDataFiles does that once the table is
    // read.
    s_.ColumnCounts(q, kind, n) = std::int32_t(items.size());
    for (std::size_t k = 0; k < items.size(); ++k) {
      // Tested before the parsing, so that the message names the separator instead of calling the
      // coefficient invalid.
      if (HasWrongDecimalSeparator(ctx_, items[k])) {
        return Fail(std::string("Wrong decimal separator !!") + kCoefficientHint, row, col);
      }
      const std::optional<double> number = ParseNumber(items[k], decimal_);
      if (!number) return Fail(std::string("Invalid Corr. Coefficient !!") + kCoefficientHint, row, col);
      // Position gives the instrument: "0.98;1.02" in a gain cell sets instrument 1 to 0.98 and
      // instrument 2 to 1.02.
      s_.ColumnMap(q, kind, int(k) + 1, n) = float(*number);
    }
    return true;
  }

  const RunContext& ctx_;
  RunState& s_;
  Worksheet& input_;
  char decimal_;
};

}  // namespace

void FillQuantityTable(RunState& s) {
  for (int q = 1; q <= kQuantityCount; ++q) {
    s.QuantityNames[q] = kQuantityTable[q].name;
    s.QuantityUnits[q] = kQuantityTable[q].unit;
    s.InstrumentNames[q] = kQuantityTable[q].instrument;
  }
}

void ClearChannelMap(RunState& s) {
  // The map grows with the files of the table (never beyond kMaxDataFiles).
  s.ColumnMap.Allocate({{1, kQuantityCount}, {1, 3}, {1, kMaxInstruments}, {1, kChannelMapFirstFiles}});
  s.ColumnFormat.Allocate({{1, kQuantityCount}, {1, kMaxInstruments}, {1, kChannelMapFirstFiles}});
  s.ColumnCounts.Allocate({{1, kQuantityCount}, {1, 3}, {1, kChannelMapFirstFiles}});
  // Must follow the allocation, because it takes the last file from the map's own bounds.
  ClearChannelMapFiles(s, 0);
  for (int q = 0; q <= kQuantityCount; ++q) {
    s.ReferenceInstrument[q] = 0;
    s.QuantityPresent[q] = false;
    s.InstrumentCount[q] = 0;
  }
}

// Gives bare names without the folder, and does not enter subfolders.
std::vector<std::string> MatchDataFiles(const std::filesystem::path& folder, const std::string& pattern) {
  std::vector<std::string> names;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder.empty() ? "." : folder, ec);
  if (ec) return names;  // a folder that cannot be searched matches nothing
  for (const auto& entry : it) {
    const std::string name = entry.path().filename().string();
    // With flags 0, fnmatch lets * match a leading dot, so hidden files have to be left out here.
    if (IsHiddenName(name) || !IsOrdinaryFile(entry.path())) continue;
    // Flags 0 also make the match case-sensitive: *.TXT does not find a.txt.
    if (fnmatch(pattern.c_str(), name.c_str(), 0) == 0) names.push_back(name);
  }
  // A directory is listed in no particular order; sorting keeps the file numbers the same from run
  // to run. The order is by character, so data10.txt comes before data2.txt.
  std::sort(names.begin(), names.end());
  return names;
}

bool ReadDataFileTable(const RunContext& ctx) {
  RunState& s = ctx.state;
  Worksheet& input = ctx.sheet("Input");
  input.Activate();
  input.Cells(1, 1).Select();
  s.WorkbookRef = &ctx.workbook();
  ctx.Status("Reading & Checking Input data (file names)...");
  // The count, both lists and the map are cleared together, since the reader only appends to them;
  // a second run would otherwise add to the files of the first.
  s.FileCount = 0;
  s.DataFileNames.clear();
  s.DataFileRows.clear();
  FillQuantityTable(s);
  ClearChannelMap(s);
  return DataFileTableReader(ctx).Read();
}

namespace {

// Brings its own leading space, so the messages join it straight after "have" or "and".
std::string CountText(int count) { return " " + std::to_string(count); }

// A pattern row can give several files, so the row is looked up, not computed. Without an entry it
// falls back on one file per row from row 3: file 1 gives row 3.
int FileRow(const RunState& s, int f) {
  return f >= 1 && f <= int(s.DataFileRows.size()) ? s.DataFileRows[std::size_t(f - 1)] : f + 2;
}

// Values from 1 to just under 2 count as on: 1.5 is on, 0.9 and 2 are off.
bool ParameterOn(float value) { return std::floor(double(value)) == 1.0; }

}  // namespace

// Checks the whole table at once, after the last row is read. The order matters: the files are
// first shown to have the same instruments, so that file 1 can stand for all of them in the
// counts, and those counts then serve the comparisons and the copying of coefficients below.
bool CheckDataFiles(const RunContext& ctx) {
  RunState& s = ctx.state;
  auto fail_at = [&](const std::string& text, int row, int col) {
    return StopWithMessage(ctx, text, MsgIcon::Critical, "Velantis", "Input", row, col);
  };
  auto fail = [&](const std::string& text) {
    return StopWithMessage(ctx, text, MsgIcon::Critical, "Velantis");
  };

  if (s.FileCount == 0) return fail("No files to process !!");

  // Stops at 16, so the lines to skip may be given for some files and not for others.
  for (int q = 1; q <= 16; ++q)
    for (int f = 1; f <= s.FileCount; ++f)
      for (int i = 1; i <= kMaxInstruments; ++i) {
        // Only whether a column is given is compared, not its number: wind speed may be in column
        // 3 of one file and in column 5 of another.
        const bool first = s.Column(q, i, 1) > 0;
        const bool this_one = s.Column(q, i, f) > 0;
        if (first != this_one) {
          return fail_at("The number of Columns is NOT the same for all the files !", FileRow(s, f), q + 1);
        }
      }

  for (int f = 1; f <= s.FileCount; ++f)
    for (int i = 1; i <= kMaxInstruments; ++i) {
      // Compared instrument by instrument: a first speed of "5u" needs a first direction such as
      // "6v", and neither may carry its suffix alone.
      const bool u = s.ColumnFormat(kWindSpeed, i, f) == 1;
      const bool v = s.ColumnFormat(kWindDirection, i, f) == 1;
      if (u != v) {
        return fail_at("Both wind speed AND direction must be declared as U and V respectively !!",
                       FileRow(s, f), 2);
      }
    }

  // Starts at 1, so it is never 0 whatever the counts are.
  s.MaxLevels = 1;
  for (int q = 1; q <= kQuantityCount; ++q) {
    // Counts up to the first 0 in file 1. ReadColumnList refuses empty items and, except for the
    // lines to skip, zeros, so a list of columns has no gaps and this is its length.
    int count = 0;
    while (count < kMaxInstruments && s.Column(q, count + 1, 1) != 0) ++count;
    s.InstrumentCount[q] = count;
    s.QuantityPresent[q] = count >= 1;
    s.MaxLevels = std::max(s.MaxLevels, count);
  }

  if (!s.QuantityPresent[kTimeColumn]) return fail("Check Time Column");
  if (!s.QuantityPresent[kDateColumn]) return fail("Check Date Column");
  // Time and date have passed by now, so it is a missing speed or direction that stops the run
  // here.
  if (!(s.QuantityPresent[kWindSpeed] && s.QuantityPresent[kWindDirection] &&
        s.QuantityPresent[kTimeColumn] && s.QuantityPresent[kDateColumn])) {
    return fail("At least 4 columns need to be specified (U,Dir,Time,Date)");
  }
  const int speeds = s.InstrumentCount[kWindSpeed];
  if (s.QuantityPresent[kWindSpeedSdv] && s.InstrumentCount[kWindSpeedSdv] != speeds) {
    return fail_at("You cannot have" + CountText(speeds) + " wind speeds and" +
                       CountText(s.InstrumentCount[kWindSpeedSdv]) + " SDVs !!",
                   3, 2);
  }
  if (s.QuantityPresent[kGust] && s.InstrumentCount[kGust] != speeds) {
    return fail_at("You cannot have" + CountText(speeds) + " wind speeds and" +
                       CountText(s.InstrumentCount[kGust]) + " Gusts !!",
                   3, 2);
  }
  // The option takes effect only when the signal has a column; without one the flag stays false
  // and the rules for minimum speeds are skipped.
  s.ControlBIsUmin = ParameterOn(s.Settings[vesk_slot::kControlBIsMinimumSpeed]) && s.QuantityPresent[kControlSignalB];
  if (s.QuantityPresent[kGust] && s.ControlBIsUmin && s.InstrumentCount[kControlSignalB] != speeds) {
    return fail_at(std::string("You have set in Advanced Options that Control Signal B holds Umin values.") +
                       kCrLf + kCrLf + "You cannot have" + CountText(speeds) + " Average wind speeds and " +
                       CountText(s.InstrumentCount[kControlSignalB]) + " Minimums !!",
                   3, 2);
  }
  s.ControlAIsDirSdv = ParameterOn(s.Settings[vesk_slot::kControlAIsDirectionSdv]) && s.QuantityPresent[kControlSignalA];
  const int directions = s.InstrumentCount[kWindDirection];
  if (s.ControlAIsDirSdv && s.InstrumentCount[kControlSignalA] != directions) {
    return fail_at(std::string("You have set in Advanced Options that Control Signal A holds DIRsdv values.") +
                       kCrLf + kCrLf + "You cannot have" + CountText(directions) + " wind directions and " +
                       CountText(s.InstrumentCount[kControlSignalA]) + " SDVs !!",
                   3, 3);
  }

  for (int q = 1; q <= kQuantityCount; ++q)
    for (int f = 1; f <= s.FileCount; ++f) {
      const int columns = s.ColumnCounts(q, kColumnKind, f);
      const int gains = s.ColumnCounts(q, kGainKind, f);
      const int offsets = s.ColumnCounts(q, kOffsetKind, f);
      // Coefficients are given for all instruments of a quantity or for none: two columns with the
      // single gain "1.02" stop the run, and so does a gain for a quantity without columns.
      // Deviations and gusts pass with counts of 0, because theirs are copied.
      if ((gains > 0 && gains != columns) || (offsets > 0 && offsets != columns)) {
        return fail_at(s.QuantityNames[q] +
                           ": Check the number of Instruments and the corresponding number of Corr. coefficients.",
                       FileRow(s, f), q + 1);
      }
    }

  auto given = [&](int q, int f) {
    return s.ColumnCounts(q, kGainKind, f) > 0 || s.ColumnCounts(q, kOffsetKind, f) > 0;
  };
  if (s.ControlAIsDirSdv) {
    for (int f = 1; f <= s.FileCount; ++f) {
      // Coefficients typed for the signal stop the run, as the copy below would silently replace
      // them. Column 13 is the signal's own column, its quantity number 12 plus 1.
      if (given(kControlSignalA, f)) {
        return fail_at(std::string("You have set in Advanced Options that Control Signal A holds DIRsdv values.") +
                           kCrLf + kCrLf + "You cannot set separate corr.coefficients for the DIRsdv." + kCrLf +
                           kCrLf + "Velantis will use those of the wind direction automatically.",
                       FileRow(s, f), 13);
      }
      for (int i = 1; i <= directions; ++i) {
        s.Gain(kControlSignalA, i, f) = s.Gain(kWindDirection, i, f);
        // The signal holds a spread of directions, so the offset is 0 for the same reason as for
        // the wind speed deviation.
        s.Offset(kControlSignalA, i, f) = 0;
      }
    }
  }
  if (s.ControlBIsUmin) {
    for (int f = 1; f <= s.FileCount; ++f) {
      if (given(kControlSignalB, f)) {
        return fail_at(std::string("You have set in Advanced Options that Control Signal B holds Umin values.") +
                           kCrLf + kCrLf + "You cannot set separate corr.coefficients for the Umin." + kCrLf +
                           kCrLf + "Velantis will use those of the wind speed automatically.",
                       FileRow(s, f), 14);
      }
      // Minimum speeds are readings of the anemometers themselves, so both the gain and the offset
      // of the wind speed apply to them.
      for (int i = 1; i <= speeds; ++i) {
        s.Gain(kControlSignalB, i, f) = s.Gain(kWindSpeed, i, f);
        s.Offset(kControlSignalB, i, f) = s.Offset(kWindSpeed, i, f);
      }
    }
  }
  ctx.Status("Reading Input data (2nd table constants)...");
  return true;
}

}  // namespace velantis
