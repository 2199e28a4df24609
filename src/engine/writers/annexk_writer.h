// AnnexK.txt: the in-situ comparison of every control anemometer with the reference (primary)
// anemometer, in the manner of IEC 61400-12-1 Annex K.
//
// The comparison takes the records whose reference direction lies in the comparison's direction
// range and whose reference speed lies in the speed range kComparisonMinSpeedBin..kComparisonMaxSpeedBin, binned by
// the reference speed at the run's bin width. Over an evaluation period (the first
// kComparisonDays days of the data) each control anemometer gets per-bin means and a least-squares
// line Uref = Slope * Uctrl + Offset fitted to the individual records; over an application period
// (the last kComparisonDays days) the line corrects the control anemometer and the per-bin
// deviations of the corrected control speed from the reference speed are reported.
//
// Layout (fixed 10-character columns, CR LF lines):
//   header       1-10 direction from, 11-20 direction to, 21-30 / 31-40 speed-axis min / max
//   " dd/mm/yyyy hh:nn"  evaluation start, then end
//   1-10 evaluation record count
//   per control anemometer (ascending number, the reference skipped):
//     bin lines  1-10 bin row, 11-20 Ufrom, 21-30 Uto, 31-40 count, 41-50 Uctrl_ave, 51-60 Uref_ave
//     a blank line, the fit line 1-10 anemometer, 11-20 slope, 21-30 offset, 31-40 R2
//   " dd/mm/yyyy hh:nn"  application start, then end
//   1-10 application record count
//   per control anemometer:
//     bin lines  1-10 bin row, 11-20 Ufrom, 21-30 Uto, 31-40 count, 41-50 dUave, 51-60 dUsdv,
//                61-70 SqrtSumUncert
//     a blank line, a non-blank closing line
#pragma once

#include <string>
#include <vector>

#include "dataset.h"
#include "engine_export.h"

namespace velantis::engine::writers {

struct AnnexKBinRow {
  double from = 0;
  double to = 0;
  long long count = 0;
  double a = 0;  // evaluation: mean control speed; application: mean deviation
  double b = 0;  // evaluation: mean reference speed; application: SD of the deviations
  double c = 0;  // application: SqrtSumUncert
};

struct AnnexKAnemometer {
  int number = 0;  // 1-based anemometer number
  std::vector<AnnexKBinRow> evaluation;
  double slope = 0;
  double offset = 0;
  double r2 = 0;
  bool fitted = false;
  std::vector<AnnexKBinRow> application;
};

struct AnnexKComparison {
  double directionFrom = 0;
  double directionTo = 360;
  double speedMin = 4;
  double speedMax = 12;
  int32_t evaluationStart = 0;  // packed times
  int32_t evaluationEnd = 0;
  long long evaluationCount = 0;
  int32_t applicationStart = 0;
  int32_t applicationEnd = 0;
  long long applicationCount = 0;
  std::vector<AnnexKAnemometer> controls;
};

// True when the run has wind speed from at least two anemometers (the file is written).
VELANTIS_ENGINE_INTERNAL bool HasAnnexKComparison(const RunData& run);

VELANTIS_ENGINE_INTERNAL AnnexKComparison ComputeAnnexKComparison(const RunData& run);

VELANTIS_ENGINE_INTERNAL std::vector<std::string> AnnexKLines(const AnnexKComparison& comparison);

}  // namespace velantis::engine::writers
