// belvanne: correlation of a reference and a target site's series.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <fstream>
#include <iterator>
#include <new>
#include <string>

#include "correlation/corr_daily_periods.h"
#include "correlation/corr_ini.h"
#include "correlation/corr_prediction.h"
#include "correlation/corr_series_file.h"
#include "correlation/corr_statistics.h"
#include "correlation/corr_timeline.h"
#include "correlation/corr_types.h"
#include "correlation/corr_wasp_tab.h"
#include "correlation/corr_writers.h"
#include "packed_time.h"
#include "velantis2.h"
#include "velantis2_files.h"
#include "working_folder.h"
#include "writers/text_output.h"
#include "velantis2_slots.h"
#include "velantis2_exchange_files.h"

namespace velantis::engine::correlation {

namespace {

// The caller's arrays, borrowed for one call and passed on as one bundle. `settings` carries
// values in both directions, and `resultsBySector` may be null. The other output arrays need the
// full fixed sizes that ClearOutputs fills, whatever the two capacities say.
struct Arguments {
  float* results;
  float* resultsBySector;
  const float* sectorLimits;
  float* binLimits;
  int32_t* quarterFlags;
  int32_t sectorCapacity;
  int32_t binCapacity;
  float* settings;
  float* sectorValues1;
  float* sectorValues2;
};

// Spreads one packed time over six consecutive slots from `first`: year, month, day, hour, minute,
// second. The five slots after `first` must therefore be reserved for the same time.
void WriteCorrTimeSlots(float* S, int first, int32_t packed) {
  const CivilTime t = UnpackTime(packed);
  const int parts[6] = {t.year, t.month, t.day, t.hour, t.minute, t.second};
  for (int k = 0; k < 6; ++k) S[first + k] = static_cast<float>(parts[k]);
}

// A relative name counts from the working folder, not from the process's current directory; an
// absolute name is used as it stands.
std::filesystem::path Resolve(const std::filesystem::path& folder, const std::string& name) {
  std::filesystem::path p{name};
  return p.is_absolute() ? p : folder / p;
}

// Translates a failed read into the code of the series concerned. It is asked after the status was
// found not to be kOk; a new failure status needs its own case here, or the default would report
// it as kCorrOk.
int32_t SeriesCode(SeriesReadStatus s, bool reference) {
  switch (s) {
    case SeriesReadStatus::kNotSeries: return reference ? kCorrRefNotSeries : kCorrTargetNotSeries;
    case SeriesReadStatus::kOldVersion: return reference ? kCorrRefOldVersion : kCorrTargetOldVersion;
    case SeriesReadStatus::kDamaged: return reference ? kCorrRefError : kCorrTargetError;
    default: return kCorrOk;
  }
}

// Clears every output the call is responsible for, so that a failed call leaves no stale value.
void ClearOutputs(const Arguments& a) {
  // Results start as kNoValue rather than 0, so a cell that was not computed stays distinct from a
  // computed zero.
  std::fill(a.results, a.results + kResultCount, kNoValue);
  if (a.resultsBySector) std::fill(a.resultsBySector, a.resultsBySector + kResultCount, kNoValue);
  std::fill(a.binLimits, a.binLimits + kMaxBins + 1, 0.0f);
  std::fill(a.quarterFlags, a.quarterFlags + 2 * kMaxSectors, 0);
  std::fill(a.sectorValues1, a.sectorValues1 + kMaxSectors, 0.0f);
  std::fill(a.sectorValues2, a.sectorValues2 + kMaxSectors, 0.0f);
  // This runs before Correlate reads its settings, so an input slot placed between kFirstOutput
  // and kLastOutput would be lost. The run time is spared here because belvanne writes it at the
  // end of every call, failed or not.
  for (int k = belvanne_slot::kFirstOutput; k <= belvanne_slot::kLastOutput; ++k)
    if (k != belvanne_slot::kRunSeconds) a.settings[k] = 0;
}

// Works in stages, each relying on the one before: settings, reading and checking both series,
// common step, time shift, pairs, tables and prediction, then files. The first failure returns its
// code, and slots written up to that point keep their values. `log` collects the explanations;
// exceptions are left to belvanne.
int32_t Correlate(const Arguments& a, std::string& log) {
  float* S = a.settings;
  const std::filesystem::path folder = WorkingFolder();
  CorrConfig cfg;
  {
    std::ifstream in(folder / exchange_file::kCorrelationSettings, std::ios::binary);
    if (!in) {
      log += "Cannot open Belvanne.Ini\n";
      return kCorrBadIni;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An empty string means the text was accepted. The fields assigned from the slots below
    // replace whatever the file put in them, while the file names and `iniValue` stay as parsed.
    if (std::string fault = ParseCorrelationIni(text, cfg); !fault.empty()) {
      log += "Belvanne.Ini: " + fault + "\n";
      return kCorrBadIni;
    }
  }
  // Every setting comes from the vector argument.
  for (int slot : {belvanne_slot::kAveragingHours, belvanne_slot::kBinCount, belvanne_slot::kBinWidth,
                   belvanne_slot::kSectorCount, belvanne_slot::kMinHours, belvanne_slot::kCalmSpeed,
                   belvanne_slot::kRegressionForm, belvanne_slot::kTimeStepTolerance, belvanne_slot::kSegmentDays,
                   belvanne_slot::kPeriodHours}) {
    // Must come before the rounding and clamping: lround has no defined result for NaN or
    // infinity, and a NaN passes through clamp unchanged.
    if (!std::isfinite(S[slot])) {
      log += "Settings(" + std::to_string(slot) + ") is not a number.\n";
      return kCorrBadIni;
    }
  }
  cfg.averagingHours = std::max(0.0f, S[belvanne_slot::kAveragingHours]);
  // The clamp keeps the number within int without hiding a bad request: -5 becomes -1, which the
  // check for fewer than one bin still refuses.
  cfg.binCount = static_cast<int>(std::clamp(std::lround(S[belvanne_slot::kBinCount]), -1L, 1000L));
  cfg.binWidth = S[belvanne_slot::kBinWidth];
  cfg.sectorCount = static_cast<int>(std::clamp(std::lround(S[belvanne_slot::kSectorCount]), -1L, 1000L));
  cfg.minHours = std::max(0.0f, S[belvanne_slot::kMinHours]);
  cfg.calm = S[belvanne_slot::kCalmSpeed];
  cfg.regressionForm = static_cast<int>(std::clamp(std::lround(S[belvanne_slot::kRegressionForm]), 0L, 4L));
  // Unknown forms fall back to 2 instead of failing: 7 is clamped to 4 and then becomes 2, 0
  // becomes 2, and 3 stays 3.
  if (cfg.regressionForm < 1 || cfg.regressionForm > 3) cfg.regressionForm = 2;
  // The tolerance stays below half a step. At 49 percent of a 600 s step it is 294 s, so the
  // windows around two neighbouring steps cannot overlap.
  cfg.clockTolerancePercent = std::clamp(S[belvanne_slot::kTimeStepTolerance], 0.0f, 49.0f);
  cfg.segmentDays = std::clamp(S[belvanne_slot::kSegmentDays], 0.0f, 1.0e6f);
  // The period length of belvanne.txt actually used: 24 hours when none is given, at most a year.
  if (!(S[belvanne_slot::kPeriodHours] > 0)) S[belvanne_slot::kPeriodHours] = 24;
  // 8784 hours are 366 days of 24 hours. The slot itself is overwritten, so the caller reads back
  // the length used: 10000 comes back as 8784.
  if (S[belvanne_slot::kPeriodHours] > 8784) S[belvanne_slot::kPeriodHours] = 8784;
  cfg.periodHours = S[belvanne_slot::kPeriodHours];
  cfg.waspTabAdjustment = std::lround(S[belvanne_slot::kWaspTabAdjustment]) == 1;
  S[belvanne_slot::kAveragingHoursUsed] = cfg.averagingHours;
  // Both capacity checks must precede the copying of the sector limits and the filling of the bin
  // limits below, which trust these counts. Zero and negative counts pass here and are stopped by
  // the next test.
  if (cfg.binCount > std::min<int32_t>(a.binCapacity, kMaxBins)) return kCorrTooManyBins;
  if (cfg.sectorCount > std::min<int32_t>(a.sectorCapacity, kMaxSectors)) return kCorrTooManySectors;
  if (cfg.binCount < 1 || !(cfg.binWidth > 0) || cfg.sectorCount < 1) {
    log += "The settings ask for no speed bin, no bin width or no direction sector.\n";
    return kCorrBadIni;
  }
  // n sectors are bounded by n + 1 limits, so the caller's array must hold one value more than the
  // sector count.
  cfg.sectorLimits.assign(a.sectorLimits, a.sectorLimits + cfg.sectorCount + 1);

  WaspTab tab;
  if (cfg.waspTabAdjustment) {
    std::string fault;
    // Read before the series, so that an unusable request ends the run before the long work; the
    // text is needed again only after the pairs are known.
    if (!ReadWaspTabRequest(folder, tab, fault)) {
      log += fault + "\n";
      return kCorrWaspTabFile;
    }
  }

  CorrRun run;
  run.config = &cfg;
  // One limit more than there are bins: 40 bins of 0.5 give 41 limits from 0 to 20. Multiplying
  // instead of adding up the width keeps rounding errors from accumulating.
  for (int i = 0; i <= cfg.binCount; ++i) {
    run.binLimits.push_back(static_cast<float>(i) * cfg.binWidth);
    a.binLimits[i] = run.binLimits.back();
  }

  // The two series, as read.
  const SeriesReadResult rr = ReadSeriesFile(Resolve(folder, cfg.referenceFile), run.refInitial);
  if (rr.status != SeriesReadStatus::kOk) {
    log += "Reference series " + cfg.referenceFile + ": " + rr.detail + "\n";
    return SeriesCode(rr.status, true);
  }
  const SeriesReadResult tr = ReadSeriesFile(Resolve(folder, cfg.targetFile), run.targetInitial);
  if (tr.status != SeriesReadStatus::kOk) {
    log += "Target series " + cfg.targetFile + ": " + tr.detail + "\n";
    return SeriesCode(tr.status, false);
  }
  // Lines without any value between the time steps are left out as the Run leaves them out.
  DropEmptyOffStepRecords(run.refInitial, cfg.clockTolerancePercent);
  DropEmptyOffStepRecords(run.targetInitial, cfg.clockTolerancePercent);
  const CorrSeries& r0 = run.refInitial;
  const CorrSeries& t0 = run.targetInitial;
  // Needs at least one record in each series. The order is checked further down, so for an
  // unsorted series these slots show the first and last record as stored, not the earliest and
  // latest.
  WriteCorrTimeSlots(S, belvanne_slot::kRefStart, r0.time.front());
  WriteCorrTimeSlots(S, belvanne_slot::kRefEnd, r0.time.back());
  WriteCorrTimeSlots(S, belvanne_slot::kTargetStart, t0.time.front());
  WriteCorrTimeSlots(S, belvanne_slot::kTargetEnd, t0.time.back());
  S[belvanne_slot::kRefCount] = static_cast<float>(r0.size());
  S[belvanne_slot::kTargetCount] = static_cast<float>(t0.size());

  // Only the sorting is judged here. The test for records too close together has to wait for the
  // time step, because its tolerance is a percentage of that step.
  if (CheckOrder(r0.time, -1) == OrderFault::kUnsorted) return kCorrRefUnsorted;
  if (CheckOrder(t0.time, -1) == OrderFault::kUnsorted) return kCorrTargetUnsorted;
  run.refStepSeconds = MostCommonStep(r0.time);
  run.targetStepSeconds = MostCommonStep(t0.time);
  S[belvanne_slot::kRefStepMinutes] = static_cast<float>(run.refStepSeconds / 60.0);
  S[belvanne_slot::kTargetStepMinutes] = static_cast<float>(run.targetStepSeconds / 60.0);
  // Besides refusing a series without a usable step, this keeps zero out of the divisions by the
  // step further down.
  if (run.refStepSeconds <= 0) {
    log += "The reference series needs at least 2 records at different times.\n";
    return kCorrRefError;
  }
  if (run.targetStepSeconds <= 0) {
    log += "The target series needs at least 2 records at different times.\n";
    return kCorrTargetError;
  }
  // The allowed clock error in whole seconds, rounded down: 10 percent of a 600 s step is 60 s,
  // and of a 5 s step 0 s.
  const auto clock = [&](int32_t step) {
    return static_cast<int32_t>(std::floor(step * cfg.clockTolerancePercent / 100.0));
  };
  // Each series is measured against its own step, but both share one result code, so the code does
  // not tell which series failed.
  if (CheckSeriesOrder(r0, clock(run.refStepSeconds)) == OrderFault::kReplicate ||
      CheckSeriesOrder(t0, clock(run.targetStepSeconds)) == OrderFault::kReplicate) {
    log += "Records closer than the allowed clock error found.\n";
    return kCorrReplicates;
  }

  // The common time step.
  if (cfg.averagingHours > 0) {
    // The block must be a whole multiple of both steps. With steps of 600 s and 900 s, 1 hour
    // (3600 s) works, while 0.25 hour (900 s) is refused because 600 does not divide it. The cap
    // of 1.0e5 hours keeps the seconds within int32_t.
    const int64_t block = std::llround(std::min(cfg.averagingHours, 1.0e5f) * 3600.0);
    if (block % run.refStepSeconds != 0 || block % run.targetStepSeconds != 0) return kCorrTimeStepProblem;
    run.commonStepSeconds = static_cast<int32_t>(block);
    run.ref = AverageSeries(r0, run.commonStepSeconds, run.refStepSeconds);
    run.target = AverageSeries(t0, run.commonStepSeconds, run.targetStepSeconds);
    // The counts of the run are of the averaged blocks it correlates.
    S[belvanne_slot::kRefCount] = static_cast<float>(run.ref.size());
    S[belvanne_slot::kTargetCount] = static_cast<float>(run.target.size());
  } else {
    // Nothing is resampled without averaging, so the steps must already agree. The working series
    // are copies; the series as read remain available in refInitial and targetInitial.
    if (run.refStepSeconds != run.targetStepSeconds) return kCorrStepsDiffer;
    run.commonStepSeconds = run.refStepSeconds;
    run.ref = r0;
    run.target = t0;
  }
  // The reference must be the longer series, counted at the common step.
  if (run.ref.size() < run.target.size()) return kCorrRefShorter;
  S[belvanne_slot::kCommonStepMinutes] = static_cast<float>(run.commonStepSeconds / 60.0);
  // The flags are negative: 1 means that at least one of the two series lacks the column, judged
  // on the series as read.
  S[belvanne_slot::kNoSdv] = r0.hasSdv && t0.hasSdv ? 0.0f : 1.0f;
  S[belvanne_slot::kNoGust] = r0.hasGust && t0.hasGust ? 0.0f : 1.0f;

  // The overlap is taken from the recorded times, before any time shift is applied. A single
  // shared instant is enough to pass.
  const int64_t overlapStart = std::max(r0.time.front(), t0.time.front());
  const int64_t overlapEnd = std::min(r0.time.back(), t0.time.back());
  if (overlapEnd < overlapStart) return kCorrNoCommonInterval;
  const int64_t segmentSeconds = std::llround(cfg.segmentDays * 86400.0);
  if (segmentSeconds > overlapEnd - overlapStart) {
    log += "The segment of " + std::to_string(cfg.segmentDays) + " days is longer than the common interval.\n";
    return kCorrSegmentTooLarge;
  }

  const int32_t tolerance = clock(run.commonStepSeconds);
  // The search range is turned from hours into whole common steps, at most 1000: a value of 2 with
  // a 600 s step gives 12 steps. Zero or less gives a range of 0.
  const int maxLag = cfg.iniValue > 0
                         ? static_cast<int>(std::clamp<double>(std::floor(cfg.iniValue * 3600.0 / run.commonStepSeconds), 0, 1000))
                         : 0;
  run.shiftSeconds = FindTimeShift(run.ref, run.target, run.commonStepSeconds, maxLag, tolerance, segmentSeconds);
  S[belvanne_slot::kTimeShiftMinutes] = static_cast<float>(run.shiftSeconds / 60.0);
  // Pairs hold indexes into run.ref and run.target, not copies, so neither series may be reordered
  // or shortened from here on. The pairing depends on the shift found just above.
  run.pairs = MatchRecords(run.ref, run.target, run.shiftSeconds, tolerance);
  const bool anySpeedPair = std::any_of(run.pairs.begin(), run.pairs.end(), [&](const CorrPair& p) {
    return Valid(run.ref.speed[p.ref]) && Valid(run.target.speed[p.target]);
  });
  // Matching times alone are not enough: at least one pair must have a valid speed on both sides.
  if (!anySpeedPair) return kCorrNoConcurrentData;

  FindMainSectors(run);
  S[belvanne_slot::kRefMainSector] = static_cast<float>(run.refMainSector);
  S[belvanne_slot::kTargetMainSector] = static_cast<float>(run.targetMainSector);
  // The tables go straight into the caller's arrays, so the null `resultsBySector` that
  // ClearOutputs allows is passed on here as well.
  ComputeCorrelationTables(run, CorrArrays{a.results, a.resultsBySector, a.quarterFlags, a.sectorValues1, a.sectorValues2}, S);
  PredictTarget(run);
  WritePredictionErrors(run, S);
  run.periods = ComputeDailyPeriods(run, maxLag, tolerance);

  if (cfg.waspTabAdjustment) {
    double all = 0, allN = 0, common = 0, commonN = 0;
    for (float u : run.ref.speed)
      if (Valid(u)) all += u, allN += 1;
    for (const CorrPair& p : run.pairs)
      if (Valid(run.ref.speed[p.ref]) && Valid(run.target.speed[p.target])) common += run.ref.speed[p.ref], commonN += 1;
    // The factor is the mean reference speed of the whole series divided by its mean over the
    // pairs with both speeds valid. Means of 7.0 and 6.5 give about 1.077. Without a positive sum
    // it stays 1.
    const double factor = common > 0 && allN > 0 ? (all / allN) / (common / commonN) : 1.0;
    const std::string adjusted = AdjustWaspTab(tab.text, factor);
    if (adjusted.empty()) {
      // This does not fail the run, which can still end with kCorrOk; the logged text alone makes
      // belvanne write the fault file.
      log += "The TAB file " + tab.source.string() + " has no speed factor on its third line; not adjusted.\n";
    } else {
      // The result goes to the working folder under the source's base name plus the suffix, even
      // when the source lies in another folder.
      if (!velantis::files::WriteFileNoFollow(folder / (tab.source.stem().string() + exchange_file::kAdjustedTabSuffix), adjusted)) log += "The adjusted TAB file could not be written.\n";
    }
  }

  // The result files come after all calculations, so none of them is written by a run that
  // returned an error code earlier.
  WriteSpeedUpFile(folder / exchange_file::kSpeedUp, run);
  WriteSyncUdirFile(folder / exchange_file::kConcurrentSpeedDirection, run);
  WriteInitialSeriesFile(folder / exchange_file::kInitialSeries, run);
  WriteCommonSeriesFile(folder / exchange_file::kCommonSeries, run);
  WriteConcurrentSeriesFile(folder / exchange_file::kConcurrentSeries, run);
  WriteDirectionDistributionFile(folder / exchange_file::kDirectionDistribution, run);
  WriteSpeedDistributionFile(folder / exchange_file::kSpeedDistribution, run);
  WriteDailyCorrelationFile(folder / exchange_file::kDailyCorrelation, run);
  if (cfg.HasOutputFile1()) WriteConcurrentTargetText(Resolve(folder, cfg.outputFile1), run);
  // The predicted series is written in both forms or not at all: the exchange file under its fixed
  // name and the text under the configured one.
  if (cfg.HasOutputFile2()) {
    WritePredictedSeriesFile(folder / exchange_file::kPredictedSeries, run);
    WritePredictedTargetText(Resolve(folder, cfg.outputFile2), run);
  }
  return kCorrOk;
}

}  // namespace

}  // namespace velantis::engine::correlation

// The C entry point: it clears the outputs, runs Correlate, and turns its outcome and standard
// exceptions into a result code, since an exception must not leave through a C interface. The
// arrays stay the caller's; both capacities and LibraryResult must be valid pointers.
extern "C" VELANTIS2_API void belvanne(float* CorrResults, float* CorrResultsBySector, const float* CorrSectorLimits,
                                       float* CorrBinLimits, int32_t* CorrQuarterFlags, const int32_t* SectorCapacity,
                                       const int32_t* BinCapacity, float* Settings, float* CorrSectorValues1,
                                       float* CorrSectorValues2, int32_t* LibraryResult) {
  using namespace velantis::engine::correlation;
  const auto started = std::chrono::steady_clock::now();
  const Arguments a{CorrResults, CorrResultsBySector, CorrSectorLimits, CorrBinLimits, CorrQuarterFlags,
                    *SectorCapacity, *BinCapacity, Settings, CorrSectorValues1, CorrSectorValues2};
  std::string log;
  int32_t code = kCorrOk;
  try {
    ClearOutputs(a);
    code = Correlate(a, log);
  } catch (const std::bad_alloc&) {
    // This handler has to stand before the general one, because std::bad_alloc is itself a
    // std::exception and would otherwise lose its own code.
    log += "Not enough memory.\n";
    code = kCorrNoMemory;
  } catch (const std::exception& e) {
    // A result file that cannot be written: the run has no result.
    log += std::string(e.what()) + "\n";
    // This code therefore also covers exceptions that have nothing to do with the settings file;
    // the logged message tells them apart.
    code = kCorrBadIni;
  }
  Settings[velantis::belvanne_slot::kRunSeconds] = std::chrono::duration<float>(std::chrono::steady_clock::now() - started).count();
  // e.txt: what went wrong, for the user and the developer (removed by the clean-up).
  const std::filesystem::path errors = velantis::engine::WorkingFolder() / velantis::exchange_file::kCorrelationFault;
  std::error_code ignored;
  // Both conditions are needed: a successful run may have logged a remark, and some failures
  // return a code without any text. Removing through an error code keeps an absent file from
  // raising an exception.
  if (log.empty() && code == kCorrOk) {
    std::filesystem::remove(errors, ignored);
  } else {
    // A failure to write this file is ignored; the caller still receives the code through
    // LibraryResult.
    velantis::files::WriteFileNoFollow(errors, log + "Result code " + std::to_string(code) + "\r\n");
  }
  *LibraryResult = code;
}
