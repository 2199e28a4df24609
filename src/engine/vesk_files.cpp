/*
 * Lays out two fixed-width tables as text in memory and hands each to WriteText in one piece. Both
 * only read RunData, so the bins, bin edges, Weibull fit and settings slots must be complete
 * before the call.
 */
#include "vesk_files.h"

#include <string>

#include "velantis2_files.h"
#include "velantis2_number_format.h"
#include "weibull.h"
#include "velantis2_slots.h"

namespace velantis::engine {

namespace {

bool WriteText(const std::filesystem::path& file, const std::string& text) {
  return velantis::files::WriteFileNoFollow(file, text);
}

}  // namespace

bool WriteWeibullBinFile(const std::filesystem::path& file, const RunData& run) {
  const RunDerived& d = *run.derived;
  const RunSummary& s = *run.summary;
  // Bins count from 1; element 0 stays unused.
  double count[kSpeedBins + 1] = {}, energy[kSpeedBins + 1] = {};
  double totalEnergy = 0;
  for (size_t r = 0; r < d.speed.size(); ++r) {
    const int b = d.bin[r];
    if (b < 1) continue;
    count[b] += 1;
    energy[b] += d.energyKwh[r];
    totalEnergy += d.energyKwh[r];
  }
  // Includes records skipped above for a bin below 1, so with 5 such records in 100 the cumulative
  // share ends at 0.95.
  const double n = static_cast<double>(d.speed.size());
  std::string text;
  double cumulative = 0;
  for (int b = 1; b <= kSpeedBins; ++b) {
    const double lo = s.binEdges[b];
    const double hi = s.binEdges[b + 1];
    // The last bin borrows the width of the first for its centre only: from 25 with width 1 it is
    // 25.5. Its Weibull share still runs to its own upper edge.
    const double width = b < kSpeedBins ? hi - lo : s.binEdges[2] - s.binEdges[1];
    const double centre = lo + width / 2;
    const double data = n > 0 ? count[b] / n : 0;
    const double weibull = WeibullCdf(hi, s.all) - WeibullCdf(lo, s.all);
    const double turbine = totalEnergy > 0 ? energy[b] / totalEnergy : 0;
    cumulative += data;
    using numbers::FormatFixed;
    using numbers::PadLeft;
    // Adding up the shares can overshoot 1 by rounding, hence the cap.
    text += PadLeft(std::to_string(b), 12) + PadLeft(FormatFixed(centre, 3), 12) + PadLeft(FormatFixed(count[b], 0), 12) +
            PadLeft(FormatFixed(data, 6), 12) + PadLeft(FormatFixed(weibull, 6), 12) + PadLeft(FormatFixed(turbine, 6), 12) +
            PadLeft(FormatFixed(std::min(1.0, cumulative), 6), 12) + "\r\n";
  }
  return WriteText(file, text);
}

bool WriteSectorTurbulenceFile(const std::filesystem::path& file, const RunData& run) {
  const int n = run.sectors->count;
  std::string text;
  for (int k = 1; k <= n; ++k) {
    text += numbers::PadLeft(std::to_string(k), 6) +
            numbers::PadLeft(numbers::FormatFixed(static_cast<double>(run.settings[vesk_slot::SectorTi(n, k)]), 3), 14) + "\r\n";
  }
  return WriteText(file, text);
}

}  // namespace velantis::engine
