// What the result-file writers share: speed bins, the month walk of the data period, running
// statistics, the wind energy of a record and a Weibull fit of a binned distribution.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "dataset.h"
#include "engine_export.h"

namespace velantis::engine::writers {

constexpr int kMonths = 12;

// Mean, population standard deviation, minimum and maximum of weighted values.
struct VELANTIS_ENGINE_INTERNAL RunningStats {
  double weight = 0;
  double sum = 0;
  double sumSquares = 0;
  double min = std::numeric_limits<double>::infinity();
  double max = -std::numeric_limits<double>::infinity();

  void Add(double value, double w = 1.0);
  double Mean() const { return weight > 0 ? sum / weight : 0.0; }
  double Sd() const;
  double Min() const { return weight > 0 ? min : 0.0; }
  double Max() const { return weight > 0 ? max : 0.0; }
};

// Speed bin 1..26 of a speed by the edges of the run, lower edge included (edge 27 = 99 closes
// bin 26, as in the engine's own binning); 0 for a missing speed or one outside the edges.
VELANTIS_ENGINE_INTERNAL int SpeedBinOf(const RunSummary& summary, float speed);

// Centre of bin b; bin 26 is taken one bin width above its lower edge's half.
VELANTIS_ENGINE_INTERNAL double SpeedBinCentre(const RunSummary& summary, int b);

// Calendar month of the data period with its valid-speed records and the records that the
// whole calendar month holds at the run's time step.
struct PeriodMonth {
  int year = 0;
  int month = 0;
  double records = 0;
  double expected = 0;
  double Completeness() const { return expected > 0 ? records / expected : 0.0; }
};

// Every calendar month from the month of the first record to the month of the last one.
VELANTIS_ENGINE_INTERNAL std::vector<PeriodMonth> WalkPeriodMonths(const RunData& run);

// Completeness (fraction) of each calendar month over the years of the period ([1..12]) and of
// the whole period ([0]).
VELANTIS_ENGINE_INTERNAL std::array<double, kMonths + 1> CalendarMonthCompleteness(const std::vector<PeriodMonth>& walk);

// Calendar months whose completeness reaches kMinMonthlyCompleteness percent, the months of the
// 12-month average ([1..12]).
VELANTIS_ENGINE_INTERNAL std::array<bool, kMonths + 1> MonthsOfTwelveMonthAverage(const RunData& run,
                                                          const std::vector<PeriodMonth>& walk);

// Maximum-likelihood Weibull fit of a binned distribution: values are bin centres, weights
// their shares. No fit (k = 0) with fewer than two occupied bins.
VELANTIS_ENGINE_INTERNAL WeibullFit FitBinnedWeibull(const std::vector<double>& centres, const std::vector<double>& weights);

// True when the record counts in the bin-by-sector statistics: a speed bin and a sector.
inline bool IsBinned(const RunDerived& d, size_t r) { return d.bin[r] > 0 && d.sector[r] > 0; }

// Air density of a record, the standard 1.225 kg/m3 when the record has none.
inline double DensityOf(const RunDerived& d, size_t r) {
  return r < d.airDensity.size() && IsValid(d.airDensity[r]) && d.airDensity[r] > 0 ? d.airDensity[r] : 1.225;
}

// Wind power density of a record, W/m2 (0.5 rho U^3).
inline double WindPowerOf(const RunDerived& d, size_t r) {
  const double u = d.speed[r];
  return 0.5 * DensityOf(d, r) * u * u * u;
}

}  // namespace velantis::engine::writers
