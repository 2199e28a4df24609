/*
 * Drives one run from the workbook check to the last output step. RunAnalysis packs the
 * application, the run state and the settings store into one RunContext and hands it through the
 * stages in order. The stages pass their results on mainly through the shared RunState, so a later
 * one relies on what an earlier one left there. A stage that returns false ends the run at that
 * point, and the RunOutcome tells the caller how far it came. A standard exception thrown inside a
 * stage becomes a message box and a normal return.
 */
#include "run/run_analysis.h"

#include <cstdlib>
#include <exception>
#include <new>
#include <system_error>

#include "addin/addin_procedures.h"
#include "addin/control_parameter_check.h"
#include "addin/control_parameter_sheets.h"
#include "addin/control_parameters.h"
#include "addin/excluded_periods.h"
#include "computation/library_check.h"
#include "host/files/folders.h"
#include "host/locale/host_locale.h"
#include "host/model/host_error.h"
#include "host/model/range.h"
#include "results/input/input_constants.h"
#include "results/input/input_data_files.h"
#include "results/input/input_engine_preparation.h"
#include "results/input/input_power_curve.h"
#include "results/input/input_run_preparation.h"
#include "results/input/input_vesk_ini.h"
#include "results/developer_mode.h"
#include "results/input/input_write_record.h"
#include "run/run_output.h"

namespace velantis {

namespace {

// Step 1: the product workbook must be active with its Input and Velantis sheets.
bool ProbeProductWorkbook(const RunContext& ctx) {
  Workbook* wb = ctx.app.ActiveWorkbook();
  // The sheet limits go into the state only when a workbook is active; each lookup below tests for
  // null again, so having no workbook leads to the same message as a missing sheet.
  if (wb != nullptr) {
    ctx.state.SheetRowCount = kMaxRows;
    ctx.state.SheetColumnCount = kMaxColumns;
  }
  Worksheet* input = wb != nullptr ? wb->FindWorksheet("Input") : nullptr;
  Worksheet* velantis = wb != nullptr ? wb->FindWorksheet("Velantis") : nullptr;
  // An Input sheet that the file lacked and that came back empty from the template holds none
  // of the user's inputs: the run must not take it for them.
  const bool input_lacked = wb != nullptr && wb->LackedSheet("Input");
  // The power curves are the user's too: a workbook without them is no workbook to run.
  const bool curves_lacked = wb != nullptr && wb->FindWorksheet("PowerCurve") == nullptr;
  if (input == nullptr || velantis == nullptr || input_lacked || curves_lacked) {
    std::string text = "First open the VELANTIS.XLS file (Start-Programs-Velantis). Then select: Run";
    if (wb != nullptr) {
      // Just one sheet is named, in the order Velantis, Input, PowerCurve: a workbook that lacks
      // both Velantis and PowerCurve is reported as lacking Velantis. With no workbook open this
      // part of the text is left out.
      const char* missing = velantis == nullptr                   ? "Velantis"
                            : (input == nullptr || input_lacked) ? "Input"
                                                                 : "PowerCurve";
      text += std::string(kCrLf) + kCrLf + NoSuchSheetText(missing);
    }
    ctx.ui().Message(text, "File Velantis.xls NOT opened", MsgIcon::Information);
    return false;
  }
  input->Activate();
  input->Cells(1, 1).Select();
  return true;
}

// Step 2: the working folder, created when missing and made the current folder.
void PrepareWorkingFolder(const RunContext& ctx, const RunFolders& folders) {
  Folders::MakeFolderWhenMissing(folders.working);
  std::string dir = folders.working.string();
  // TempDir ends in a slash, so "/data/run" is stored as "/data/run/" and a file name can be
  // appended directly.
  if (dir.empty() || dir.back() != '/') dir += '/';
  ctx.state.TempDir = dir;
  // The current folder belongs to the whole process, so relative file names resolve here from now
  // on. The call throws when the folder cannot be entered, and RunAnalysis turns that into its
  // message.
  std::filesystem::current_path(folders.working);
}

// Step 5: the settings switches of the run.
void ReadRunSwitches(const RunContext& ctx) {
  RunState& s = ctx.state;
  SettingsStore& store = ctx.store();
  // The state comes from the caller and may hold the flag of an earlier run, so it is reset before
  // the store is read. A missing value is written as 0 and leaves batch mode off.
  s.BatchModeFlag = false;
  const RegValue batch = store.Read("BatchMode");
  if (IsEmpty(batch)) {
    store.Write("BatchMode", int32_t{0});
  } else {
    s.BatchModeFlag = IsSwitchOn(batch);
  }
  const RegValue erase = store.Read("EraseIntermediateFiles");
  // A missing value is stored as 1 and means erase. An on value sets the flag and a numeric 0
  // clears it; another value leaves the flag as the state already had it.
  if (IsEmpty(erase)) {
    store.Write("EraseIntermediateFiles", int32_t{1});
    s.EraseIntermediateFlag = true;
  } else if (IsSwitchOn(erase)) {
    s.EraseIntermediateFlag = true;
  } else if (NumericValue(erase) == 0.0) {
    s.EraseIntermediateFlag = false;
  }
  s.CupLidarMode = IsSwitchOn(store.Read("CupLidar"));
  s.DeveloperMode = DeveloperModeOn(store);
}

// Step 6: control parameters, clearing, parameters on the sheets, excluded periods; false when
// the user stopped the run (or the template sheets are missing).
bool PrepareControlParametersAndClear(const RunContext& ctx, RunOutcome& outcome) {
  RunState& s = ctx.state;
  SettingsStore& store = ctx.store();
  const Locale locale = LocaleOf(ctx.app);
  // Settings is zeroed first, so a slot that the load below does not fill cannot carry a number
  // over from an earlier run.
  s.Settings.fill(0);
  ReadResultVersions(ctx.app, s.PreviousAddinVersion, s.PreviousLibraryVersion);
  // The defaults are stored before the check and the load, because both work from this same store.
  StoreDefaultControlParameters(store, locale);
  // CheckControlParameters and WritePeriodsToExclude receive this flag to report a stop. It is
  // cleared first, since a true left by an earlier run would end this one at the test below.
  s.AbortRun = false;
  CheckControlParameters(ControlParameterContext{ctx.app, store, locale, s.GreekResults, s.PreviousAddinVersion},
                         s.AbortRun, /*from_input=*/false);
  if (s.AbortRun) return false;
  LoadControlParametersIntoSettings(store, locale, s.Settings);
  // The user's setting is saved before the status bar is forced on; in the reverse order the saved
  // value would be true whatever the user had.
  s.SavedDisplayStatusBar = ctx.app.display_status_bar;
  ctx.app.display_status_bar = true;
  ctx.Status("Clearing old data...");
  // Set before the clearing starts, so a run that fails or throws halfway through it is still
  // reported as having changed the workbook.
  outcome.workbook_changed = true;
  // Without the template sheets nothing can be written: the message has said so.
  if (!ClearResultSheets(ctx)) return false;
  WriteControlParametersToSheets(ctx.workbook(), store, locale, s.GreekResults, true, true);
  WritePeriodsToExclude(ctx.workbook(), ctx.ui(), locale, std::filesystem::path(s.TempDir), s.AbortRun);
  return !s.AbortRun;
}

}  // namespace

// The chain ends at the first reader that returns false, and the state keeps what the earlier ones
// stored. WriteVeskIni works from the state, so the record slots and HostVersion are put there
// before it. A stop at the power curve or the air density therefore comes after vesk.ini was
// written.
bool ReadAndCheckInputs(const RunContext& ctx) {
  RunState& s = ctx.state;
  if (!ReadDataFileTable(ctx)) return false;            // steps 7 to 9
  if (!CheckDataFiles(ctx)) return false;               // step 10
  if (!ReadAnalysisConstants(ctx)) return false;        // step 11
  if (!ReadOutputFiles(ctx)) return false;              // step 12
  if (!ReadSectorCount(ctx)) return false;              // step 13
  if (!ChooseReferenceInstruments(ctx)) return false;   // step 14
  AssignRecordSlots(s);                                 // step 15
  s.HostVersion = ctx.app.version;
  WriteVeskIni(s, std::filesystem::path(s.TempDir));    // step 16
  if (!ReadRunPowerCurve(ctx)) return false;            // step 17
  if (!ReadAirDensityInputs(ctx)) return false;         // step 18
  PrepareEngineInputs(ctx);                             // steps 19 to 21
  return true;
}

namespace {

// Steps 22 to 39: the engine call and everything after it.
bool CallEngineAndBuildResults(const RunContext& ctx, const RunFolders& folders) {
  Application& app = ctx.app;
  RunState& s = ctx.state;
  MarkRunPhase(s, "engine");
  if (!AllocateStatisticsArrays(app, s)) return false;                  // step 22
  if (!RunComputationLibrary(app, s, folders.library)) return false;    // step 23
  MarkRunPhase(s, "sheets");
  // The report comes before the result code is tested, so the engine's log is also handled for a
  // run that ended with an error code.
  ShowDataQualityReport(app, s);                                        // step 24
  // The code is kLibraryResultNotSet, which is -1, before the call. An engine that returns without
  // setting it therefore lands in this branch too.
  if (s.LibraryResult != 0) {                                           // step 25
    ReportRunError(ctx.ui(), s, s.LibraryResult);
    return false;
  }
  TakeRunResults(app, s);                                                // step 26
  WriteVersionStamps(app, s);
  ComputeUnsafeEstimates(s);                                             // step 27
  WriteWindSummary(app, s);
  WriteEnergySummary(app, s);
  RunOutputSequence(app, s);                                             // steps 28 to 37
  StampRunFooters(app, s);
  ExportHourlyAverageFile(app, s, ctx.store());                          // step 38
  // This releases the result arrays and the workbook, so a step that reads them has to stand above
  // it.
  EraseRunLeftovers(s);                                                  // step 39
  MarkRunPhase(s, "done");
  return true;
}

}  // namespace

std::string VersionConflictMessage(bool greek) {
  const std::string nl = kCrLf;
  if (greek) {
    return "Δεν μπορείτε να εκτελέσετε το καινούργιο Velantis," + nl +
           "χρησιμοποιώντας ένα Excel αρχείο που παράχθηκε από παλαιά έκδοση του Velantis." + nl + nl +
           "Ανοίξτε το καινούργιο Velantis.XLS, επιλέξτε 'Import...'" + nl +
           "και στην συνέχεια αυτό το Excel αρχείο. Έτσι θα μπορέσετε να συνεχίσετε.";
  }
  return "This Excel file comes from an older version of Velantis." + nl + nl + "To continue:" + nl + nl +
         "1) Open the NEW version of Velantis.XLS (usually at c:\\Program Files\\Velantis) " + nl + nl +
         "2) Choose 'Import...' and select this Excel file.";
}

RunOutcome RunAnalysis(Application& app, SettingsStore& settings, RunState& state, const RunFolders& folders) {
  const RunContext ctx{app, state, &settings};
  // Declared outside the try block, so what a stage recorded before an exception still reaches the
  // caller.
  RunOutcome outcome;
  try {
    if (!ProbeProductWorkbook(ctx)) return outcome;                         // step 1
    PrepareWorkingFolder(ctx, folders);                                     // step 2
    if (!CheckInputSheetVersion(ctx)) {                                     // step 3
      ctx.ui().Message(VersionConflictMessage(state.GreekResults), "Velantis: Version conflict",
                       MsgIcon::Information);
      return outcome;
    }
    // A missing library does not end the run at this step; RunComputationLibrary returns false for
    // it later, after the old results have been cleared.
    CheckLibraryPresent(ctx.ui(), folders.library);                        // step 4
    ReadRunSwitches(ctx);                                                  // step 5
    if (!PrepareControlParametersAndClear(ctx, outcome)) return outcome;   // step 6
    if (!ReadAndCheckInputs(ctx)) return outcome;                          // steps 7 to 21
    outcome.completed = CallEngineAndBuildResults(ctx, folders);           // steps 22 to 39
  } catch (const std::bad_alloc&) {
    ctx.ui().Message("Out of memory !", "Velantis: Out of memory", MsgIcon::Critical);
  } catch (const std::exception& e) {
    ctx.ui().Message(std::string("The run stopped: ") + e.what(), "Velantis: Error", MsgIcon::Critical);
  }
  return outcome;
}

RunOutcome RunWithGreekResults(Application& app, SettingsStore& settings, RunState& state,
                               const RunFolders& folders) {
  // The language is set before the run because RunAnalysis takes it from the state as it stands;
  // the version message of step 3 already depends on it.
  state.GreekResults = true;
  return RunAnalysis(app, settings, state, folders);
}

RunOutcome RunWithEnglishResults(Application& app, SettingsStore& settings, RunState& state,
                                 const RunFolders& folders) {
  state.GreekResults = false;
  return RunAnalysis(app, settings, state, folders);
}

}  // namespace velantis
