#include "writers/annexk_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "writers/text_output.h"
#include "velantis2_slots.h"

namespace velantis::engine::writers {

namespace {

constexpr int kMaxRows = 26;
constexpr double kDefaultDays = 56;

double Slot(const RunData& run, int slot, double fallback) {
  if (run.settings == nullptr) return fallback;
  const float v = run.settings[slot];
  return std::isfinite(v) ? static_cast<double>(v) : fallback;
}

// Speed bins of the comparison: from the minimum speed on at the run's bin width, up to the
// maximum speed, at most 26 of them.
struct SpeedRange {
  double min = 4;
  double width = 1;
  int bins = 8;
  double Max() const { return min + width * bins; }
  // Bin 0..bins-1 of a speed, -1 outside the range.
  int BinOf(double u) const {
    if (!(u >= min)) return -1;
    const int b = static_cast<int>(std::floor((u - min) / width));
    return b < bins ? b : -1;
  }
};

SpeedRange ComparisonSpeedRange(const RunData& run) {
  SpeedRange range;
  double lo = Slot(run, vesk_slot::kComparisonMinSpeedBin, 4);
  double hi = Slot(run, vesk_slot::kComparisonMaxSpeedBin, 12);
  if (!(hi > lo) || lo < 0) {
    lo = 4;
    hi = 12;
  }
  const double width = run.summary->binEdges[2] - run.summary->binEdges[1];
  range.width = width > 0 ? width : 1.0;
  range.min = lo;
  range.bins = std::clamp(static_cast<int>(std::ceil((hi - lo) / range.width - 1e-9)), 1, kMaxRows);
  return range;
}

// The direction range: the sector with the most records in the speed range when the choice is
// automatic (kComparisonAutoSector = 1), else kComparisonMinDirection..kComparisonMaxDirection; every direction when the run
// has no wind direction.
struct DirectionRange {
  double from = 0;
  double to = 360;
  int sector = 0;  // automatic choice: the run sector, 0 when the limits decide
  bool all = true;
  bool Contains(const RunDerived& d, size_t r) const {
    if (all) return true;
    if (sector > 0) return d.sector[r] == sector;
    const float dir = d.direction[r];
    if (!IsValid(dir)) return false;
    return from <= to ? (dir >= from && dir <= to) : (dir >= from || dir <= to);
  }
};

DirectionRange ComparisonDirections(const RunData& run, const SpeedRange& speeds) {
  DirectionRange range;
  if (!run.config->Present(kDirection)) return range;
  const RunDerived& d = *run.derived;
  if (Slot(run, vesk_slot::kComparisonAutoSector, 1) == 1) {
    std::vector<long long> counts(static_cast<size_t>(run.sectors->count) + 1, 0);
    for (size_t r = 0; r < d.speed.size(); ++r) {
      if (d.sector[r] > 0 && IsValid(d.speed[r]) && speeds.BinOf(d.speed[r]) >= 0) ++counts[d.sector[r]];
    }
    int best = 0;
    for (int s = 1; s <= run.sectors->count; ++s) {
      if (counts[s] > (best > 0 ? counts[best] : 0)) best = s;
    }
    if (best == 0) return range;  // no data in the speed range: every direction
    range.all = false;
    range.sector = best;
    range.from = run.sectors->limits[best - 1];
    range.to = run.sectors->limits[best];
    return range;
  }
  range.from = Slot(run, vesk_slot::kComparisonMinDirection, 0);
  range.to = Slot(run, vesk_slot::kComparisonMaxDirection, 360);
  range.all = range.from <= 0 && range.to >= 360;
  return range;
}

struct BinSums {
  long long n = 0;
  double a = 0, b = 0, aa = 0;
  void Add(double x, double y) {
    ++n;
    a += x;
    b += y;
    aa += x * x;
  }
};

std::string DateTimeLine(int32_t packed) {
  const CivilTime t = UnpackTime(packed);
  char text[32];
  std::snprintf(text, sizeof text, " %02d/%02d/%04d %02d:%02d", t.day % 100, t.month % 100, t.year % 10000,
                t.hour % 100, t.minute % 100);
  return text;
}

std::string Blank(int width) { return std::string(static_cast<size_t>(width), ' '); }

// The evaluation and application periods of the comparison.
struct ComparisonPeriods {
  const RecordStore& store;
  int64_t evaluationEnd = 0;
  int64_t applicationStart = 0;
  bool halves = false;  // the data split at its half

  bool InEvaluation(size_t r) const { return store.time[r] < evaluationEnd; }
  // Both periods hold `days` days of records: the evaluation's end and the application's start
  // are outside them (the split at the half belongs to the application).
  bool InApplication(size_t r) const {
    return halves ? store.time[r] >= applicationStart : store.time[r] > applicationStart;
  }
};

// The comparison of control anemometer k with the reference: bin means and the least-squares
// line in the evaluation period, and the deviations of the corrected speed in the application
// period. `bin` holds the speed bin of each record (-1 when it takes no part).
AnnexKAnemometer CompareControl(const RunData& run, const SpeedRange& speeds, const ComparisonPeriods& periods,
                                const std::vector<int>& bin, int k) {
  const RecordStore& store = *run.store;
  const RunDerived& d = *run.derived;
  const int slot = run.config->position[kSpeed];
  AnnexKAnemometer a;
  a.number = k;
  const float* control = store.Series(slot, k);

  // Evaluation: bin means and the least-squares line of the reference on the control speed.
  std::vector<BinSums> sums(static_cast<size_t>(speeds.bins));
  double n = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
  for (size_t r = 0; r < store.size(); ++r) {
    if (bin[r] < 0 || !periods.InEvaluation(r) || !IsValid(control[r])) continue;
    const double x = control[r], y = d.speed[r];
    sums[static_cast<size_t>(bin[r])].Add(x, y);
    n += 1;
    sx += x;
    sy += y;
    sxx += x * x;
    syy += y * y;
    sxy += x * y;
  }
  for (int b = 0; b < speeds.bins; ++b) {
    const BinSums& s = sums[static_cast<size_t>(b)];
    if (s.n == 0) continue;
    AnnexKBinRow row;
    row.from = speeds.min + speeds.width * b;
    row.to = row.from + speeds.width;
    row.count = s.n;
    row.a = s.a / static_cast<double>(s.n);
    row.b = s.b / static_cast<double>(s.n);
    a.evaluation.push_back(row);
  }
  const double vx = n >= 2 ? sxx - sx * sx / n : 0.0;
  const double vy = n >= 2 ? syy - sy * sy / n : 0.0;
  const double cxy = n >= 2 ? sxy - sx * sy / n : 0.0;
  if (n >= 2 && vx > 1e-12 * std::max(1.0, sxx)) {
    a.fitted = true;
    a.slope = cxy / vx;
    a.offset = (sy - a.slope * sx) / n;
    a.r2 = vy > 0 ? std::clamp(cxy * cxy / (vx * vy), 0.0, 1.0) : 0.0;
  }

  // Application: deviations of the corrected control speed from the reference speed.
  if (a.fitted) {
    std::vector<BinSums> dev(static_cast<size_t>(speeds.bins));
    for (size_t r = 0; r < store.size(); ++r) {
      if (bin[r] < 0 || !periods.InApplication(r) || !IsValid(control[r])) continue;
      const double delta = a.slope * control[r] + a.offset - d.speed[r];
      dev[static_cast<size_t>(bin[r])].Add(delta, 0.0);
    }
    for (int b = 0; b < speeds.bins; ++b) {
      const BinSums& s = dev[static_cast<size_t>(b)];
      if (s.n == 0) continue;
      const double count = static_cast<double>(s.n);
      AnnexKBinRow row;
      row.from = speeds.min + speeds.width * b;
      row.to = row.from + speeds.width;
      row.count = s.n;
      row.a = s.a / count;
      row.b = s.n >= 2 ? std::sqrt(std::max(0.0, (s.aa - s.a * s.a / count) / (count - 1))) : 0.0;
      row.c = std::sqrt(row.a * row.a + row.b * row.b / count);
      a.application.push_back(row);
    }
  }
  return a;
}

}  // namespace

bool HasAnnexKComparison(const RunData& run) {
  return run.config->Present(kSpeed) && run.config->Instruments(kSpeed) >= 2 && run.store->size() > 0;
}

AnnexKComparison ComputeAnnexKComparison(const RunData& run) {
  AnnexKComparison out;
  const SpeedRange speeds = ComparisonSpeedRange(run);
  const DirectionRange directions = ComparisonDirections(run, speeds);
  out.directionFrom = directions.from;
  out.directionTo = directions.to;
  out.speedMin = speeds.min;
  out.speedMax = speeds.Max();

  const RecordStore& store = *run.store;
  const RunDerived& d = *run.derived;
  if (store.size() == 0) return out;

  // The periods: the first and the last `days` days of the data; when the data span less than
  // twice that, its first and second half, so that the two never overlap.
  double days = Slot(run, vesk_slot::kComparisonDays, kDefaultDays);
  if (!(days > 0)) days = kDefaultDays;
  const int64_t first = store.time.front();
  const int64_t last = store.time.back();
  const int64_t length = static_cast<int64_t>(std::llround(days * 86400.0));
  int64_t evaluationEnd = first + length;
  int64_t applicationStart = last - length;
  const bool halves = evaluationEnd > applicationStart;
  if (halves) {
    evaluationEnd = first + (last - first) / 2;
    applicationStart = evaluationEnd;
  }
  out.evaluationStart = static_cast<int32_t>(first);
  out.evaluationEnd = static_cast<int32_t>(evaluationEnd);
  out.applicationStart = static_cast<int32_t>(applicationStart);
  out.applicationEnd = static_cast<int32_t>(last);

  const ComparisonPeriods periods{store, evaluationEnd, applicationStart, halves};
  std::vector<int> bin(store.size(), -1);
  for (size_t r = 0; r < store.size(); ++r) {
    if (!IsValid(d.speed[r]) || !directions.Contains(d, r)) continue;
    bin[r] = speeds.BinOf(d.speed[r]);
    if (bin[r] < 0) continue;
    if (periods.InEvaluation(r)) ++out.evaluationCount;
    if (periods.InApplication(r)) ++out.applicationCount;
  }

  const int reference = run.config->Reference(kSpeed);
  for (int k = 1; k <= run.config->Instruments(kSpeed); ++k) {
    if (k == reference) continue;
    out.controls.push_back(CompareControl(run, speeds, periods, bin, k));
  }
  return out;
}

std::vector<std::string> AnnexKLines(const AnnexKComparison& c) {
  std::vector<std::string> lines;
  lines.push_back(FixedNumber(c.directionFrom, 10, 2) + FixedNumber(c.directionTo, 10, 2) +
                  FixedNumber(c.speedMin, 10, 2) + FixedNumber(c.speedMax, 10, 2));
  lines.push_back(DateTimeLine(c.evaluationStart));
  lines.push_back(DateTimeLine(c.evaluationEnd));
  lines.push_back(FixedInteger(c.evaluationCount, 10));
  for (const AnnexKAnemometer& a : c.controls) {
    int row = 0;
    for (const AnnexKBinRow& r : a.evaluation) {
      lines.push_back(FixedInteger(++row, 10) + FixedNumber(r.from, 10, 2) + FixedNumber(r.to, 10, 2) +
                      FixedInteger(r.count, 10) + FixedNumber(r.a, 10, 4) + FixedNumber(r.b, 10, 4));
    }
    lines.push_back("");
    lines.push_back(FixedInteger(a.number, 10) + FixedNumber(a.slope, 10, 6) + FixedNumber(a.offset, 10, 5) +
                    FixedNumber(a.r2, 10, 6));
  }
  lines.push_back(DateTimeLine(c.applicationStart));
  lines.push_back(DateTimeLine(c.applicationEnd));
  lines.push_back(FixedInteger(c.applicationCount, 10));
  for (const AnnexKAnemometer& a : c.controls) {
    int row = 0;
    for (const AnnexKBinRow& r : a.application) {
      lines.push_back(FixedInteger(++row, 10) + FixedNumber(r.from, 10, 2) + FixedNumber(r.to, 10, 2) +
                      FixedInteger(r.count, 10) + FixedNumber(r.a, 10, 5) + FixedNumber(r.b, 10, 5) +
                      FixedNumber(r.c, 10, 5));
    }
    lines.push_back("");
    lines.push_back(FixedInteger(a.number, 10) + Blank(2) + "end of anemometer");
  }
  return lines;
}

}  // namespace velantis::engine::writers
