/*
 * Reduces the record series and the values derived from them to the statistics arrays of
 * VeskArrays: by time, by sector and speed bin, by level and for the polar plots. ClearArrays has
 * to run first, because most fillers write only cells that received data and leave the rest as
 * they are. Most fillers gather values in Acc and write its five statistics per cell; the level
 * table holds Weibull fits instead, and the polar arrays hold shares, means and maxima. The time
 * and level fillers split their work into jobs that write separate cells, so they need no locking.
 */
#include "statistics_arrays.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "engine_tasks.h"
#include "weibull.h"

namespace velantis::engine {

namespace {

// Radians per degree: multiply to enter the trigonometric functions, divide to return to degrees.
constexpr double kDeg = std::numbers::pi / 180.0;

// Running sums from which Stat derives mean (1), standard deviation (2), minimum (3), maximum (4)
// and sum (5) without keeping the values. The infinite start values let the first value set both
// extremes; Stat returns 0 before they could show.
struct Acc {
  double n = 0, sum = 0, sumsq = 0, sumSin = 0, sumCos = 0;
  double min = INFINITY, max = -INFINITY;
  void Add(double v) {
    n += 1;
    sum += v;
    sumsq += v * v;
    min = std::min(min, v);
    max = std::max(max, v);
  }
  // The caller supplies sine and cosine so that one evaluation serves all the accumulators a
  // record goes into.
  void AddDirection(double v, double sinV, double cosV) {
    Add(v);
    sumSin += sinV;
    sumCos += cosV;
  }
  // Statistic k of the accumulated values.
  float Stat(int k, bool direction) const {
    if (n <= 0) return 0;
    switch (k) {
      case 1: {
        if (direction) {
          // Directions need the vector mean: 350 and 10 average to north, not 180. When the
          // vectors cancel, as for 90 and 270, there is no such mean and the plain average, 180,
          // is used.
          const double m = VectorMeanDirection(sumSin, sumCos);
          return std::isnan(m) ? static_cast<float>(sum / n) : static_cast<float>(m);
        }
        return static_cast<float>(sum / n);
      }
      case 2: {
        if (direction) {
          const double s = sumSin / n, c = sumCos / n;
          // One-pass estimate of the angular spread from the mean sine and cosine. Equal
          // directions give e = 0 and a spread of 0; fully cancelling ones give e = 1 and 90 *
          // 1.1547, about 103.9 degrees. The clamps keep rounding from leaving the domain of the
          // root and of asin.
          const double e = std::sqrt(std::max(0.0, 1 - (s * s + c * c)));
          return static_cast<float>(std::asin(std::min(1.0, e)) * (1 + 0.1547 * e * e * e) / kDeg);
        }
        const double mean = sum / n;
        return static_cast<float>(std::sqrt(std::max(0.0, sumsq / n - mean * mean)));
      }
      case 3: return static_cast<float>(min);
      case 4: return static_cast<float>(max);
      default: return static_cast<float>(sum);
    }
  }
};

// Skips a null array, so a caller may leave out arrays it does not want cleared. Zero bytes are
// the value 0 for the float and integer types used here.
template <typename T>
void Zero(T* p, size_t count) {
  if (p) std::memset(p, 0, count * sizeof(T));
}

// Quantity of each record slot (0 for the two derived slots).
std::vector<int> SlotQuantities(const RunConfig& c) {
  // Inverts config.position: if quantity 3 sits in slot 2, q[2] becomes 3. Slots count from 1,
  // hence the extra element, and no position may exceed quantityCount.
  std::vector<int> q(static_cast<size_t>(c.quantityCount) + 1, 0);
  for (int k = 1; k <= kMeasuredQuantities; ++k)
    if (c.position[k] > 0) q[static_cast<size_t>(c.position[k])] = k;
  return q;
}

// An empty accumulator writes nothing, so the cell reads 0 only if it was cleared before.
void WriteStats(float* stats, int32_t* counts, const VeskArrays& a, int q, int inst, size_t cell, const Acc& acc,
                bool direction) {
  if (acc.n <= 0) return;
  for (int k = 1; k <= 5; ++k) stats[a.StatIndex(q, inst, k, cell)] = acc.Stat(k, direction);
  counts[a.CountIndex(q, inst, cell)] = static_cast<int32_t>(acc.n);
}

}  // namespace

// Sine goes first in atan2, so the angle keeps the convention of the input directions: sums of -1
// and 0 give -90, returned as 270. NaN means that the vectors cancel and callers must test for it.
double VectorMeanDirection(double sumSin, double sumCos) {
  if (std::hypot(sumSin, sumCos) < 1e-9) return std::nan("");
  double d = std::atan2(sumSin, sumCos) / kDeg;
  if (d < 0) d += 360;
  // A tiny negative angle plus 360 can round to exactly 360, which has to read as 0.
  if (d >= 360) d -= 360;
  return d;
}

// The sizes repeat the layout that the fill functions index, so a changed dimension must be
// changed in both places. The factor 5 is the number of statistics per cell. The dimensions in a
// must be set before the call, since the sizes come from them.
void ClearArrays(VeskArrays& a) {
  const size_t qn = a.QNcount();
  Zero(a.hourlyStats, qn * 5 * a.HourCells());
  Zero(a.dailyStats, qn * 5 * a.DayCells());
  Zero(a.monthlyStats, qn * 5 * a.MonthCells());
  Zero(a.yearlyStats, qn * 5 * a.YearCells());
  Zero(a.hourlyCount, qn * a.HourCells());
  Zero(a.dailyCount, qn * a.DayCells());
  Zero(a.monthlyCount, qn * a.MonthCells());
  Zero(a.yearlyCount, qn * a.YearCells());
  // Every month gets 31 days here; days that do not exist simply stay 0.
  Zero(a.climHourlyStats, qn * 5 * 24 * 31 * 12);
  Zero(a.climDailyStats, qn * 5 * 31 * 12);
  Zero(a.climMonthlyStats, qn * 5 * 12);
  Zero(a.overallStats, qn * 5);
  Zero(a.climHourlyCount, qn * 24 * 31 * 12);
  Zero(a.climDailyCount, qn * 31 * 12);
  Zero(a.climMonthlyCount, qn * 12);
  Zero(a.overallCount, qn);
  const size_t sb = a.SBcount();
  Zero(a.sectorBinHourMonthStats, sb * 24 * 12 * 5);
  Zero(a.sectorBinHourMonthCounts, sb * 24 * 12);
  Zero(a.sectorBinHourStats, sb * 24 * 5);
  Zero(a.sectorBinHourCounts, sb * 24);
  Zero(a.sectorBinStats, sb * 5);
  Zero(a.sectorBinCounts, sb);
  Zero(a.binStats, 26 * 5);
  Zero(a.binCounts, 26);
  Zero(a.sectorStats, static_cast<size_t>(a.sectorCount) * 5);
  Zero(a.sectorCounts, static_cast<size_t>(a.sectorCount));
  Zero(a.speedUpRatios, sb * 5);
  Zero(a.speedUpCounts, sb);
  Zero(a.sectorLevelTable, a.LevelTableSize());
  // 64 sectors have 65 edges.
  Zero(a.polarSectorEdges, 65);
  Zero(a.polarTimeShare, 14 * 64);
  Zero(a.polarEnergyShare, 14 * 64);
  Zero(a.polarMeanSpeed, 13 * 64);
  Zero(a.polarMaxSpeed, 13 * 64);
  Zero(a.polarGust, 13 * 64);
}

// Puts each valid value into four calendar cells (hour, day, month, year) and four that merge the
// years (hour of a date, date, month, everything). Calendar cells are written as the records move
// on, the merged ones at the end of the series.
void FillTimeStatistics(const RunConfig& config, const RecordStore& store, VeskArrays& a) {
  const size_t n = store.size();
  std::vector<int16_t> year(n);
  std::vector<uint8_t> month(n), day(n), hour(n);
  // Times are unpacked once here and then only read by all jobs.
  for (size_t r = 0; r < n; ++r) {
    const CivilTime t = UnpackTime(store.time[r]);
    year[r] = static_cast<int16_t>(t.year);
    month[r] = static_cast<uint8_t>(t.month);
    day[r] = static_cast<uint8_t>(t.day);
    hour[r] = static_cast<uint8_t>(t.hour);
  }
  const std::vector<int> quantity = SlotQuantities(config);
  // The records are in time order, so the hour, day, month and year cells come one after the
  // other: each is gathered in one running accumulator and written when its cell is complete.
  struct Running {
    // SIZE_MAX means that no cell has been opened yet, so there is nothing to write.
    size_t cell = SIZE_MAX;
    Acc acc;
  };
  // Every series fills cells of its own: the series are gathered side by side.
  std::vector<std::pair<int, int>> series;
  // Both loops also stop at the dimensions of the arrays, so a larger configuration cannot index
  // past them.
  for (int q = 1; q <= config.quantityCount && q <= a.quantityCount; ++q) {
    const int qty = quantity[static_cast<size_t>(q)];
    // The derived slots have quantity 0 and hold one series each.
    const int instruments = qty > 0 ? config.instrumentCount[qty] : 1;
    for (int inst = 1; inst <= instruments && inst <= a.maxLevels; ++inst) series.emplace_back(q, inst);
  }
  RunEngineTasks(series.size(), [&](size_t job) {
    const auto [q, inst] = series[job];
    const bool direction = quantity[static_cast<size_t>(q)] == kDirection;
    // The same date returns every year, so these cells cannot be closed on the way and are all
    // held until the series ends.
    std::vector<Acc> climHourly(24 * 31 * 12), climDaily(31 * 12), climMonthly(12);
    Acc overall;
    Running hourly, daily, monthly, yearly;
    float* const stats[4] = {a.hourlyStats, a.dailyStats, a.monthlyStats, a.yearlyStats};
    int32_t* const counts[4] = {a.hourlyCount, a.dailyCount, a.monthlyCount, a.yearlyCount};
    Running* const running[4] = {&hourly, &daily, &monthly, &yearly};
    const float* v = store.Series(q, inst);
    for (size_t r = 0; r < n; ++r) {
      if (!IsValid(v[r])) continue;
      const int y = year[r];
      // The calendar arrays have no cells outside these years. Such records are left out of the
      // merged statistics too, which keeps both sets on the same data.
      if (y < a.startYear || y > a.endYear) continue;
      const int m = month[r], d = day[r], h = hour[r];
      const size_t cells[4] = {a.HourCell(h, d, m, y), a.DayCell(d, m, y), a.MonthCell(m, y), a.YearCell(y)};
      const double sinV = direction ? std::sin(v[r] * kDeg) : 0.0;
      const double cosV = direction ? std::cos(v[r] * kDeg) : 0.0;
      for (int level = 0; level < 4; ++level) {
        Running& run = *running[level];
        // A new cell number closes the previous cell. This relies on time order: a cell that came
        // back later would be overwritten with the statistics of its later part alone.
        if (run.cell != cells[level]) {
          if (run.cell != SIZE_MAX) WriteStats(stats[level], counts[level], a, q, inst, run.cell, run.acc, direction);
          run.cell = cells[level];
          run.acc = Acc{};
        }
        direction ? run.acc.AddDirection(v[r], sinV, cosV) : run.acc.Add(v[r]);
      }
      Acc* clim[4] = {&climHourly[a.ClimHourCell(h, d, m)], &climDaily[a.ClimDayCell(d, m)],
                      &climMonthly[static_cast<size_t>(m - 1)], &overall};
      for (Acc* c : clim) direction ? c->AddDirection(v[r], sinV, cosV) : c->Add(v[r]);
    }
    // No later record closes the last cell of each level, so it is written here.
    for (int level = 0; level < 4; ++level)
      if (running[level]->cell != SIZE_MAX)
        WriteStats(stats[level], counts[level], a, q, inst, running[level]->cell, running[level]->acc, direction);
    for (size_t c = 0; c < climHourly.size(); ++c) WriteStats(a.climHourlyStats, a.climHourlyCount, a, q, inst, c, climHourly[c], direction);
    for (size_t c = 0; c < climDaily.size(); ++c) WriteStats(a.climDailyStats, a.climDailyCount, a, q, inst, c, climDaily[c], direction);
    for (size_t c = 0; c < climMonthly.size(); ++c) WriteStats(a.climMonthlyStats, a.climMonthlyCount, a, q, inst, c, climMonthly[c], direction);
    WriteStats(a.overallStats, a.overallCount, a, q, inst, 0, overall, direction);
  }, EngineThreads());
}

namespace {

// Statistics of values keyed by cell, gathered sparsely: only the cells that hold values are
// touched, so the large sector x bin x hour x month arrays cost nothing for empty cells.
void WriteSparse(std::vector<std::pair<uint32_t, float>>& items, size_t cells, float* stats, int32_t* counts) {
  // Sorting puts equal cells side by side, so one accumulator at a time is enough.
  std::sort(items.begin(), items.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  size_t i = 0;
  while (i < items.size()) {
    const uint32_t cell = items[i].first;
    Acc acc;
    for (; i < items.size() && items[i].first == cell; ++i) acc.Add(items[i].second);
    counts[cell] = static_cast<int32_t>(acc.n);
    // The cell index runs fastest, then the statistic: with 26 cells, cell 4 and k = 2 land at 4 +
    // 26 = 30.
    for (int k = 1; k <= 5; ++k) stats[cell + cells * static_cast<size_t>(k - 1)] = acc.Stat(k, false);
  }
}

}  // namespace

// Collects each valid alpha under up to five keys, from bin alone to sector, bin, hour and month,
// and lets WriteSparse reduce each list.
void FillShearArrays(const RunData& run, VeskArrays& a) {
  const RunDerived& d = *run.derived;
  const size_t n = d.alpha.size();
  const size_t sb = a.SBcount();
  std::vector<std::pair<uint32_t, float>> sbhm, sbh, sbAll, bins, secs;
  for (size_t r = 0; r < n; ++r) {
    if (!IsValid(d.alpha[r]) || d.bin[r] == 0) continue;
    const int b = d.bin[r], h = d.hour[r], m = d.month[r];
    const float v = d.alpha[r];
    bins.emplace_back(static_cast<uint32_t>(b - 1), v);
    // The bin list is already served, so a record without a valid sector still counts there. The
    // bin counts can therefore exceed the sum over the sectors.
    const int s = d.sector[r];
    if (s < 1 || s > a.sectorCount) continue;
    const size_t cell = a.SB(s, b);
    // Hours count from 0 and months from 1: hour 13 in February is block 13 + 24 = 37 of sb cells
    // each.
    sbhm.emplace_back(static_cast<uint32_t>(cell + sb * (static_cast<size_t>(h) + 24 * static_cast<size_t>(m - 1))), v);
    sbh.emplace_back(static_cast<uint32_t>(cell + sb * static_cast<size_t>(h)), v);
    sbAll.emplace_back(static_cast<uint32_t>(cell), v);
    secs.emplace_back(static_cast<uint32_t>(s - 1), v);
  }
  WriteSparse(sbhm, sb * 24 * 12, a.sectorBinHourMonthStats, a.sectorBinHourMonthCounts);
  WriteSparse(sbh, sb * 24, a.sectorBinHourStats, a.sectorBinHourCounts);
  WriteSparse(sbAll, sb, a.sectorBinStats, a.sectorBinCounts);
  WriteSparse(bins, 26, a.binStats, a.binCounts);
  WriteSparse(secs, static_cast<size_t>(a.sectorCount), a.sectorStats, a.sectorCounts);
}

// Averages the ratio of each record, which differs from the ratio of the mean speeds. A hub speed
// of 8 over a speed of 6.4 adds 1.25.
void FillSpeedUpArrays(const RunData& run, VeskArrays& a) {
  const RunDerived& d = *run.derived;
  const size_t sb = a.SBcount();
  std::vector<Acc> acc(sb);
  for (size_t r = 0; r < d.speed.size(); ++r) {
    const int s = d.sector[r], b = d.bin[r];
    // The speed is the divisor, so zero and negative values must be dropped before the division.
    if (s < 1 || s > a.sectorCount || b < 1 || d.speed[r] <= 0 || !IsValid(d.hubSpeed[r])) continue;
    acc[a.SB(s, b)].Add(d.hubSpeed[r] / d.speed[r]);
  }
  for (size_t c = 0; c < sb; ++c) {
    if (acc[c].n <= 0) continue;
    a.speedUpCounts[c] = static_cast<int32_t>(acc[c].n);
    for (int k = 1; k <= 5; ++k) a.speedUpRatios[c + sb * static_cast<size_t>(k - 1)] = acc[c].Stat(k, false);
  }
}

// Builds, per level, one speed histogram for each sector and month, fits each and stores k and c.
// Blocks are 0 for all data, 1 to 12 for the months and 13 for the mean of the monthly fits.
void FillSectorLevelTable(const RunData& run, int method, VeskArrays& a) {
  const RunConfig& c = *run.config;
  const RecordStore& st = *run.store;
  const RunDerived& d = *run.derived;
  const int ns = a.sectorCount;
  const int ic = c.Instruments(kSpeed);
  // Levels 1..IC: the anemometers; IC + 1: the hub height. Each level fills cells of its own: the
  // levels are fitted side by side.
  const int levels = std::min(ic + 1, a.maxLevels + 1);
  RunEngineTasks(static_cast<size_t>(std::max(levels, 0)), [&](size_t job) {
    const int level = static_cast<int>(job) + 1;
    const float* u = level <= ic ? st.Series(c.position[kSpeed], level) : d.hubSpeed.data();
    // Histograms per sector (ns + 1 = all) and month (0 = all).
    std::vector<SpeedHistogram> h(static_cast<size_t>((ns + 1) * 13));
    for (size_t r = 0; r < st.size(); ++r) {
      if (!IsValid(u[r])) continue;
      const int s = d.sector[r];
      const int m = d.month[r];
      // Each record counts in its own sector and in the row for all sectors. One without a sector
      // (0) still counts in the latter.
      for (int ss : {s, ns + 1}) {
        if (ss < 1) continue;
        h[static_cast<size_t>((ss - 1) * 13)].Add(u[r]);
        // Sector 3 in May is histogram 2 * 13 + 5 = 31. The month must be 1 to 12, because 0 would
        // count the record twice in the block of all data.
        h[static_cast<size_t>((ss - 1) * 13 + m)].Add(u[r]);
      }
    }
    for (int s = 1; s <= ns + 1; ++s) {
      double sumK = 0, sumC = 0;
      int months = 0;
      for (int block = 0; block <= 12; ++block) {
        const WeibullFit f = FitWeibull(h[static_cast<size_t>((s - 1) * 13 + block)], method);
        // A failed fit leaves its entries as they were and stays out of the monthly mean.
        if (!f.valid()) continue;
        a.sectorLevelTable[a.LevelTable(s, block, level, 1)] = f.k;
        a.sectorLevelTable[a.LevelTable(s, block, level, 2)] = f.c;
        if (block >= 1) {
          sumK += f.k;
          sumC += f.c;
          ++months;
        }
      }
      // Each fitted month weighs the same whatever its record count: k of 1.8 and 2.2 gives 2.0.
      if (months > 0) {
        a.sectorLevelTable[a.LevelTable(s, 13, level, 1)] = static_cast<float>(sumK / months);
        a.sectorLevelTable[a.LevelTable(s, 13, level, 2)] = static_cast<float>(sumC / months);
      }
    }
  }, EngineThreads());
}

// Sums records by polar sector, once over all data and once for their month, then turns the sums
// into percentages, mean speeds and maxima. Sector numbers in polarSector must not exceed 64, the
// size of the local tables.
void FillPolarArrays(const RunData& run, const SectorTable& polar, VeskArrays& a) {
  const RunConfig& c = *run.config;
  const RunDerived& d = *run.derived;
  const RecordStore& st = *run.store;
  for (int i = 0; i <= 64 && i < static_cast<int>(polar.limits.size()); ++i) a.polarSectorEdges[i] = polar.limits[static_cast<size_t>(i)];
  const float* gust = c.Present(kGust) ? st.Series(c.position[kGust], c.Reference(kGust)) : nullptr;
  // Blocks 0 (all data) and 1..12 (months).
  double count[13][65] = {}, energy[13][65] = {}, speed[13][65] = {};
  float maxSpeed[13][65] = {}, maxGust[13][65] = {};
  double totalCount[13] = {}, totalEnergy[13] = {};
  for (size_t r = 0; r < d.speed.size(); ++r) {
    const int s = d.polarSector[r];
    if (s < 1) continue;
    const double u = d.speed[r];
    // Power density of the record: density 1.225 at speed 10 gives 612.5. Only shares of the total
    // are used, so a factor common to all records would cancel.
    const double e = 0.5 * d.airDensity[r] * u * u * u;
    for (int block : {0, static_cast<int>(d.month[r])}) {
      count[block][s] += 1;
      energy[block][s] += e;
      speed[block][s] += u;
      totalCount[block] += 1;
      totalEnergy[block] += e;
      maxSpeed[block][s] = std::max(maxSpeed[block][s], static_cast<float>(u));
      // A missing gust does not drop the record from the other sums; a sector without any valid
      // gust shows 0.
      if (gust && IsValid(gust[r])) maxGust[block][s] = std::max(maxGust[block][s], gust[r]);
    }
  }
  for (int s = 1; s <= 64; ++s) {
    double avgTime = 0, avgEnergy = 0;
    int months = 0;
    for (int block = 0; block <= 12; ++block) {
      // The block runs fastest in both layouts. The share arrays have 14 blocks per sector, the
      // speed arrays 13, as they hold no mean of months.
      const size_t i14 = static_cast<size_t>(block) + 14 * static_cast<size_t>(s - 1);
      const size_t i13 = static_cast<size_t>(block) + 13 * static_cast<size_t>(s - 1);
      const float time = totalCount[block] > 0 ? static_cast<float>(100.0 * count[block][s] / totalCount[block]) : 0;
      const float en = totalEnergy[block] > 0 ? static_cast<float>(100.0 * energy[block][s] / totalEnergy[block]) : 0;
      a.polarTimeShare[i14] = time;
      a.polarEnergyShare[i14] = en;
      a.polarMeanSpeed[i13] = count[block][s] > 0 ? static_cast<float>(speed[block][s] / count[block][s]) : 0;
      a.polarMaxSpeed[i13] = maxSpeed[block][s];
      a.polarGust[i13] = maxGust[block][s];
      // A month counts as soon as any sector has data in it, so a sector without wind that month
      // adds 0. Every sector thus divides by the same number of months and the mean time shares
      // still add up to 100.
      if (block >= 1 && totalCount[block] > 0) {
        avgTime += time;
        avgEnergy += en;
        ++months;
      }
    }
    // Block 13 is the unweighted mean of the months: shares of 10 and 20 percent give 15, even if
    // one month has far fewer records.
    const size_t i13b = 13 + 14 * static_cast<size_t>(s - 1);
    a.polarTimeShare[i13b] = months > 0 ? static_cast<float>(avgTime / months) : 0;
    a.polarEnergyShare[i13b] = months > 0 ? static_cast<float>(avgEnergy / months) : 0;
  }
}

}  // namespace velantis::engine
