#pragma once

// The correlation pictures of one Calculate Correlations run: the concurrent-data scatters, the
// reference and target time series, the speed and turbulence ratios by direction (with their
// tables on the Belvanne sheet), the daily correlation (picture and table), and the direction
// and wind-speed distributions. Every picture is a PNG file of the working folder.

#include <array>
#include <string>
#include <vector>

#include "correlation/corr_graph_support.h"

namespace velantis {

using CorrSectorNames = std::array<std::string, kCorrMaxSectors>;

// All steps in order. Reads sync-udir.bin, ref-inc.bin, sync.bin, belvanne.txt, pdir.bin and
// pu.bin of the working folder; deletes sync-udir.bin, pdir.bin and pu.bin when erasing. A
// missing or short file, or an engine function that is missing, throws std::runtime_error
// naming it; the pictures written before stay. With `failures`, a family of pictures that fails
// ends alone: "name: reason" is added to it and the next family is drawn.
void DrawCorrelationGraphs(Worksheet& belvanne, const CorrelationRun& run, const EngineFunctions& engine,
                           const CorrSectorNames& english_names, const CorrSectorNames& greek_names,
                           std::vector<std::string>* failures = nullptr);

// The call of Calculate Correlations: opens the engine library of the run's library folder
// (rtwo, dir_binning and timeunpack are required) and draws with the run's sector names; what
// fails is added to `failures` (the tables of the run stay whatever the pictures do).
void DrawCorrelationGraphsOfRun(Worksheet& belvanne, const CorrelationRun& run, std::vector<std::string>& failures);

// ---- the steps (each on the context of one call) ----
void DrawConcurrentScatterPictures(CorrGraphContext& c, const CorrSectorNames& english_names,
                                   const CorrSectorNames& greek_names);
void DrawReferenceTargetTimeSeries(CorrGraphContext& c);
void DrawDirectionRatios(CorrGraphContext& c);
void DrawDailyCorrelation(CorrGraphContext& c);
void DrawDirectionDistributions(CorrGraphContext& c);
void DrawSpeedDistributions(CorrGraphContext& c);

// ---- texts and values the steps compute, open for the tests ----
// "y = 2.000x - 0.500": slope a, intercept b.
std::string EquationText(double slope, double intercept, const std::string& decimal_separator);

enum class ScatterKind { Speed, Direction };
// One concurrent-data picture from the next block of the open sync-udir.bin (sector 0: all
// data); `developer_row` is the next row of the developer-mode texts.
void DrawConcurrentScatterPicture(CorrGraphContext& c, exchange::BinaryReader& file, ScatterKind kind, int sector,
                                  const CorrSectorNames& english_names, const CorrSectorNames& greek_names,
                                  int& developer_row);
// The subtitle of a concurrent-data picture; sector 0 for the all-data pictures.
std::string ConcurrentSubtitle(const CorrelationRun& run, ScatterKind kind, int count, int sector,
                               const CorrSectorNames& english_names, const CorrSectorNames& greek_names);

// The x range of both time-series pictures (host date serials).
void TimeSeriesRange(const CorrPeriod& period, double& minimum, double& maximum);

// The radius grid steps of a ratio picture by its range.
void RatioRadiusSteps(bool ti_ratio, double range, double& major, double& minor);

// One period of belvanne.txt.
struct DailyPeriod {
  float RefSpeed = 0;
  float RefDirection = 0;
  float TargetSpeed = 0;
  float TargetDirection = 0;
  float TimeShift = 0;
  float CorrCoeff = 0;
  double Time = 0;  // date-time 3
};
// The periods after the header line; empty without the file or with its header only.
std::vector<DailyPeriod> ReadDailyPeriods(const std::filesystem::path& file);
// "day", "3day", "week", "month", else the number text of hours / 24 and "days".
std::string DailyPeriodWord(float period_hours);

}  // namespace velantis
