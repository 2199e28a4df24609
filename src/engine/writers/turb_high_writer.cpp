/*
 * Builds text lines with turbulence statistics per anemometer, over all directions and per sector.
 * For each anemometer TurbHighLines goes through the whole store once and adds each accepted value
 * to the overall statistics and, where the sector is known, to those of the sector. TurbulenceLine
 * then formats each set in fixed columns. The condition in HasTurbulencePerHeight is not tested
 * again by TurbHighLines.
 */
#include "writers/turb_high_writer.h"

#include <cmath>

#include "writers/sheet_data.h"
#include "writers/text_output.h"
#include "velantis2_slots.h"

namespace velantis::engine::writers {

namespace {

std::string TurbulenceLine(int sector, const RunningStats& stats) {
  // The widths 3 + 9 + 4 x 8 make 44 characters; a changed width shifts the columns after it,
  // which are read by position.
  return FixedInteger(sector, 3) + FixedInteger(std::llround(stats.weight), 9) + FixedNumber(stats.Mean(), 8, 2) +
         FixedNumber(stats.Sd(), 8, 2) + FixedNumber(stats.Min(), 8, 2) + FixedNumber(stats.Max(), 8, 2);
}

}  // namespace

bool HasTurbulencePerHeight(const RunData& run) {
  return run.config->Instruments(kSpeed) >= 2 && run.config->Present(kSpeedSdv);
}

std::vector<std::string> TurbHighLines(const RunData& run) {
  const RunConfig& config = *run.config;
  const RecordStore& store = *run.store;
  const RunDerived& d = *run.derived;
  const int n = run.sectors->count;
  const double low = run.settings[vesk_slot::kTiBandLow];
  const double high = run.settings[vesk_slot::kTiBandHigh];
  const int anemometers = config.Instruments(kSpeed);
  const int sdvInstruments = config.Instruments(kSpeedSdv);

  std::vector<std::string> lines;
  lines.reserve(static_cast<size_t>(anemometers) * static_cast<size_t>(n + 2));
  for (int i = 1; i <= anemometers; ++i) {
    RunningStats all;
    std::vector<RunningStats> bySector(static_cast<size_t>(n));
    // An anemometer without an SDV instrument of its own skips the records but still gets its
    // lines, with count 0, so each block keeps n + 2 lines.
    if (i <= sdvInstruments) {
      const float* u = store.Series(config.position[kSpeed], i);
      const float* sdv = store.Series(config.position[kSpeedSdv], i);
      for (size_t r = 0; r < store.size(); ++r) {
        // The test for u above 0 is needed besides the band, as a lower limit of 0 would let calm
        // records reach the division.
        if (!IsValid(u[r]) || !IsValid(sdv[r]) || u[r] <= 0 || u[r] < low || u[r] > high) continue;
        const double percent = 100.0 * sdv[r] / u[r];
        all.Add(percent);
        const int s = r < d.sector.size() ? d.sector[r] : 0;
        // A record without a sector counts in the line for all directions only, so the sector
        // counts can add up to less than that line.
        if (s >= 1 && s <= n) bySector[static_cast<size_t>(s - 1)].Add(percent);
      }
    }
    const double height = i <= static_cast<int>(config.heights.size()) ? config.heights[static_cast<size_t>(i - 1)] : 0.0;
    lines.push_back("Anemometer " + std::to_string(i) + " at " + PlainNumber(height, 2) + " m: TI % between " +
                    PlainNumber(low, 2) + " and " + PlainNumber(high, 2) + " m/s");
    lines.push_back(TurbulenceLine(0, all));
    for (int s = 1; s <= n; ++s) lines.push_back(TurbulenceLine(s, bySector[static_cast<size_t>(s - 1)]));
  }
  return lines;
}

}  // namespace velantis::engine::writers
