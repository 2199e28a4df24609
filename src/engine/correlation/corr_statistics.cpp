/*
 * Turns the matched records of two sites into statistics per sector and speed bin and into the
 * prediction model. ComputeCorrelationTables collects running sums in cells in one pass over the
 * pairs, then derives the table and the model lines from these sums with FitLine and FitCell.
 * FindMainSectors must run before it, because the main sectors stored in the run decide which
 * pairs enter the extra cell. In the cell grid sector 0 is the overall row, sector n + 1 the
 * main-to-main row, and bin 0 takes the bins together.
 */
#include "correlation/corr_statistics.h"
#include "velantis2_slots.h"

#include <algorithm>
#include <cmath>

namespace velantis::engine::correlation {

CorrLine FitLine(const PairSums& s, int form) {
  CorrLine line;
  if (s.n < 2) return line;
  if (form == 1) {
    // This is n squared times the variance of x; at 0 the slope would divide by zero. The pairs
    // (1, 2) and (3, 6) give 2 * 10 - 16 = 4, slope (40 - 32) / 4 = 2 and offset 0.
    const double vx = s.n * s.xx - s.x * s.x;
    if (vx <= 0) return line;
    line.slope = (s.n * s.xy - s.x * s.y) / vx;
    line.offset = (s.y - line.slope * s.x) / s.n;
  } else if (form == 3) {
    if (s.x == 0) return line;
    // The counts cancel, so the sums give the ratio of the means directly.
    line.slope = s.y / s.x;
    line.offset = 0;
  } else {
    if (s.xx <= 0) return line;
    line.slope = s.xy / s.xx;
    line.offset = 0;
  }
  line.valid = true;
  return line;
}

CellFit FitCell(const PairSums& s, int form) {
  CellFit f;
  if (s.n < 1) return f;
  f.meanRef = s.x / s.n;
  f.meanTarget = s.y / s.n;
  const double vx = s.n * s.xx - s.x * s.x, vy = s.n * s.yy - s.y * s.y;
  // Two points always lie on a line: r and R2 need three.
  if (s.n >= 3 && vx > 0 && vy > 0) f.r = (s.n * s.xy - s.x * s.y) / std::sqrt(vx * vy);
  const CorrLine line = FitLine(s, form);
  if (line.valid) {
    f.slope = line.slope;
    f.offset = line.offset;
    const double a = line.slope, b = line.offset;
    // The square of y - a x - b is multiplied out, so the residual sum comes from the running sums
    // without a second pass over the pairs.
    const double ssRes = s.yy - 2 * a * s.xy - 2 * b * s.y + a * a * s.xx + 2 * a * b * s.x + s.n * b * b;
    const double ssTot = s.yy - s.y * s.y / s.n;
    // Rounding can push the expanded residual slightly below 0, so it is cut there to keep R2 at 1
    // or less. When y hardly varies, R2 stays NaN. A line through the origin can fit worse than
    // the mean and then gives a negative R2.
    if (s.n >= 3 && ssTot > 1e-12 * std::max(1.0, s.yy)) f.r2 = 1 - std::max(0.0, ssRes) / ssTot;
  }
  return f;
}

int MinimumCellCount(float minHours, int32_t commonStepSeconds) {
  // The negated test also sends NaN to the default of 3.
  if (!(minHours > 0)) return 3;
  const double records = static_cast<double>(minHours) * 3600.0 / std::max(1, commonStepSeconds);
  // Rounds up: at a step of 600 seconds, 1 hour needs 6 records and 0.25 hours, being 1.5, needs
  // 2. The 1e-9 stops a rounding error from adding a record, and the cap keeps the cast within
  // int.
  return std::max(1, static_cast<int>(std::min(1.0e9, std::ceil(records - 1e-9))));
}

namespace {

bool AboveCalm(const CorrRun& run, const CorrPair& p) {
  const float a = run.ref.speed[p.ref], b = run.target.speed[p.target];
  return Valid(a) && Valid(b) && a > run.config->calm && b > run.config->calm;
}

// Sums of one table cell.
struct Cell {
  PairSums speed, sdv, direction;  // direction: target unwrapped around the reference
  double refCos = 0, refSin = 0, targetCos = 0, targetSin = 0, diffCos = 0, diffSin = 0;
  int quarters[2] = {0, 0};  // bit masks of the quarters of the circle of each site's directions
};

// The angle of summed unit vectors handles the jump at north, where 350 and 10 would average to
// 180 as plain numbers. Negative results of atan2 are moved up by 360.
double CorrVectorMean(double c, double s) {
  double d = std::atan2(s, c) * 180.0 / M_PI;
  return d < 0 ? d + 360 : d;
}

void AddSpeed(Cell& c, float a, float b) {
  if (Valid(a) && Valid(b)) c.speed.Add(a, b);
}
void AddSdv(Cell& c, float a, float b) {
  if (Valid(a) && Valid(b)) c.sdv.Add(a, b);
}
void AddDirection(Cell& c, float a, float b) {
  if (!Valid(a) || !Valid(b)) return;
  const double d = AngleDifference(a, b);
  // The target enters as reference plus difference, so it may leave the circle: 350 against 10 is
  // summed as 350 and 370, which keeps the pair close to a straight line.
  c.direction.Add(a, a + d);
  const double ra = a * M_PI / 180.0, rb = b * M_PI / 180.0, rd = d * M_PI / 180.0;
  c.refCos += std::cos(ra), c.refSin += std::sin(ra);
  c.targetCos += std::cos(rb), c.targetSin += std::sin(rb);
  c.diffCos += std::cos(rd), c.diffSin += std::sin(rd);
  // Each quarter of 90 degrees sets one bit: 100 is in quarter 1 and sets the value 2, and a mask
  // of 15 means that all four were seen. The limit of 3 puts 360 in the last quarter.
  c.quarters[0] |= 1 << std::min(3, static_cast<int>(a / 90.0f));
  c.quarters[1] |= 1 << std::min(3, static_cast<int>(b / 90.0f));
}

float Out(double v) { return std::isnan(v) || std::isinf(v) ? kNoValue : static_cast<float>(v); }

}  // namespace

void FindMainSectors(CorrRun& run) {
  const int n = run.config->sectorCount;
  std::vector<int64_t> refCount(static_cast<size_t>(n) + 1), targetCount(static_cast<size_t>(n) + 1);
  for (const CorrPair& p : run.pairs) {
    if (!AboveCalm(run, p)) continue;
    // Records without a sector are counted at index 0, which the search below passes over.
    ++refCount[static_cast<size_t>(run.Sector(run.ref.direction[p.ref]))];
    ++targetCount[static_cast<size_t>(run.Sector(run.target.direction[p.target]))];
  }
  const auto best = [n](const std::vector<int64_t>& c) {
    int s = 0;
    // Only a larger count wins, so a tie goes to the lowest sector number.
    for (int k = 1; k <= n; ++k)
      if (c[static_cast<size_t>(k)] > (s ? c[static_cast<size_t>(s)] : 0)) s = k;
    return s;
  };
  run.refMainSector = best(refCount);
  run.targetMainSector = best(targetCount);
}

void ComputeCorrelationTables(CorrRun& run, const CorrArrays& arrays, float* S) {
  const CorrConfig& cfg = *run.config;
  const int n = cfg.sectorCount, b = cfg.binCount;
  const int form = cfg.regressionForm;
  std::vector<Cell> cells(static_cast<size_t>((n + 2) * (b + 1)));
  const auto cell = [&](int s, int j) -> Cell& { return cells[static_cast<size_t>(s * (b + 1) + j)]; };

  double targetGust = 0, targetGustSpeed = 0;
  int64_t aboveCalm = 0;
  double sumRef = 0, sumTarget = 0;
  for (const CorrPair& p : run.pairs) {
    const float ur = run.ref.speed[p.ref], ut = run.target.speed[p.target];
    const float dr = run.ref.direction[p.ref], dt = run.target.direction[p.target];
    const float sr = run.ref.Sdv(p.ref), st = run.target.Sdv(p.target);
    const int j = run.Bin(ur);
    if (Valid(ur) && Valid(ut)) sumRef += ur, sumTarget += ut;
    // The overall row takes speeds and SDVs of calm records too; its directions and the sector
    // cells are filled further down, from pairs above calm only.
    AddSpeed(cell(0, 0), ur, ut);
    AddSdv(cell(0, 0), sr, st);
    if (j > 0) {
      AddSpeed(cell(0, j), ur, ut);
      AddSdv(cell(0, j), sr, st);
    }
    // The gust factor concerns the target alone, so a missing reference speed does not exclude the
    // pair.
    if (Valid(ut) && Valid(run.target.Gust(p.target)) && ut > cfg.calm)
      targetGust += run.target.gust[p.target], targetGustSpeed += ut;
    if (!AboveCalm(run, p)) continue;
    ++aboveCalm;
    // The all-bins cell and, when the speed has a bin, the bin's cell (a calm speed below 0 has none).
    const int binCells[2] = {0, j};
    const int cellCount = j > 0 ? 2 : 1;
    for (int k = 0; k < cellCount; ++k) AddDirection(cell(0, binCells[k]), dr, dt);
    const int s = run.Sector(dr);
    const bool mainToMain = s > 0 && s == run.refMainSector && run.Sector(dt) == run.targetMainSector;
    // A pair goes to its reference sector and, when both sites are in their main sectors, also to
    // row n + 1. A 0 in the list is an entry to skip.
    for (int sector : {s, mainToMain ? n + 1 : 0}) {
      if (sector <= 0) continue;
      for (int k = 0; k < cellCount; ++k) {
        Cell& c = cell(sector, binCells[k]);
        AddSpeed(c, ur, ut);
        AddSdv(c, sr, st);
        AddDirection(c, dr, dt);
      }
    }
  }

  const int minimum = MinimumCellCount(cfg.minHours, run.commonStepSeconds);
  for (int s = 0; s <= n + 1; ++s) {
    for (int j = 0; j <= b; ++j) {
      const Cell& c = cell(s, j);
      const PairSums* sums[3] = {&c.speed, &c.direction, &c.sdv};
      for (int q = 0; q < kQuantities; ++q) {
        float v[kStats];
        std::fill(v, v + kStats, kNoValue);
        const PairSums& ps = *sums[q];
        // The count is given even for a cell below the minimum, whose other statistics keep the
        // no-value mark.
        if (ps.n > 0) v[6] = static_cast<float>(ps.n);
        if (ps.n >= minimum) {
          // Direction is fitted with an offset whatever the form, since a constant turn between
          // the sites is an offset and not a slope.
          const CellFit f = FitCell(ps, q == 1 ? 1 : form);
          v[0] = Out(f.meanRef);
          v[1] = Out(f.meanTarget);
          if (q == 1) {
            v[0] = Out(CorrVectorMean(c.refCos, c.refSin));
            v[1] = Out(CorrVectorMean(c.targetCos, c.targetSin));
          }
          v[2] = Out(f.r);
          v[3] = Out(f.slope);
          v[4] = Out(f.offset);
          v[5] = Out(f.r2);
        }
        for (int k = 0; k < kStats; ++k) {
          arrays.results[ResultIndex(k, q, j, s)] = v[k];
          if (arrays.resultsBySector) arrays.resultsBySector[BySectorIndex(k, q, j, s)] = v[k];
        }
      }
    }
  }

  // Quarter flags and the per-sector values: the speed-up ratio of the sector (target mean over
  // reference mean) and the sector's share of the concurrent records above calm.
  for (int s = 1; s <= n; ++s) {
    const Cell& c = cell(s, 0);
    arrays.quarterFlags[s - 1] = c.quarters[0] == 15 ? 1 : 0;
    arrays.quarterFlags[kMaxSectors + s - 1] = c.quarters[1] == 15 ? 1 : 0;
    arrays.sectorValues1[s - 1] = c.speed.n > 0 && c.speed.x > 0 ? static_cast<float>(c.speed.y / c.speed.x) : kNoValue;
    // Pairs above calm but without a sector are in the divisor, so the shares can add up to less
    // than 1.
    arrays.sectorValues2[s - 1] = aboveCalm > 0 ? static_cast<float>(c.speed.n / static_cast<double>(aboveCalm)) : 0.0f;
  }

  // Slots of the SUPER run: the two main sectors with their shares, the overall speed ratio and
  // the share of the target's records that are concurrent.
  const auto share = [&](int sector, bool target) {
    if (sector < 1 || aboveCalm == 0) return 0.0;
    int64_t k = 0;
    for (const CorrPair& p : run.pairs)
      if (AboveCalm(run, p) &&
          run.Sector(target ? run.target.direction[p.target] : run.ref.direction[p.ref]) == sector)
        ++k;
    return static_cast<double>(k) / static_cast<double>(aboveCalm);
  };
  S[belvanne_slot::kPairsRefMainSector] = static_cast<float>(run.refMainSector);
  S[belvanne_slot::kPairsTargetMainSector] = static_cast<float>(run.targetMainSector);
  S[belvanne_slot::kPairsRefMainSectorShare] = static_cast<float>(share(run.refMainSector, false));
  S[belvanne_slot::kPairsTargetMainSectorShare] = static_cast<float>(share(run.targetMainSector, true));
  S[belvanne_slot::kSpeedRatio] = sumRef > 0 ? static_cast<float>(sumTarget / sumRef) : 0.0f;
  S[belvanne_slot::kPairedShare] = run.target.size() > 0 ? static_cast<float>(static_cast<double>(run.pairs.size()) / run.target.size()) : 0.0f;

  // The prediction model: the line of each sector where its cell is filled, else the overall one.
  CorrModel& m = run.model;
  m.speed.assign(static_cast<size_t>(n) + 1, CorrLine{});
  m.sdv.assign(static_cast<size_t>(n) + 1, CorrLine{});
  m.directionShift.assign(static_cast<size_t>(n) + 1, 0.0);
  const CorrLine allSpeed = FitLine(cell(0, 0).speed, form);
  const CorrLine allSdv = FitLine(cell(0, 0).sdv, form);
  const auto shiftOf = [](const Cell& c) {
    // Both sums are exactly 0 for an empty cell, which then gets no shift.
    return c.diffCos == 0 && c.diffSin == 0 ? 0.0 : std::atan2(c.diffSin, c.diffCos) * 180.0 / M_PI;
  };
  m.speed[0] = allSpeed;
  m.sdv[0] = allSdv;
  m.directionShift[0] = shiftOf(cell(0, 0));
  for (int s = 1; s <= n; ++s) {
    const Cell& c = cell(s, 0);
    const CorrLine ls = c.speed.n >= minimum ? FitLine(c.speed, form) : CorrLine{};
    const CorrLine lv = c.sdv.n >= minimum ? FitLine(c.sdv, form) : CorrLine{};
    // A sector with too few pairs or no valid line takes the overall line. That one can be invalid
    // as well, so a user of the model still has to test it.
    m.speed[static_cast<size_t>(s)] = ls.valid ? ls : allSpeed;
    m.sdv[static_cast<size_t>(s)] = lv.valid ? lv : allSdv;
    m.directionShift[static_cast<size_t>(s)] = c.direction.n >= minimum ? shiftOf(c) : m.directionShift[0];
  }
  // Dividing the sums gives stronger winds more weight than averaging the single ratios would.
  m.gustFactor = targetGustSpeed > 0 ? targetGust / targetGustSpeed : 0;
}

}  // namespace velantis::engine::correlation
