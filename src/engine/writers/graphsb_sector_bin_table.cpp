/*
 * Makes one pass over the records to gather statistics per instrument, speed bin and direction
 * sector, then prints them as a fixed-width text table. The printing loops use the same cell
 * formula as the gathering loop, so a change to the index order has to be made in both.
 */
#include "writers/graphsb_sector_bin_table.h"

#include "writers/sheet_data.h"
#include "writers/text_output.h"

namespace velantis::engine::writers {

namespace {

constexpr int kSectorBinField = 8;

}  // namespace

std::vector<std::string> SectorBinTableLines(const RunData& run, int quantity, const std::string& title) {
  const RunConfig& config = *run.config;
  const RecordStore& store = *run.store;
  const RunDerived& derived = *run.derived;
  const SectorTable& sectors = *run.sectors;
  const int n = sectors.count;
  const int instruments = config.Instruments(quantity);
  const size_t records = store.size();

  // stats[(k - 1) * 26 * n + (i - 1) * n + (s - 1)]
  std::vector<RunningStats> stats(static_cast<size_t>(instruments) * kSpeedBins * static_cast<size_t>(n));
  size_t binned = 0;
  for (size_t r = 0; r < records; ++r) {
    // The cell index subtracts an unsigned 1 from bin and sector, so a record lacking either has
    // to be left out first: a 0 would wrap round to a huge index.
    if (!IsBinned(derived, r)) continue;
    // Counted before the instruments' values are tested, so the total on the first line can be
    // larger than the sum of one instrument's counts.
    ++binned;
    for (int k = 1; k <= instruments; ++k) {
      const float v = store.Series(config.position[quantity], k)[r];
      if (!IsValid(v)) continue;
      // Sectors vary fastest, then bins, then instruments. With 12 sectors and 26 bins, instrument
      // 2, bin 3, sector 4 gives (1 * 26 + 2) * 12 + 3 = 339.
      const size_t cell = (static_cast<size_t>(k - 1) * kSpeedBins + (derived.bin[r] - 1u)) * static_cast<size_t>(n) +
                          (derived.sector[r] - 1u);
      stats[cell].Add(v);
    }
  }

  const auto& edges = run.summary->binEdges;
  std::vector<std::string> lines;
  // The width printed is that of bin 1 and stands for all bins; the edges are numbered from 1.
  lines.push_back(std::to_string(instruments) + ", " + std::to_string(n) + ", " + std::to_string(binned) + ", " +
                  std::to_string(kSpeedBins) + ", " + PlainNumber(edges[2] - edges[1], 3));
  lines.push_back(title);
  lines.push_back("Per instrument and wind-speed bin: count, mean, SD, minimum, maximum per direction sector");
  lines.push_back("Binned by the reference anemometer's speed and the reference vane's direction");
  std::string centres, names, rule;
  for (int s = 1; s <= n; ++s) {
    centres += FixedNumber(sectors.centres[static_cast<size_t>(s - 1)], kSectorBinField, 2);
    // Five blanks and a three-character name fill the 8 columns of a sector.
    names += std::string(kSectorBinField - 3, ' ') + FixedText(sectors.namesEnglish[static_cast<size_t>(s - 1)], 3);
    rule += std::string(kSectorBinField, '-');
  }
  lines.push_back(centres);
  lines.push_back(names);
  lines.push_back(rule);

  for (int k = 1; k <= instruments; ++k) {
    for (int i = 1; i <= kSpeedBins; ++i) {
      // The label takes 5 + 3 + 4 + 3 = 15 characters and is padded to 16. Bin i lies between
      // edges i and i + 1, so the last bin reads the edge numbered kSpeedBins + 1.
      lines.push_back(FixedText("Instr" + FixedInteger(k, 3) + " Bin" + FixedInteger(i, 3), 16) +
                      FixedNumber(edges[i], kSectorBinField, 2) + FixedNumber(edges[i + 1], kSectorBinField, 2));
      // Five lines grow side by side, so one pass over the sectors fills them all.
      std::string count, mean, sd, minimum, maximum;
      for (int s = 1; s <= n; ++s) {
        const RunningStats& st =
            stats[(static_cast<size_t>(k - 1) * kSpeedBins + static_cast<size_t>(i - 1)) * static_cast<size_t>(n) +
                  static_cast<size_t>(s - 1)];
        count += FixedInteger(static_cast<long long>(st.weight), kSectorBinField);
        mean += FixedNumber(st.Mean(), kSectorBinField, 3);
        sd += FixedNumber(st.Sd(), kSectorBinField, 3);
        minimum += FixedNumber(st.Min(), kSectorBinField, 3);
        maximum += FixedNumber(st.Max(), kSectorBinField, 3);
      }
      lines.push_back(count);
      lines.push_back(mean);
      lines.push_back(sd);
      lines.push_back(minimum);
      lines.push_back(maximum);
    }
  }
  return lines;
}

}  // namespace velantis::engine::writers
