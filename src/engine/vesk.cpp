// vesk: the main analysis of a run.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <new>
#include <optional>
#include <string>

#include "correlation/corr_run_series_output.h"
#include "data_parser.h"
#include "engine_memory.h"
#include "dataset.h"
#include "excluded_periods.h"
#include "ini_reader.h"
#include "modify_shear.h"
#include "record_checks.h"
#include "run_derived.h"
#include "run_log.h"
#include "run_settings.h"
#include "sector_table.h"
#include "statistics_arrays.h"
#include "velantis2.h"
#include "velantis2_number_format.h"
#include "vesk_arrays.h"
#include "vesk_files.h"
#include "working_folder.h"
#include "writers/export_file_writer.h"
#include "writers/sheet_files.h"
#include "velantis2_slots.h"
#include "velantis2_exchange_files.h"

namespace velantis::engine {

namespace {

// Result codes of the analysis.
enum Code : int32_t {
  // Analyse also passes on codes set by ParseDataFiles, CheckRecords and FillSettingsOutputs, such
  // as 11 and 21, which have no name here. Codes 3 and 22 come from the exception handlers in
  // vesk.
  kOk = 0,
  kBadIni = 1,
  kNegativeDays = 2,
  kNoMemory = 3,
  kTooManyPoints = 4,
  kFewRecordsInPeriod = 5,
  kFileNotOpened = 19,
  kCalculationError = 22,
  kFewValidRecords = 23,
};

// A return that gives only a code leaves file and line at 0, meaning that no data line is to
// blame.
struct RunOutcome {
  int32_t code = kOk;
  int32_t file = 0;
  int32_t line = 0;
};

// Runs the stages in a fixed order: settings, capacity, parsing, checks, derived values, settings
// outputs, arrays, files. The first failing stage ends the run with its code. Log, tally and
// config belong to the caller, so what they hold by then survives an early return or an exception.
RunOutcome Analyse(VeskArrays& arrays, float* S, const PowerCurveInput& curve, RunLog& log,
                   CheckTally& tally, RunConfig& config) {
  const std::filesystem::path folder = WorkingFolder();
  // An empty string means success here and in PointCapacityFault; other text is the reason that
  // goes into the log.
  if (std::string fault = ReadRunConfig(folder / exchange_file::kRunSettings, config); !fault.empty()) {
    log.Note("Problem with the initialization file: " + fault);
    return {kBadIni};
  }
  // Compared in seconds, so this also catches a reversed period within one year, which the year
  // test in vesk lets through. Equal times pass.
  if (SecondsSinceEpoch(config.analysisEnd) < SecondsSinceEpoch(config.analysisStart)) {
    log.Note("The analysis ends before it starts.");
    return {kNegativeDays};
  }
  // The offsets in VeskArrays take their strides from the caller's bounds, while the records
  // follow the settings file. If the two differed, values would land in wrong cells or outside the
  // arrays.
  if (config.quantityCount != arrays.quantityCount || config.maxLevels != arrays.maxLevels ||
      config.analysisStart.year != arrays.startYear || config.analysisEnd.year != arrays.endYear ||
      arrays.sectorCount < 1 || arrays.sectorCount > 64) {
    log.Note("The array bounds of the call do not match vesk.ini.");
    return {kBadIni};
  }

  // The period and the time step must not call for more records than the run can hold.
  const uint64_t memoryCap = PhysicalMemoryBytes();
  // Worked out from the period and time step alone, before parsing, so that a far too small step
  // stops the run before any record is loaded.
  const double points = PointsCalledFor(config.analysisStart, config.analysisEnd, S[vesk_slot::kTimeStepSeconds]);
  if (std::string fault = PointCapacityFault(points, config.quantityCount * config.maxLevels, memoryCap); !fault.empty()) {
    log.Note("Probably a wrong time step (" + numbers::FormatFixed(S[vesk_slot::kTimeStepSeconds], 6) + " s): " + fault + ".");
    return {kTooManyPoints};
  }

  int skippedPeriods = 0;
  const std::vector<ExcludedPeriod> excluded = ReadExcludedPeriods(folder / exchange_file::kExcludedPeriods, skippedPeriods);
  if (skippedPeriods > 0) log.Note(std::to_string(skippedPeriods) + " unreadable lines of PeriodsToExclude.txt ignored");

  ParseOptions parseOptions;
  // Because of floor, any setting from 1 to below 2 turns the option on, but only if the column is
  // present. CheckRecords gets the same flag below, so both stages treat control A alike.
  parseOptions.controlAIsDirSdv = std::floor(S[vesk_slot::kControlAIsDirectionSdv]) == 1 && config.Present(kControlA);
  StagedRecords staged;
  ParseCounters parsed;
  ParseFailure pf;
  const bool parsedOk = ParseDataFiles(config, parseOptions, staged, parsed, log, pf);
  // Tallied before parsedOk is tested, so the line counters reach the caller even when parsing
  // fails.
  tally.Error(vesk_slot::kShortLines, static_cast<double>(parsed.tooFewColumns));
  tally.Error(vesk_slot::kWrongTimeLines, static_cast<double>(parsed.wrongTime));
  tally.Error(vesk_slot::kWrongDateLines, static_cast<double>(parsed.wrongDate));
  tally.Error(vesk_slot::kWrongNumberLines, static_cast<double>(parsed.wrongNumber));
  if (!parsedOk) {
    log.Add("data file error", pf.file, pf.line, INT32_MIN, pf.detail);
    if (!pf.cause.empty()) log.Note(std::string(velantis::exchange_file::kStopCauseMark) + pf.cause);
    return {pf.code, pf.file, pf.line};
  }
  if (parsed.outsidePeriod > 0)
    log.Note(std::to_string(parsed.outsidePeriod) + " records outside the analysis period left out");
  // This test sees the records as parsed; a second one after CheckRecords sees those that are
  // left, and gives a different code.
  if (staged.size() < 2) {
    log.Note("Fewer than 2 records lie inside the analysis period.");
    // A data file that gave no record at all is named: the period is not to blame for it.
    if (parsed.filesWithoutRecord > 0) {
      std::string cause = parsed.withoutRecord;
      // The cause text already covers one file, so with 3 files without a record this adds "2 more
      // data files give none either."
      if (const int64_t more = parsed.filesWithoutRecord - 1; more > 0)
        cause += " " + std::to_string(more) + (more == 1 ? " more data file gives" : " more data files give") +
                 " none either.";
      log.Note(std::string(velantis::exchange_file::kStopCauseMark) + cause);
    }
    return {kFewRecordsInPeriod};
  }

  CheckOptions checkOptions;
  checkOptions.controlAIsDirSdv = parseOptions.controlAIsDirSdv;
  checkOptions.controlBIsUmin = std::floor(S[vesk_slot::kControlBIsMinimumSpeed]) == 1 && config.Present(kControlB);
  checkOptions.memoryCap = memoryCap;
  RecordStore store;
  CheckFailure cf;
  if (!CheckRecords(config, S, checkOptions, excluded, staged, store, tally, log, cf)) {
    // Only code 21 involves a pair of times; they go into the settings slots so that the caller
    // can show both.
    if (cf.code == 21) {
      WriteTimeSlots(S, vesk_slot::kFaultFirstTime, cf.t1, vesk_slot::kFaultTimeFields);
      WriteTimeSlots(S, vesk_slot::kFaultSecondTime, cf.t2, vesk_slot::kFaultTimeFields);
    }
    return {cf.code, cf.file, cf.line};
  }
  staged = StagedRecords{};  // release the staging memory
  if (store.size() < 2) {
    log.Note("Fewer than 2 records with a valid reference wind speed remain after the checks.");
    return {kFewValidRecords};
  }

  const SectorTable sectors = BuildSectorTable(arrays.sectorCount);
  const SectorTable polar = BuildSectorTable(kPolarSectors);
  RunDerived derived;
  RunSummary summary;
  // The import comes before ComputeDerived because an imported table is passed into it; without
  // one, a null pointer is passed.
  const std::optional<WindShearTable> importedShear = ImportWindShear(S, folder, sectors.count, log);
  ComputeDerived(config, S, sectors, polar, curve, store, derived, summary, importedShear ? &*importedShear : nullptr);
  // Holds pointers to the locals above and to S, so it must not outlive this call. Values written
  // to S later are visible through it.
  RunData run{&config, &store, &derived, &summary, &sectors, S};

  // A setting that rounds to 2 selects moments; all others become 1, maximum likelihood.
  const int weibullMethod = std::lround(S[vesk_slot::kWeibullMethod]) == 2 ? 2 : 1;
  // Both ends count, hence the + 1: a span of 3600 s at a step of 600 s allows 7 records. With 9
  // in the store the warning gets 2, and the run goes on.
  const double expected = std::floor(static_cast<double>(summary.lastTime - summary.firstTime) / summary.timeStepSeconds) + 1;
  if (static_cast<double>(store.size()) > expected) tally.Warning(vesk_slot::kExcessRecords, static_cast<double>(store.size()) - expected);

  // Must come before the file writers, since WriteSectorTurbulenceFile takes its values from S and
  // not from the records.
  if (const int32_t code = FillSettingsOutputs(run, weibullMethod, summary, S); code != kOk) {
    log.Note(code == 11 ? "No Weibull distribution fits the wind speeds of all data."
                        : "The wind speeds carry no energy.");
    return {code};
  }
  // The arrays are filled only from here on, so a run stopped earlier returns them as ClearArrays
  // left them.
  FillTimeStatistics(config, store, arrays);
  FillShearArrays(run, arrays);
  FillSpeedUpArrays(run, arrays);
  FillSectorLevelTable(run, weibullMethod, arrays);
  FillPolarArrays(run, polar, arrays);

  // A result file that cannot be written ends the run with code 19. Its message can only name
  // data files (slot 2), so slot 2 stays 0 and the log names the result file.
  auto fileFailure = [&](const std::string& what) {
    log.Note("A result file could not be written: " + what);
    return RunOutcome{kFileNotOpened};
  };
  // Files come last: when one fails, the caller still has the filled arrays along with code 19.
  if (!WriteWeibullBinFile(folder / exchange_file::kWeibullBins, run)) return fileFailure((folder / exchange_file::kWeibullBins).string());
  if (config.Present(kSpeedSdv) && !WriteSectorTurbulenceFile(folder / exchange_file::kSectorTurbulence, run))
    return fileFailure((folder / exchange_file::kSectorTurbulence).string());
  // Output files of the result sheets (writers/) and the wind-shear export of developer mode.
  try {
    // An exception from these writers becomes code 19 here; outside this block it would reach vesk
    // and end as 3 or 22.
    writers::WriteSheetFiles(run, folder);
    if (std::lround(S[vesk_slot::kWindShearFileMode]) == 1) ExportWindShear(S, folder, BuildWindShearTable(derived, sectors.count), log);
    correlation::WriteRunCorrelationSeries(run, folder);
    writers::WriteExportFile(run, folder);
  } catch (const std::exception& e) {
    return fileFailure(e.what());
  }
  // Tells the caller whether the hub turbulence file is in the folder. It tests the disk, so it
  // has to follow the writers.
  S[vesk_slot::kHubTurbulenceWritten] = std::filesystem::exists(folder / exchange_file::kHubTiBinStats) ? 1.0f : 0.0f;
  return {kOk};
}

}  // namespace

}  // namespace velantis::engine

// Entry point with C linkage and all arguments by pointer. It checks the bounds, clears the
// arrays, runs Analyse and turns standard exceptions into result codes, as callers across a C
// interface cannot handle them. Settings serves both ways: options are read from it, and results,
// counters and the failure position are written back.
extern "C" VELANTIS2_API void vesk(
    float* PolarSectorEdges, float* PolarTimeShare, float* PolarEnergyShare, const int32_t* PolarSectorCount,
    float* PolarMeanSpeed, float* PolarMaxSpeed, float* PolarGust, float* Settings,
    const int32_t* PowerCurvePoints, const float* PowerCurveSpeed, const float* PowerCurvePower,
    const int32_t* StartYear, const int32_t* EndYear, const int32_t* MaxLevels, const int32_t* QuantityCount,
    float* HourlyStats, float* DailyStats, float* MonthlyStats, float* YearlyStats, int32_t* HourlyCount,
    int32_t* DailyCount, int32_t* MonthlyCount, int32_t* YearlyCount, float* ClimHourlyStats,
    float* ClimDailyStats, float* ClimMonthlyStats, float* OverallStats, int32_t* ClimHourlyCount,
    int32_t* ClimDailyCount, int32_t* ClimMonthlyCount, int32_t* OverallCount, float* SectorBinHourMonthStats,
    int32_t* SectorBinHourMonthCounts, float* SectorBinHourStats, int32_t* SectorBinHourCounts,
    float* SectorBinStats, int32_t* SectorBinCounts, float* BinStats, int32_t* BinCounts, float* SectorStats,
    int32_t* SectorCounts, float* SpeedUpRatios, int32_t* SpeedUpCounts, const int32_t* SectorCount,
    const int32_t* SpeedBinCount, float* SectorLevelTable, int32_t* LibraryResult) {
  using namespace velantis::engine;
  const auto started = std::chrono::steady_clock::now();
  (void)PolarSectorCount;
  (void)SpeedBinCount;
  // The values are matched to the members of VeskArrays by position. Many neighbours share a type,
  // so a swapped pair would compile and silently fill the wrong array; keep both lists in step.
  VeskArrays a{PolarSectorEdges, PolarTimeShare, PolarEnergyShare, PolarMeanSpeed, PolarMaxSpeed, PolarGust,
               HourlyStats, DailyStats, MonthlyStats, YearlyStats, HourlyCount, DailyCount, MonthlyCount,
               YearlyCount, ClimHourlyStats, ClimDailyStats, ClimMonthlyStats, OverallStats, ClimHourlyCount,
               ClimDailyCount, ClimMonthlyCount, OverallCount, SectorBinHourMonthStats, SectorBinHourMonthCounts,
               SectorBinHourStats, SectorBinHourCounts, SectorBinStats, SectorBinCounts, BinStats, BinCounts,
               SectorStats, SectorCounts, SpeedUpRatios, SpeedUpCounts, SectorLevelTable,
               *QuantityCount, *MaxLevels, *StartYear, *EndYear, *SectorCount};
  // These live outside the try block so that the log, counters and file names gathered before an
  // exception can still be written.
  RunLog log;
  CheckTally tally;
  RunConfig config;
  RunOutcome outcome;
  // Checked before ClearArrays because the array sizes follow from these bounds: years 2020 to
  // 2018 give years() = -1, which becomes a huge size_t.
  if (a.quantityCount < 1 || a.maxLevels < 1 || a.endYear < a.startYear || a.sectorCount < 1 || a.sectorCount > 64) {
    outcome = {a.endYear < a.startYear ? 2 : 1};
  } else {
    try {
      ClearArrays(a);
      // Clamped to 0..100, so a negative count acts as no curve and at most 100 points are used.
      const PowerCurveInput curve{std::max(0, std::min(100, *PowerCurvePoints)), PowerCurveSpeed, PowerCurvePower};
      outcome = Analyse(a, Settings, curve, log, tally, config);
    } catch (const std::bad_alloc&) {
      // std::bad_alloc derives from std::exception, so its handler must stand first, or code 3
      // would turn into 22.
      log.Note("Not enough memory for the calculations.");
      outcome = {3};
    } catch (const std::exception& e) {
      log.Note(std::string("Calculation error: ") + e.what());
      outcome = {22};
    }
  }
  // Written for every outcome: after a success both slots are 0, which clears values left from an
  // earlier call.
  Settings[velantis::vesk_slot::kFailedLine] = static_cast<float>(outcome.line);
  Settings[velantis::vesk_slot::kFailedFile] = static_cast<float>(outcome.file);
  WriteCheckCounters(tally, Settings);
  Settings[velantis::vesk_slot::kRunSeconds] = std::chrono::duration<float>(std::chrono::steady_clock::now() - started).count();
  std::vector<std::string> names;
  for (const auto& f : config.files) names.push_back(f.path);
  if (outcome.code != 0) log.Note("Result code " + std::to_string(outcome.code));
  log.Write(WorkingFolder() / velantis::exchange_file::kEngineLog, names);
  *LibraryResult = outcome.code;
}
