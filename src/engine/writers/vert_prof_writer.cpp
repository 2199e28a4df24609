/*
 * Builds the text lines of mean speed and mean direction per height for each sector and speed bin.
 * Gather goes through the records once per quantity and sums them into a ProfileGrid;
 * VertProfLines turns the sums into means while it formats them. The instrument summary is built
 * once and placed before both blocks, and one lambda prints both blocks, so their layouts stay
 * equal. The sector shares rest on a separate count of the binned records.
 */
#include "writers/vert_prof_writer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "writers/sheet_data.h"
#include "writers/text_output.h"

namespace velantis::engine::writers {

namespace {

constexpr int kProfileField = 8;

// Per sector and bin: records and the sums per level.
struct ProfileGrid {
  int sectors = 0;
  // This is the stride of a and b, so an index must use the grid's own value; the direction grid
  // can have fewer levels than the speed grid.
  int levels = 0;
  std::vector<long long> count;  // [(s-1) * 26 + (b-1)]
  std::vector<double> a;         // [cell * levels + (h-1)]: sum of speeds, or of sines
  std::vector<double> b;         // sum of cosines (directions only)
  // Sector and bin count from 1: with 26 bins, sector 2 and bin 3 give 26 + 2 = 28. Nothing is
  // checked here, so the caller must pass numbers in range.
  size_t Cell(int s, int bin) const { return static_cast<size_t>(s - 1) * kSpeedBins + static_cast<size_t>(bin - 1); }
};

double ProfileVectorMean(double sines, double cosines) {
  // Directions are averaged as vectors: for 350 and 10 the sines cancel and the cosines add up,
  // which gives north, where a plain mean would give 180. atan2 returns -180..180, so -90 becomes
  // 270 below.
  double deg = std::atan2(sines, cosines) * 180.0 / std::numbers::pi;
  if (deg < 0) deg += 360.0;
  return deg;
}

ProfileGrid Gather(const RunData& run, int quantity, int levels) {
  const RunConfig& config = *run.config;
  const RunDerived& d = *run.derived;
  ProfileGrid g;
  g.sectors = run.sectors->count;
  g.levels = levels;
  const size_t cells = static_cast<size_t>(g.sectors) * kSpeedBins;
  g.count.assign(cells, 0);
  g.a.assign(cells * static_cast<size_t>(levels), 0.0);
  g.b.assign(cells * static_cast<size_t>(levels), 0.0);
  std::vector<const float*> series;
  for (int h = 1; h <= levels; ++h) series.push_back(run.store->Series(config.position[quantity], h));
  for (size_t r = 0; r < run.store->size(); ++r) {
    // This test must come before the cell is worked out, as the sector and bin of the record index
    // the grid.
    if (!IsBinned(d, r)) continue;
    bool all = true;
    // One missing level drops the record for all levels. The heights of a cell are thus compared
    // over the same records, and one count per cell is enough.
    for (const float* s : series) all = all && IsValid(s[r]);
    if (!all) continue;
    const size_t cell = g.Cell(d.sector[r], d.bin[r]);
    ++g.count[cell];
    for (int h = 0; h < levels; ++h) {
      const double v = series[static_cast<size_t>(h)][r];
      const size_t i = cell * static_cast<size_t>(levels) + static_cast<size_t>(h);
      if (quantity == kDirection) {
        // Directions are kept as sums of sines and cosines, from which ProfileVectorMean later
        // gets the mean; b stays 0 for speeds.
        g.a[i] += std::sin(v * std::numbers::pi / 180.0);
        g.b[i] += std::cos(v * std::numbers::pi / 180.0);
      } else {
        g.a[i] += v;
      }
    }
  }
  return g;
}

}  // namespace

bool HasVerticalProfileFile(const RunData& run) {
  return run.config->Instruments(kSpeed) >= 2 && run.config->Present(kDirection);
}

std::vector<std::string> VertProfLines(const RunData& run) {
  const RunConfig& config = *run.config;
  const RunDerived& d = *run.derived;
  const SectorTable& sectors = *run.sectors;
  const int levels = config.Instruments(kSpeed);
  const int vanes = config.Instruments(kDirection);
  const int n = sectors.count;
  const auto& edges = run.summary->binEdges;
  auto height = [&](int h) {
    // A level beyond the list of heights is printed with height 0.
    return h <= static_cast<int>(config.heights.size()) ? config.heights[static_cast<size_t>(h - 1)] : 0.0f;
  };

  const ProfileGrid speeds = Gather(run, kSpeed, levels);
  // Vanes beyond the number of anemometers are left out: 2 anemometers and 3 vanes give 2 levels,
  // 3 and 2 also give 2.
  const int directionLevels = std::min(vanes, levels);
  const ProfileGrid directions = Gather(run, kDirection, directionLevels);

  // One element more than sectors, so that the sector number is the index without an offset.
  std::vector<long long> perSector(static_cast<size_t>(n) + 1, 0);
  long long binned = 0;
  // These counts include binned records that Gather drops for a missing level, so a sector's share
  // need not agree with its count line.
  for (size_t r = 0; r < run.store->size(); ++r)
    if (IsBinned(d, r)) ++perSector[d.sector[r]], ++binned;

  // Overview of each instrument: overall mean and valid records (2L + 9 lines), the same before
  // both blocks.
  std::vector<std::string> instruments;
  {
    std::vector<std::string>& lines = instruments;
    lines.push_back("Instruments of the profiles");
    lines.push_back("  level  height    mean   records");
    for (int h = 1; h <= levels; ++h) {
      // These statistics take each valid value of this one instrument, binned or not, so the mean
      // can differ from what the profiles suggest.
      RunningStats st;
      const float* s = run.store->Series(config.position[kSpeed], h);
      for (size_t r = 0; r < run.store->size(); ++r)
        if (IsValid(s[r])) st.Add(s[r]);
      lines.push_back("U" + FixedInteger(h, 6) + FixedNumber(height(h), kProfileField, 2) + FixedNumber(st.Mean(), kProfileField, 3) +
                      FixedInteger(static_cast<long long>(st.weight), 10));
    }
    for (int h = 1; h <= levels; ++h) {
      // A level without a vane still gets a line, which keeps the number of summary lines the same
      // for a given number of levels.
      if (h > vanes) {
        lines.push_back("D" + FixedInteger(h, 6) + "   (no vane)");
        continue;
      }
      RunningStats st;
      double sines = 0, cosines = 0;
      const float* s = run.store->Series(config.position[kDirection], h);
      for (size_t r = 0; r < run.store->size(); ++r)
        if (IsValid(s[r])) {
          st.Add(s[r]);
          sines += std::sin(s[r] * std::numbers::pi / 180.0);
          cosines += std::cos(s[r] * std::numbers::pi / 180.0);
        }
      // Only the record count comes from st; its arithmetic mean would be wrong across north, so
      // the mean is taken from the two sums. Without valid records 0 is printed.
      lines.push_back("D" + FixedInteger(h, 6) + FixedNumber(height(h), kProfileField, 2) +
                      FixedNumber(st.weight > 0 ? ProfileVectorMean(sines, cosines) : 0.0, kProfileField, 2) +
                      FixedInteger(static_cast<long long>(st.weight), 10));
    }
    lines.push_back("");
    lines.push_back("Binned records: " + std::to_string(binned));
    lines.push_back("Speed bins of" + FixedNumber(edges[2] - edges[1], kProfileField, 3) + " m/s from" +
                    FixedNumber(edges[1], kProfileField, 3) + " m/s");
    lines.push_back("");
  }
  auto overview = [&](std::vector<std::string>& lines, const std::string& next) {
    lines.insert(lines.end(), instruments.begin(), instruments.end());
    lines.push_back(next);
    lines.push_back("Per sector: sector line (share of the binned records), count line, one line per height");
    std::string heading = "  height";
    // The label is 7 characters long, such as "  bin 1", and is padded to the field width so that
    // it stands over its column.
    for (int b = 1; b <= kSpeedBins; ++b) heading += FixedText("  bin" + FixedInteger(b, 2), kProfileField);
    lines.push_back(heading);
  };

  auto block = [&](std::vector<std::string>& lines, const ProfileGrid& g, bool direction) {
    for (int s = 1; s <= n; ++s) {
      // Without binned records the share is 0 instead of a division by zero.
      const double share = binned > 0 ? static_cast<double>(perSector[static_cast<size_t>(s)]) / binned : 0.0;
      // The name is cut or padded so that this part has 19 characters, and the share then fills
      // the next 12 whatever the length of the name.
      lines.push_back(FixedText("Sector" + FixedInteger(s, 3) + " " + sectors.namesEnglish[static_cast<size_t>(s - 1)], 19) +
                      FixedNumber(share, 12, 6));
      std::string counts = FixedText("  count", kProfileField);
      for (int b = 1; b <= kSpeedBins; ++b) counts += FixedInteger(g.count[g.Cell(s, b)], kProfileField);
      lines.push_back(counts);
      for (int h = 1; h <= levels; ++h) {
        std::string line = FixedNumber(height(h), kProfileField, 2);
        for (int b = 1; b <= kSpeedBins; ++b) {
          const size_t cell = g.Cell(s, b);
          double value = 0;
          // The level test must guard the index: in a grid of two levels, h = 3 would read level 1
          // of the next cell. Levels without a vane and empty cells print 0, which in the
          // direction block looks the same as north; for empty cells the count line tells them
          // apart.
          if (h <= g.levels && g.count[cell] > 0) {
            const size_t i = cell * static_cast<size_t>(g.levels) + static_cast<size_t>(h - 1);
            value = direction ? ProfileVectorMean(g.a[i], g.b[i]) : g.a[i] / static_cast<double>(g.count[cell]);
          }
          line += FixedNumber(value, kProfileField, direction ? 2 : 3);
        }
        lines.push_back(line);
      }
    }
  };

  std::vector<std::string> lines;
  lines.push_back("Average vertical profiles per direction sector and wind-speed bin");
  lines.push_back("Bins of the reference anemometer's speed, sectors of the reference vane's direction");
  // Four fields of 8 characters: levels, sectors, bins and bin width, the numbers that give the
  // size of the blocks below.
  lines.push_back(FixedInteger(levels, kProfileField) + FixedInteger(n, kProfileField) + FixedInteger(kSpeedBins, kProfileField) +
                  FixedNumber(edges[2] - edges[1], kProfileField, 3));
  overview(lines, "Mean wind speed (m/s) per height");
  block(lines, speeds, false);
  overview(lines, "Mean wind direction (deg) per height");
  // The block still prints one line per anemometer height, with zeros for levels that the
  // direction grid does not have.
  block(lines, directions, true);
  return lines;
}

}  // namespace velantis::engine::writers
