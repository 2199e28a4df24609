/*
 * Runs a correlation from the Belvanne sheet: reads and checks the inputs in column A, passes them
 * to the engine through a settings file and writes the results back to the sheet. Driver::Run
 * fixes the order of the steps, and a step that fails ends the run after telling the user where
 * needed. The steps share one CorrelationRun, which the input steps fill and the engine call and
 * sheet writers then use. The sheet is cleared only after the inputs have been accepted, so a
 * refused input leaves the earlier results standing. A separate entry point redisplays a stored
 * direction table without calculating.
 */
#include "correlation/corr_calculate.h"

#include <exception>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "addin/addin_procedures.h"
#include "addin/control_parameter_check.h"
#include "addin/control_parameters.h"
#include "addin/direction_sectors.h"
#include "computation/library_check.h"
#include "correlation/corr_engine_call.h"
#include "correlation/corr_result_codes.h"
#include "correlation/corr_run_state.h"
#include "correlation/corr_sheet_writers.h"
#include "correlation/corr_wasp_tab.h"
#include "host/files/output_file.h"
#include "host/files/file_kind.h"
#include "host/files/folders.h"
#include "host/locale/host_locale.h"
#include "host/model/application.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "host/files/settings_store.h"
#include "host/ui/ui.h"
#include "host/text/vb_number.h"
#include "results/input/input_cells.h"
#include "results/input/input_run_preparation.h"
#include "results/input/input_vesk_ini.h"
#include "results/developer_mode.h"
#include "host/ui/problem_cell.h"
#include "velantis2_slots.h"
#include "workbook/template.h"

namespace velantis {

namespace {

constexpr int kColA = 1;

// Pictures with fixed names; those numbered by sector are deleted by the loop at the end of
// ClearSheet.
const char* const kOldPictures[] = {
    "ref-ts.png",        "inc-ts.png",       "sync-u.png",         "sync-dir.png",    "polar_uratio.png",
    "polar_usdvratio.png", "DailyCorrel.png", "pu_both_all.png",   "pu_both_sync.png", "pu_ref.png",
    "pu_target.png",     "pu_pred.png",      "pdir_both_all.png",  "pdir_both_sync.png", "pdir_ref.png",
    "pdir_target.png",   "pdir_pred.png"};

// Indexed by the choice in A100 less one: choice 9 gives 24 hours, and choice 1 gives 0, which
// means no averaging.
const float kAveragingHours[] = {0, 1, 2, 3, 4, 6, 8, 12, 24, 48, 72, 96, 168};
// Indexed by the choice in A110 less one: choice 4 gives 16 sectors.
const int kSectorChoices[] = {4, 8, 12, 16, 32, 64};

// Holds references to the caller's objects, which must outlive it, and its own copy of the locale,
// taken once so that the whole run reads numbers with the same decimal sign.
class Driver {
 public:
  Driver(Application& app, SettingsStore& settings, const CorrelationFolders& folders, CorrelationRun& run)
      : app_(app), settings_(settings), folders_(folders), run_(run), locale_(LocaleOf(app)) {}

  bool Run();

 private:
  Ui& ui() { return app_.ui(); }
  char decimal() const { return locale_.decimal_separator.empty() ? '.' : locale_.decimal_separator[0]; }
  double Number(int row) const { return ToDoubleOrZero(sheet_->Value(row, kColA), decimal()); }
  std::string Text(int row) const { return CellText(sheet_->Value(row, kColA), decimal()); }
  // Returns false in every case, so that a step can report and stop in one statement. Row 0 means
  // that no cell is selected.
  bool StopAt(const std::string& text, const std::string& title, MsgIcon icon, int row) {
    // The cell is selected first, so that the message can name it.
    if (row > 0) SelectProblemCell(*sheet_, row, kColA);
    ui().Message(text, title, icon);
    return false;
  }

  void Start();
  bool Probe();
  bool ReadSeriesFile(int row, std::string& name);
  bool ReadOutputFile(int row, std::string& name);
  bool CheckControlParameterSet(float& time_tolerance, float& segment_days);
  bool ReadSettingsCells();
  void ClearSheet();
  bool CallEngine();

  Application& app_;
  SettingsStore& settings_;
  const CorrelationFolders& folders_;
  CorrelationRun& run_;
  Locale locale_;
  // Both stay null until Probe has succeeded. Number, Text and StopAt with a row use sheet_
  // unchecked, so no step that reads cells may run before it.
  Workbook* workbook_ = nullptr;
  Worksheet* sheet_ = nullptr;
};

// Step 1: the erase option and the working folder.
void Driver::Start() {
  run_.Settings.fill(0);
  // A setting that does not exist yet is stored as 1 and counts as on. A value that is neither on
  // nor numerically 0 leaves the flag as the caller's run brought it.
  const RegValue erase = settings_.Read("EraseIntermediateFiles");
  if (IsEmpty(erase)) {
    settings_.Write("EraseIntermediateFiles", int32_t{1});
    run_.EraseIntermediateFlag = true;
  } else if (IsSwitchOn(erase)) {
    run_.EraseIntermediateFlag = true;
  } else if (NumericValue(erase) == 0.0) {
    run_.EraseIntermediateFlag = false;
  }
  Folders::MakeFolderWhenMissing(folders_.working);
  std::string dir = folders_.working.string();
  if (dir.empty() || dir.back() != '/') dir += '/';
  run_.TempDir = dir;
  run_.locale = locale_;
  run_.HostVersion = app_.version;
  const std::optional<double> version = ParseNumber(app_.version);
  // A version text that cannot be read as a number counts as 12 or later; "11.0" gives false and
  // "12.0" true.
  run_.HostIsVersion12Plus = !version || *version >= 12;
}

// Step 2: the Belvanne sheet of the active workbook.
bool Driver::Probe() {
  workbook_ = app_.ActiveWorkbook();
  sheet_ = workbook_ != nullptr ? workbook_->FindWorksheet("Belvanne") : nullptr;
  // The calm speed is read from Input: a workbook without it is not the product's either.
  const Worksheet* input = workbook_ != nullptr ? workbook_->FindWorksheet("Input") : nullptr;
  // When both sheets are absent the message names Belvanne, the one tested first. Without any
  // workbook only the general advice is shown.
  if (sheet_ == nullptr || input == nullptr) {
    std::string text =
        "First open the VELANTIS.XLS file (Start-Programs-Velantis). Then select: Calculate Correlations";
    if (workbook_ != nullptr) text += "\r\n\r\n" + NoSuchSheetText(sheet_ == nullptr ? "Belvanne" : "Input");
    ui().Message(text, "File Velantis.xls NOT opened", MsgIcon::Information);
    return false;
  }
  sheet_->Activate();
  sheet_->Cells(1, 1).Select();
  // Relative file names are resolved against this folder, so it must be set before the series and
  // output files are read.
  run_.NamesFolder = Folders::RelativeNamesFolder(workbook_->path(), folders_.working).string();
  return true;
}

// A relative name is looked up in the folder of relative names (the workbook's folder).
std::filesystem::path InWorkingFolder(const CorrelationRun& run, const std::string& name) {
  const std::filesystem::path p(name);
  if (p.is_absolute()) return p;
  // TempDir, the working folder, serves only when there is no folder of relative names.
  return std::filesystem::path(run.NamesFolder.empty() ? run.TempDir : run.NamesFolder) / p;
}

// The name as the engine gets it: with its folder, since the engine runs in the working folder.
std::string NameForEngine(const CorrelationRun& run, const std::string& name) {
  // Without a folder of relative names the name can stay relative, since the engine's own folder
  // is then the right one. Otherwise "../a.bin" with the folder "/home/u/wb" becomes
  // "/home/u/a.bin"; the normalising works on the text alone and does not follow links.
  if (std::filesystem::path(name).is_absolute() || run.NamesFolder.empty()) return name;
  return InWorkingFolder(run, name).lexically_normal().string();
}

// The error_code form makes a path that cannot be examined count as no ordinary file instead of
// throwing.
bool IsOrdinaryFile(const CorrelationRun& run, const std::string& name) {
  std::error_code ec;
  return std::filesystem::is_regular_file(InWorkingFolder(run, name), ec);
}

// Step 4: A2 (reference) or A4 (target).
bool Driver::ReadSeriesFile(int row, std::string& name) {
  // Row 2 selects the wording for the reference series; any other row gets that of the target.
  const bool ref = row == 2;
  name = Text(row);
  if (name.empty()) {
    return StopAt(ref ? "No file name is given for the Ref. time series"
                      : "No file name is given for the Target site time series",
                  ref ? "Problem: No file name provided for the Ref. time-series"
                      : "Problem: No file name provided for the Target time-series",
                  MsgIcon::Critical, 0);
  }
  // Tested before the disk is looked at, because even an existing file of such a name could not be
  // written into the settings file.
  if (HasQuoteOrLineBreak(name)) {
    return StopAt("The file name in cell A" + std::to_string(row) +
                      " holds a double quote or a line break, which the settings file of the correlation cannot carry.",
                  "Velantis: Wrong input", MsgIcon::Critical, row);
  }
  if (!IsOrdinaryFile(run_, name)) {
    const std::string installed = ref ? "C:\\Program Files\\Velantis\\Series1.bin" : "C:\\Program Files\\Velantis\\Series2.bin";
    // Only the exact default name is replaced by its counterpart in the 32-bit program folder. The
    // cell is changed as well, so that the sheet shows the name the run uses.
    if (Folders::Is64BitWindows() && name == installed) {
      name = ref ? "C:\\Program Files (x86)\\Velantis\\Series1.bin" : "C:\\Program Files (x86)\\Velantis\\Series2.bin";
      sheet_->SetValue(row, kColA, name);
      return true;
    }
    std::string text = ref ? "The file name given for the Ref. time series does not exist"
                           : "The file name given for the Uncompl. time series does not exist";
    // Something that is there but is no file to read (a folder, a pipe, a device) is named as such.
    if (const std::string kind = NotAnOrdinaryFile(InWorkingFolder(run_, name));
        kind.find("does NOT exist") == std::string::npos) {
      // Added only when it says more than the first sentence; a kind that reports a file that does
      // not exist would repeat it.
      text += "\r\n\r\n" + name + kind + ".";
    }
    return StopAt(text,
                  ref ? "Problem: Ref. time-series file does not exist" : "Problem: Target time-series file does not exist",
                  MsgIcon::Critical, row);
  }
  // The folder is added last, so the messages above quote the name as it stands in the cell.
  name = NameForEngine(run_, name);
  return true;
}

// Step 5: A6 or A8; an existing file is overwritten only with the user's consent.
bool Driver::ReadOutputFile(int row, std::string& name) {
  name = Text(row);
  if (name.empty()) {
    // "0" stands for no output file. Run compares with the same text to set HasOutputFile2, so the
    // two must change together.
    name = "0";
    return true;
  }
  if (HasQuoteOrLineBreak(name)) {
    return StopAt("The file name in cell A" + std::to_string(row) +
                      " holds a double quote or a line break, which the settings file of the correlation cannot carry.",
                  "Velantis: Wrong input", MsgIcon::Critical, row);
  }
  // A device, pipe, folder or the workbook itself never takes the output, whatever the answer; a
  // link of that name counts as an existing file: the engine replaces it, never writes through it.
  const OutputNameCheck check = CheckOutputName(ui(), InWorkingFolder(run_, name), workbook_->path(),
                                                "The output file in A" + std::to_string(row) + ", " + name + ",", name);
  // A refusal carries its own text for the message. When there is none but writing is still not
  // allowed, the step below just selects the cell and stops without a further message.
  if (!check.refusal.empty()) return StopAt(check.refusal, "Velantis: Wrong input", MsgIcon::Critical, row);
  if (!check.may_write) {
    sheet_->Activate();
    sheet_->Cells(row, kColA).Select();
    return false;
  }
  name = NameForEngine(run_, name);
  return true;
}

// Step 7: the control parameters in force; the two that the engine takes are kept.
bool Driver::CheckControlParameterSet(float& time_tolerance, float& segment_days) {
  // The defaults are stored before the check, and the values are loaded into Settings only after
  // it has passed. An abort therefore leaves Settings as Start cleared them.
  StoreDefaultControlParameters(settings_, locale_);
  float addin_version = -1, library_version = -1;
  // Both versions are filled by the one call; only the add-in's is used further.
  ReadResultVersions(app_, addin_version, library_version);
  bool abort = false;
  CheckControlParameters(ControlParameterContext{app_, settings_, locale_, run_.GreekResults, addin_version}, abort,
                         /*from_input=*/true);
  if (abort) return false;
  LoadControlParametersIntoSettings(settings_, locale_, run_.Settings);
  // Taken out through the vesk slot numbers into the caller's variables, because Run clears
  // Settings right afterwards and puts them back under the belvanne slot numbers.
  time_tolerance = run_.Settings[vesk_slot::kTimeStepTolerance];
  segment_days = run_.Settings[vesk_slot::kSpectraSegmentDays];
  return true;
}

// Step 9: the drop-down and numeric cells.
bool Driver::ReadSettingsCells() {
  // Stays 0, no averaging, when A100 holds text or a number that is not exactly one of 1 to 13,
  // such as 2.5.
  float hours = 0;
  const CellValue a100 = sheet_->Value(100, kColA);
  for (int i = 1; i <= 13; ++i) {
    if (a100.IsNumber() && a100.Number() == i) hours = kAveragingHours[i - 1];
  }
  run_.Settings[belvanne_slot::kAveragingHours] = hours;
  run_.CorrAveraged = hours > 0;

  // The accepted range is 1 to 40. A cell value that does not convert to a whole number gets the
  // same message as one that is too large.
  const std::optional<int32_t> bins = ToLong(Number(14));
  if (!bins || *bins >= 41) {
    return StopAt("Number of Wind Speed bins exceeds the max. allowed!", "Velantis", MsgIcon::Critical, 14);
  }
  // No speed bin at all would leave the engine nothing to bin and the tables no rows.
  if (*bins < 1) return StopAt("The number of Wind Speed bins must be at least 1 !", "Velantis", MsgIcon::Critical, 14);
  run_.CorrBinCount = *bins;
  run_.CorrBinWidth = float(Number(16));
  // Written as a negated comparison so that a width that is not a number is refused too; `<= 0`
  // would let it pass.
  if (!(run_.CorrBinWidth > 0)) {
    return StopAt("The width of the Wind Speed bins is <=0 !", "Velantis", MsgIcon::Critical, 16);
  }
  run_.CorrMinHours = float(Number(18));
  const double a110 = Number(110);
  // 16 sectors remain when A110 matches none of the six choices.
  run_.CorrSectorCount = 16;
  for (int i = 1; i <= 6; ++i) {
    if (a110 == i) run_.CorrSectorCount = kSectorChoices[i - 1];
  }
  CorrArrays& a = run_.Arrays;
  // Needs the sector count settled above. The limits filled here later become the direction
  // headings in StoreDirectionBinTables.
  BuildDirectionSectors(run_.CorrSectorCount, a.SectorLimits, a.SectorCentres, a.SectorNamesEn, a.SectorNamesGr, 0);
  const CellValue a119 = sheet_->Value(119, kColA);
  // Form 2 remains when A119 is not exactly 1, 2 or 3.
  run_.CorrRegressionForm = 2;
  for (int i = 1; i <= 3; ++i) {
    if (a119.IsNumber() && a119.Number() == i) run_.CorrRegressionForm = i;
  }
  run_.Settings[belvanne_slot::kRegressionForm] = float(run_.CorrRegressionForm);
  return true;
}

// Steps 11 and 12: contents of columns B onwards, and the previous run's pictures.
void Driver::ClearSheet() {
  // The cells are collected first and cleared afterwards, so that the sheet is not changed while
  // it is being walked. Column A holds the inputs and is left out; a formula counts even when its
  // value is empty.
  std::vector<std::pair<int, int>> cells;
  sheet_->ForEachCell([&](int row, int col, const Cell& c) {
    if (col >= 2 && (!c.value.IsEmpty() || c.has_formula)) cells.emplace_back(row, col);
  });
  for (const auto& [row, col] : cells) sheet_->ClearCell(row, col, true, false, false);
  // Rows a developer run hid in its speed-up table (from row 3001 down) show again: this run
  // hides again what it needs.
  std::vector<int> hidden;
  for (const auto& [row, is_hidden] : sheet_->HiddenRows()) {
    if (is_hidden && row >= 3001) hidden.push_back(row);
  }
  // Again a second pass, so that the list of hidden rows is not altered during its own loop.
  for (int row : hidden) sheet_->SetRowHidden(row, false);
  for (const char* name : kOldPictures) sheet_->DeleteShape(name);
  // Goes up to the largest sector count, not this run's: after a run with 32 sectors, one with 8
  // would otherwise leave the pictures 9 to 32 behind.
  for (int k = 1; k <= kCorrMaxSectors; ++k) {
    sheet_->DeleteShape("sync-u" + std::to_string(k) + ".png");
    sheet_->DeleteShape("sync-dir" + std::to_string(k) + ".png");
  }
}

// The order matters: Probe supplies the sheet and the names folder to the input steps, the
// settings must be complete before the file for the engine is written, and the writers need
// checked results. False means that the run ended early.
bool Driver::Run() {
  Start();
  if (!Probe()) return false;                                                  // step 2
  // The result is deliberately not used: the user learns of a missing library early, and the
  // inputs are still checked.
  CheckLibraryPresent(ui(), folders_.library);                                 // step 3
  if (!ReadSeriesFile(2, run_.RefSeriesFile)) return false;                    // step 4
  if (!ReadSeriesFile(4, run_.TargetSeriesFile)) return false;
  if (!ReadOutputFile(6, run_.CorrOutputFile1)) return false;                  // step 5
  if (!ReadOutputFile(8, run_.CorrOutputFile2)) return false;
  run_.HasOutputFile2 = run_.CorrOutputFile2 != "0";
  run_.CorrIniValue = float(Number(10));                                       // step 6
  float time_tolerance = 0, segment_days = 0;
  if (!CheckControlParameterSet(time_tolerance, segment_days)) return false;   // step 7
  // The control parameters lie in this array under the vesk numbering. They are wiped before the
  // belvanne slots are filled, or leftovers would be taken for settings of this call.
  // ReadSettingsCells writes slots itself and so must come after this.
  run_.Settings.fill(0);                                                       // step 8
  if (!ReadSettingsCells()) return false;                                      // step 9
  run_.CupLidarMode = IsSwitchOn(settings_.Read("CupLidar"));                  // step 10
  run_.DeveloperMode = DeveloperModeOn(settings_);
  sheet_->Activate();
  // From here on the earlier results are gone, so a failure in the settings file or the engine
  // leaves columns B onwards empty.
  ClearSheet();                                                                // steps 11, 12

  // Step 13: CalmSpeed and the remaining slots.
  const Worksheet* input = workbook_->FindWorksheet("Input");
  // Cell U10 of the Input sheet.
  run_.CalmSpeed = input != nullptr ? float(ToDoubleOrZero(input->Value(10, 21), decimal())) : 0.0f;
  std::array<float, kSettingsLastSlot + 1>& s = run_.Settings;
  s[belvanne_slot::kLibraryParameter0] = 1;
  // Comes after ReadSettingsCells, which sets the bin count and width in the run.
  PutBinSlots(run_);
  // The slot has the opposite sense to the flag: erasing gives 0, keeping gives 1.
  s[belvanne_slot::kKeepIntermediateFiles] = run_.EraseIntermediateFlag ? 0.0f : 1.0f;
  s[belvanne_slot::kTimeStepTolerance] = time_tolerance;
  s[belvanne_slot::kSegmentDays] = segment_days;
  s[belvanne_slot::kPeriodHours] = 24;
  s[belvanne_slot::kWaspTabAdjustment] = 0;
  AskWaspTabAdjustment(ui(), settings_, run_);                                 // step 14
  try {
    // Any exception here, running out of memory included, is shown under this title and does not
    // reach the handlers in CalculateCorrelations.
    WriteBelvanneIni(run_);                                                    // step 15
  } catch (const std::exception& e) {
    ui().Message(e.what(), "Velantis: Critical error", MsgIcon::Critical);
    return false;
  }
  app_.SetStatusBar("Calculating correlations.....(This will take some minutes)");  // step 16
  // Two kinds of failure are kept apart: false means that the call itself did not succeed, while a
  // result code other than 0 is explained by ReportCorrelationError.
  if (!CallBelvanne(ui(), run_, folders_.library)) return false;
  app_.SetStatusBar("Finished Calculations. Updating worksheet data...");
  if (run_.LibraryResult != 0) {                                               // step 17
    ReportCorrelationError(ui(), run_, run_.LibraryResult, locale_);
    return false;
  }
  TakeCorrPeriod(run_);                                                        // step 19
  // Nothing is written to the sheet unless this check passes.
  if (!CheckCorrelationResults(ui(), run_)) return false;                      // step 20
  WriteCorrelationHeader(*sheet_, run_);                                       // step 21
  WritePerDirectionTable(*sheet_, run_);                                       // step 22
  WriteCorrelationSummary(*sheet_, run_);                                      // step 23
  // ShowSelectedDirectionTable copies from the rows stored here and works out their place from the
  // bin count. With 10 bins, choice 2 starts at row (2 - 1) * 11 + 202 = 213, so a change to the
  // layout must be made in both functions.
  StoreDirectionBinTables(*sheet_, run_);                                      // step 24
  WriteSelectorAndCharts(*sheet_, run_);                                       // step 25
  FinishCorrelationRun(app_, *sheet_, run_);                                   // step 26
  // The tables and pictures written print whole, one page wide, unless the user set the print area.
  FitUserInputSheetPrintedPages(*sheet_);
  return true;
}

}  // namespace

// The outer boundary of a run: exceptions the steps let through become a message and a return of
// false. `run` belongs to the caller and keeps whatever was filled in before a stop.
bool CalculateCorrelations(Application& app, SettingsStore& settings, const CorrelationFolders& folders,
                           bool greek_results, CorrelationRun& run) {
  run.GreekResults = greek_results;
  try {
    Driver driver(app, settings, folders, run);
    return driver.Run();
  } catch (const std::bad_alloc&) {
    // This handler must stand before the general one, because std::bad_alloc is itself a
    // std::exception.
    app.ui().Message("Out of memory !", "Velantis: Out of memory", MsgIcon::Critical);
  } catch (const std::exception& e) {
    app.ui().Message(std::string("The correlation stopped: ") + e.what(), "Velantis: Error", MsgIcon::Critical);
  }
  return false;
}

// Works from the control cells and tables on the sheet alone, so it needs no CorrelationRun and no
// engine. It returns false, without a message, when there is no Belvanne sheet or its control
// cells describe no stored run.
bool ShowSelectedDirectionTableOfWorkbook(Application& app) {
  Workbook* wb = app.ActiveWorkbook();
  Worksheet* sheet = wb != nullptr ? wb->FindWorksheet("Belvanne") : nullptr;
  if (sheet == nullptr) return false;
  if (!ShowSelectedDirectionTable(*sheet)) return false;
  // Fitted again only after the copy has succeeded; a refused choice leaves the page layout as it
  // was.
  FitUserInputSheetPrintedPages(*sheet);
  return true;
}

}  // namespace velantis
