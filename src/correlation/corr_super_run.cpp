// Calculate SUPER Correlations: the masts list, the file list of Belvanne2, the mast lookup,
// the pair loop with its fixed settings and the engine call of every pair.

#include "correlation/corr_super_run.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <optional>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <algorithm>
#include <system_error>

#include "host/files/output_file.h"
#include "host/files/file_kind.h"
#include "addin/direction_sectors.h"
#include "computation/library_check.h"
#include "correlation/corr_engine_call.h"
#include "correlation/corr_run_state.h"
#include "host/files/folders.h"
#include "host/model/application.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "host/files/settings_store.h"
#include "host/ui/ui.h"
#include "host/text/vb_number.h"
#include "results/input/input_cells.h"
#include "results/input/input_vesk_ini.h"
#include "velantis2_files.h"
#include "host/ui/problem_cell.h"
#include "velantis2_slots.h"
#include "workbook/template.h"

namespace velantis {

namespace {

constexpr const char* kNameError = "Velantis: File Name Error";

// The first `count` characters of a UTF-8 text.
std::string FirstCharacters(const std::string& text, std::size_t count) {
  std::size_t chars = 0, i = 0;
  for (; i < text.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a character, so only the other bytes count. The loop
    // stops before the first byte of the next character and never cuts one in half: four Greek
    // letters come back as eight bytes.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (chars == count) break;
      ++chars;
    }
  }
  return text.substr(0, i);
}

std::size_t CharacterCount(const std::string& text) {
  std::size_t n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

// The file's own name: the part after its last folder separator.
std::string OwnName(const std::string& path) {
  // Both separators are accepted, so paths written in either style give their last part.
  const std::size_t at = path.find_last_of("\\/");
  return at == std::string::npos ? path : path.substr(at + 1);
}

}  // namespace

// Parts of a second are dropped: 3725.9 seconds give 1:02:05.
std::string SuperElapsedText(std::chrono::steady_clock::duration elapsed) {
  const long long seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
  char buffer[32];
  // Hours go on past 24: a run of 26 hours shows 26:00:00.
  std::snprintf(buffer, sizeof buffer, "%lld:%02lld:%02lld", seconds / 3600, (seconds / 60) % 60, seconds % 60);
  return buffer;
}

std::filesystem::path MastsListFile(SettingsStore& settings, const std::filesystem::path& folder) {
  // A path in the setting is used as it stands and is not joined to `folder`; only the default
  // place depends on `folder`.
  const std::string named = RegValueText(settings.Read(kMastsListSetting));
  if (!named.empty()) return std::filesystem::path(named);
  return folder / "SuperData" / "masts2.txt";
}

// Works in two passes: the text is first split into one flat list of fields, then every five
// fields make a record. Line ends only separate fields, so a line with a field too few, or an
// empty line, shifts all the records after it.
std::vector<MastRecord> ParseMastsList(const std::string& text, int count) {
  std::vector<ListValue> fields;
  const std::size_t wanted = std::size_t(count) * 5;
  std::size_t i = 0;
  while (i < text.size() && fields.size() < wanted) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i >= text.size()) break;
    if (text[i] == '"') {
      // Commas and line ends inside the quotes belong to the text. Without a closing quote the
      // field takes the rest of the input. Anything between the closing quote and the next
      // separator is skipped.
      const std::size_t end = text.find('"', i + 1);
      fields.emplace_back(text.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1));
      i = end == std::string::npos ? text.size() : end + 1;
      while (i < text.size() && text[i] != ',' && text[i] != '\n') ++i;
    } else {
      std::size_t end = i;
      while (end < text.size() && text[end] != ',' && text[end] != '\n' && text[end] != '\r') ++end;
      std::string field = text.substr(i, end - i);
      while (!field.empty() && (field.back() == ' ' || field.back() == '\t')) field.pop_back();
      // Whatever ParseNumber accepts is kept as a number, so a numeric coordinate is later written
      // without quotes.
      if (const std::optional<double> v = ParseNumber(field)) {
        fields.emplace_back(*v);
      } else {
        fields.emplace_back(field);
      }
      i = end;
      while (i < text.size() && text[i] == '\r') ++i;
    }
    if (i < text.size() && (text[i] == ',' || text[i] == '\n')) {
      // A line end after a comma closes the field only once.
      if (text[i] == ',') {
        ++i;
        std::size_t k = i;
        while (k < text.size() && (text[k] == ' ' || text[k] == '\t' || text[k] == '\r')) ++k;
        // With "5," at the end of one line and "7" on the next, the comma and the line end are
        // passed together. The fields are 5 and 7, with no empty one between them.
        if (k < text.size() && text[k] == '\n') i = k + 1;
      } else {
        ++i;
      }
    }
  }
  // A code or name made of digits was read as a number above and must become text again before it
  // can be compared or shown.
  auto as_text = [](const ListValue& v) {
    if (const std::string* s = std::get_if<std::string>(&v)) return *s;
    std::string t = NumberToText(std::get<double>(v));
    return t;
  };
  std::vector<MastRecord> records;
  for (std::size_t r = 0; r + 5 <= fields.size(); r += 5) {
    MastRecord m;
    std::string code = FirstCharacters(as_text(fields[r]), 4);
    // The filling counts characters and not bytes, so a short Greek code also reaches four: "AB"
    // becomes "AB" and two blanks. The min keeps the unsigned subtraction from wrapping round.
    code.append(4 - std::min<std::size_t>(4, CharacterCount(code)), ' ');
    m.code = code;
    m.x = fields[r + 1];
    m.y = fields[r + 2];
    // The fourth field of a record is read over and not kept; the name is the fifth.
    m.name = as_text(fields[r + 4]);
    records.push_back(std::move(m));
  }
  return records;
}

namespace {

// Holds the state of one command. Run sets the sheet and the names folder, ReadFileList then fills
// files_, FindMasts completes its entries, and PreparePair picks two of them for each engine call.
// The references are not owned and must outlive the driver.
class SuperDriver {
 public:
  SuperDriver(Application& app, SettingsStore& settings, const CorrelationFolders& folders, CorrelationRun& run)
      : app_(app), settings_(settings), folders_(folders), run_(run) {}
  bool Run();

 private:
  Ui& ui() { return app_.ui(); }
  // Returns false in every case, so a check can show its message and end the command in one return
  // statement.
  bool StopAt(const std::string& text, int row) {
    // The cell is selected first, so that the message can name it.
    SelectProblemCell(*sheet_, row, 1);
    ui().Message(text, kNameError, MsgIcon::Critical);
    return false;
  }
  bool ReadFileList();
  bool FindMasts(const std::vector<MastRecord>& masts);
  void PreparePair(int i, int j);

  Application& app_;
  SettingsStore& settings_;
  const CorrelationFolders& folders_;
  CorrelationRun& run_;
  Worksheet* sheet_ = nullptr;
  // Entry 0 is the file in cell A2. File numbers i and j count from 1, so file i is entry i - 1.
  std::vector<SuperFile> files_;
  std::filesystem::path names_folder_;  // folder of relative names: the workbook's
};

// Reads down column A to the first empty cell, so names below a gap are not read. The first file
// that fails a check ends the reading.
bool SuperDriver::ReadFileList() {
  for (int k = 1;; ++k) {
    const int row = k + 1;
    const std::string name = CellText(sheet_->Value(row, 1));
    if (name.empty()) break;
    app_.SetStatusBar("Checking paths & files...:" + std::to_string(k));
    // The name goes quoted into the settings file of every pair, as the names of A2 to A8 do.
    if (HasQuoteOrLineBreak(name)) {
      return StopAt("The file name in cell A" + std::to_string(row) +
                        " holds a double quote or a line break, which the settings file of the correlation cannot carry.",
                    row);
    }
    // A name without a folder is taken from the workbook's folder and handed on with it: the
    // engine runs in the working folder.
    const std::filesystem::path p(name);
    const std::filesystem::path where = p.is_absolute() ? p : (names_folder_ / p).lexically_normal();
    files_.push_back(SuperFile{where.string(), 0.0, 0.0, ""});
    std::error_code ec;
    // With the error code the call does not throw; a path that cannot be examined counts as not
    // existing and stops the command with a message.
    if (!std::filesystem::exists(where, ec)) {
      return StopAt("The file " + name + " does NOT exist", row);
    }
    if (const std::string why = NotAnOrdinaryFile(where); !why.empty()) {
      return StopAt("The file " + name + why, row);
    }
  }
  return true;
}

// Ties a file to its mast by the first four characters of its own name: "M012_10min.txt" looks for
// the code "M012". The comparison is exact, including upper and lower case.
bool SuperDriver::FindMasts(const std::vector<MastRecord>& masts) {
  for (std::size_t i = 0; i < files_.size(); ++i) {
    const std::string piece = FirstCharacters(OwnName(files_[i].name), 4);
    bool found = false;
    for (const MastRecord& m : masts) {
      // The search goes on after a match, so when a code occurs twice the last record wins.
      if (piece == m.code) {
        files_[i].x = m.x;
        files_[i].y = m.y;
        files_[i].mast_name = m.name;
        found = true;
      }
    }
    if (!found) return StopAt("The file " + files_[i].name + " has NO Coordinates", int(i) + 2);
  }
  return true;
}

// Sets up the run for reference file i and target file j, both counted from 1. It must come before
// the settings file is written and the engine is called.
void SuperDriver::PreparePair(int i, int j) {
  // The results of a pair are read from this same array, so it is emptied first to keep the
  // previous pair's values out. The fixed settings below must follow the fill.
  run_.Settings.fill(0);
  run_.CorrIniValue = 12;
  run_.Settings[belvanne_slot::kAveragingHours] = 1;
  run_.CorrAveraged = true;
  run_.CorrBinCount = 20;
  run_.CorrBinWidth = 2.0f;
  run_.CorrMinHours = 1.0f;
  run_.CorrSectorCount = 8;
  CorrArrays& a = run_.Arrays;
  // Eight sectors here match CorrSectorCount and the checks for 1 to 8 in the result writers;
  // changing one means changing them all.
  BuildDirectionSectors(8, a.SectorLimits, a.SectorCentres, a.SectorNamesEn, a.SectorNamesGr, 0);
  run_.CorrRegressionForm = 2;
  run_.Settings[belvanne_slot::kRegressionForm] = 2;
  run_.Settings[belvanne_slot::kSuperCorrelation] = 1;
  run_.Settings[belvanne_slot::kKeepIntermediateFiles] = 0;
  run_.CorrOutputFile1 = "0";
  run_.CorrOutputFile2 = "0";
  run_.HasOutputFile2 = false;
  run_.RefSeriesFile = files_[std::size_t(i - 1)].name;
  run_.TargetSeriesFile = files_[std::size_t(j - 1)].name;
}

// Does its checks before it changes any result: sheet, library, masts list, series files, masts
// and the user's consent. Only then does it replace the result file, clear the old matrices and
// work through the pairs. A stop during the checks leaves the earlier results in place.
bool SuperDriver::Run() {
  Workbook* wb = app_.ActiveWorkbook();
  sheet_ = wb != nullptr ? wb->FindWorksheet("Belvanne2") : nullptr;
  if (sheet_ == nullptr) {
    ui().Message("The Belvanne2 sheet dows not exist !\r\n\r\nNote that in order to run Velantis, you should open the "
                 "VELANTIS.XLS or a Copy of it",
                 "File Velantis.xls NOT found", MsgIcon::Information);
    return false;
  }
  sheet_->Activate();
  sheet_->Cells(1, 1).Select();
  if (!CheckLibraryPresent(ui(), folders_.library)) return false;
  std::string dir = folders_.working.string();
  if (dir.empty() || dir.back() != '/') dir += '/';
  run_.TempDir = dir;
  run_.HostVersion = app_.version;
  // This one folder serves the relative series names, the default masts list and the result file.
  names_folder_ = Folders::RelativeNamesFolder(wb->path(), folders_.working);
  run_.NamesFolder = names_folder_.string();

  // The masts list: read once (by default from SuperData beside the workbook).
  const std::filesystem::path list_file = MastsListFile(settings_, names_folder_);
  std::ifstream list(list_file, std::ios::binary);
  if (!list) {
    ui().Message("The masts list " + list_file.string() + " cannot be opened.\r\n\r\nIts place is the setting " +
                     kMastsListSetting + ".",
                 "Velantis: File Name Error", MsgIcon::Critical);
    return false;
  }
  const std::string text((std::istreambuf_iterator<char>(list)), std::istreambuf_iterator<char>());
  const std::vector<MastRecord> masts = ParseMastsList(text);
  const auto started = std::chrono::steady_clock::now();

  if (!ReadFileList()) return false;
  if (files_.empty()) {
    SelectProblemCell(*sheet_, 2, 1);
    ui().Message("No series file is listed on the Belvanne2 sheet (from cell A2 down).", kNameError, MsgIcon::Critical);
    return false;
  }
  if (!FindMasts(masts)) return false;
  const int n = int(files_.size());

  // The result file of the command goes beside the workbook: the working folder goes at the end.
  // An earlier result file is replaced only with the user's consent; a link of its name is
  // replaced, never written through.
  const std::filesystem::path result_file = names_folder_ / "SuperCorrel.txt";
  const OutputNameCheck check =
      CheckOutputName(ui(), result_file, wb->path(), "The result file " + result_file.string(), result_file.string());
  // A refusal has a reason to show. When writing is not allowed and no reason is given, the
  // command ends without a message.
  if (!check.refusal.empty()) ui().Message(check.refusal, kNameError, MsgIcon::Critical);
  if (!check.may_write) return false;
  // The new file starts with the number of files, and each pair appends its line later. This comes
  // before the sheet is cleared, so a file that cannot be replaced leaves the old matrices
  // standing.
  if (std::string failed = ReplaceFileNoFollow(result_file, std::to_string(n) + "\r\n"); !failed.empty()) {
    throw std::runtime_error(failed);
  }
  // Nothing of an earlier command stays among the new matrices: everything right of the file
  // list goes.
  if (const std::optional<RangeRef> used = sheet_->UsedRange(); used && used->last.col >= 2) {
    for (int row = used->first.row; row <= used->last.row; ++row) {
      // The clearing starts at column 2 at the earliest, because column 1 holds the file list.
      for (int col = std::max(2, used->first.col); col <= used->last.col; ++col) sheet_->ClearCell(row, col, true, true, false);
    }
  }
  for (int i = 1; i <= n; ++i) {
    // Each pair is computed once, with the higher file number as reference, and every file is also
    // paired with itself. Three files give 3 * 4 / 2 = 6 pairs.
    for (int j = 1; j <= i; ++j) {
      PreparePair(i, j);
      WriteBelvanneIni(run_);
      run_.CalmSpeed = 5.0f;
      PutBinSlots(run_);
      // A reference and not a copy: the flags read after the engine call must be those that the
      // call left in the array.
      const std::array<float, kSettingsLastSlot + 1>& s = run_.Settings;
      app_.SetStatusBar("Calculating correlations.....(files:" + std::to_string(i) + " -" + std::to_string(j) + ")");
      // Without this reset, the result code of a failed pair could still stand when the next one
      // is written.
      run_.LibraryResult = 0;
      // False ends the whole command. A result code other than 0 does not: that pair is recorded
      // as failed and the loop goes on.
      if (!CallBelvanne(ui(), run_, folders_.library)) return false;
      run_.CorrNoSdv = s[belvanne_slot::kNoSdv] == 1.0f;
      run_.CorrNoGust = s[belvanne_slot::kNoGust] == 1.0f;
      {
        // The line is appended before the matrices are filled, so a command that stops midway
        // keeps the lines of the pairs already done.
        const std::string line = SuperCorrelLine(run_, files_[std::size_t(i - 1)], files_[std::size_t(j - 1)], i, j);
        if (!velantis::files::WriteFileNoFollow(result_file, line, /*append=*/true)) throw std::runtime_error("Cannot write the result file " + result_file.string());
      }
      WriteSuperMatrices(*sheet_, run_, n, i, j);
    }
  }
  FitUserInputSheetPrintedPages(*sheet_);  // the matrices print one page wide, unless the user set the print area
  app_.SetClosingStatus("Finished ! (elapsed time: " + SuperElapsedText(std::chrono::steady_clock::now() - started) + ")");
  return true;
}

}  // namespace

// Standard exceptions from any step end here as a message and a false result. `run` belongs to the
// caller and keeps the values of the last pair prepared.
bool CalculateSuperCorrelations(Application& app, SettingsStore& settings, const CorrelationFolders& folders,
                                CorrelationRun& run) {
  try {
    SuperDriver driver(app, settings, folders, run);
    return driver.Run();
  } catch (const std::exception& e) {
    app.ui().Message(std::string("The SUPER correlations stopped: ") + e.what(), "Velantis: Error", MsgIcon::Critical);
  }
  return false;
}

}  // namespace velantis
