/*
 * Sorts the records of a run into direction bins and writes mean turbulence intensity per bin as a
 * sequence of binary blocks. The bin number of each record is worked out once and shared by three
 * passes: reference anemometer by speed range, instruments in the TI band, ratios to the
 * reference. Each pass fills a TiPolarBlock through its own filter, and PutBlock turns the
 * statistics into the exchange form and appends them to one BinaryWriter. The order of the
 * PutBlock calls is therefore the order of the blocks in the file.
 */
#include "writers/ti_polar_writer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "writers/instrument_series.h"
#include "velantis2_graph_records.h"
#include "writers/sheet_data.h"
#include "velantis2_slots.h"
#include "velantis2_exchange_files.h"

namespace velantis::engine::writers {

namespace {

constexpr float kReferenceRanges[5][2] = {{4, 8}, {8, 12}, {12, 16}, {16, 20}, {20, 25}};

// A slot value below 1 counts as not set and gives two bins per sector, so 12 sectors give 24
// bins. The clamp keeps n at 1 or more, which the division by n in PutBlock needs.
int TiPolarBinCount(const RunData& run) {
  int n = SlotInteger(run, vesk_slot::kPolarTiBins);
  if (n < 1) n = 2 * run.sectors->count;
  return std::clamp(n, 1, 360);
}

// Bin 1..n of a direction, 0 for a missing one.
int DirectionBin(float direction, int n) {
  if (!IsValid(direction)) return 0;
  // fmod keeps the sign of its argument, so -10 stays -10 and becomes 350 by the addition. With n
  // = 24, 350 * 24 / 360 = 23.3 gives index 23, bin 24.
  double d = std::fmod(static_cast<double>(direction), 360.0);
  if (d < 0) d += 360.0;
  const int i = static_cast<int>(std::floor(d * n / 360.0));
  // A tiny negative direction plus 360 can round to exactly 360, which gives index n; the clamp
  // puts it into the last bin instead of one past the end.
  return std::clamp(i, 0, n - 1) + 1;
}

struct PolarBin {
  RunningStats value;
  RunningStats speed;
  RunningStats sdv;
  RunningStats other;  // ratio blocks: the reference TI
};

struct TiPolarBlock {
  int instrument = 0;
  int anemometer = 0;
  float low = 0;
  float high = 0;
  bool ratio = false;
  std::vector<PolarBin> bins;
};

void PutBlock(BinaryWriter& out, const TiPolarBlock& b) {
  const int n = static_cast<int>(b.bins.size());
  exchange::TiPolarBlock block;
  block.instrument = b.instrument;
  block.anemometer = b.anemometer;
  block.low = b.low;
  block.high = b.high;
  for (int i = 0; i < n; ++i) {
    const PolarBin& bin = b.bins[static_cast<size_t>(i)];
    const auto count = static_cast<int32_t>(bin.value.weight);
    block.records += count;
    // Lower edge of the bin in degrees: with n = 24, i = 3 gives 45.
    block.direction.push_back(static_cast<float>(360.0 * i / n));
    block.count.push_back(count);
    if (!b.ratio) {
      block.value.push_back(static_cast<float>(bin.value.Mean()));
    } else {
      const double ref = bin.other.Mean();
      // The quotient of two means, not the mean of the record ratios: TI 0.1 and 0.2 against 0.1
      // and 0.4 gives 0.15 / 0.25 = 0.6. An empty bin or a reference mean of 0 gives 0 instead of
      // a division by zero.
      block.value.push_back(static_cast<float>(bin.value.weight > 0 && ref > 0 ? bin.value.Mean() / ref : 0.0));
    }
    block.sd.push_back(static_cast<float>(b.ratio ? bin.other.Mean() : bin.value.Sd()));
    block.meanSpeed.push_back(static_cast<float>(bin.speed.Mean()));
    block.meanSdv.push_back(static_cast<float>(bin.sdv.Mean()));
  }
  exchange::WriteTiPolarBlock(out, block);
}

float TurbulenceOf(const float* sdv, const float* speed, size_t r) {
  // The null tests must come first, as the later ones index the series. A speed of 0 or less has
  // no TI; 1.2 at 8 m/s gives 0.15.
  if (sdv == nullptr || speed == nullptr || !IsValid(sdv[r]) || !IsValid(speed[r]) || speed[r] <= 0) return kMissing;
  return sdv[r] / speed[r];
}

}  // namespace

BinaryWriter TiPolarBytes(const RunData& run) {
  const RunConfig& c = *run.config;
  const RunDerived& d = *run.derived;
  const size_t records = d.speed.size();
  const int n = TiPolarBinCount(run);
  const int refU = c.Reference(kSpeed);
  const int ic = c.Instruments(kSpeed);
  const int sdvCount = c.Instruments(kSpeedSdv);
  const int refSdv = c.Reference(kSpeedSdv);
  BinaryWriter out;
  // The direction bin of every record, the same in every block.
  std::vector<uint16_t> directionBin(records);
  for (size_t r = 0; r < records; ++r) directionBin[r] = static_cast<uint16_t>(DirectionBin(d.direction[r], n));

  // 1. The reference anemometer in five speed ranges.
  const float* refSdvSeries = InstrumentSeries(run, kSpeedSdv, refU);
  for (const auto& range : kReferenceRanges) {
    TiPolarBlock b{refU, refU, range[0], range[1], false, std::vector<PolarBin>(static_cast<size_t>(n))};
    for (size_t r = 0; r < records; ++r) {
      const float u = d.speed[r];
      const int i = directionBin[r];
      // The upper limit is excluded, so 8.0 m/s enters only the 8-12 range and no record counts in
      // two of these blocks.
      if (i == 0 || !IsValid(u) || u < range[0] || u >= range[1] || !IsValid(d.ti[r])) continue;
      PolarBin& bin = b.bins[static_cast<size_t>(i - 1)];
      bin.value.Add(d.ti[r]);
      bin.speed.Add(u);
      // A missing SDV keeps the record out of the SDV mean only; its TI and speed are already
      // counted.
      if (refSdvSeries != nullptr && IsValid(refSdvSeries[r])) bin.sdv.Add(refSdvSeries[r]);
    }
    PutBlock(out, b);
  }
  if (ic < 2) return out;

  // 2. Every height in the TI band of its own speed; 3. the ratios to the reference height.
  const float bandLow = run.settings[vesk_slot::kTiBandLow];
  const float bandHigh = run.settings[vesk_slot::kTiBandHigh];
  for (int k = 1; k <= sdvCount; ++k) {
    // SDV instruments beyond the last anemometer are paired with that last one: with 2
    // anemometers, SDV 3 uses speed 2.
    const float* speed = InstrumentSeries(run, kSpeed, std::min(k, ic));
    const float* sdv = InstrumentSeries(run, kSpeedSdv, k);
    TiPolarBlock b{k, std::min(k, ic), bandLow, bandHigh, false, std::vector<PolarBin>(static_cast<size_t>(n))};
    for (size_t r = 0; r < records; ++r) {
      const int i = directionBin[r];
      const float ti = TurbulenceOf(sdv, speed, r);
      // A valid ti proves that both series exist, so speed[r] may be read only after that test.
      // Both band limits are included here, unlike in the ranges above.
      if (i == 0 || !IsValid(ti) || speed[r] < bandLow || speed[r] > bandHigh) continue;
      PolarBin& bin = b.bins[static_cast<size_t>(i - 1)];
      bin.value.Add(ti);
      bin.speed.Add(speed[r]);
      bin.sdv.Add(sdv[r]);
    }
    PutBlock(out, b);
  }
  const float* refSpeedOfSdv = InstrumentSeries(run, kSpeed, std::min(refSdv, ic));
  const float* refSdvOfRatio = InstrumentSeries(run, kSpeedSdv, refSdv);
  for (int j = 1; j <= sdvCount; ++j) {
    // The reference against itself would only give ratios of 1.
    if (j == refSdv) continue;
    const float* speed = InstrumentSeries(run, kSpeed, std::min(j, ic));
    const float* sdv = InstrumentSeries(run, kSpeedSdv, j);
    TiPolarBlock b{j, std::min(j, ic), bandLow, bandHigh, true, std::vector<PolarBin>(static_cast<size_t>(n))};
    for (size_t r = 0; r < records; ++r) {
      const int i = directionBin[r];
      const float ti = TurbulenceOf(sdv, speed, r);
      const float tiRef = TurbulenceOf(refSdvOfRatio, refSpeedOfSdv, r);
      // Both TIs must be valid in the same record, so that the two means of a bin cover the same
      // records.
      if (i == 0 || !IsValid(ti) || !IsValid(tiRef) || tiRef <= 0) continue;
      // The band is tested on the reference speed alone; a record stays in even when the speed
      // paired with instrument j lies outside it.
      if (refSpeedOfSdv[r] < bandLow || refSpeedOfSdv[r] > bandHigh) continue;
      PolarBin& bin = b.bins[static_cast<size_t>(i - 1)];
      bin.value.Add(ti);
      bin.other.Add(tiRef);
      bin.speed.Add(speed[r]);
      bin.sdv.Add(sdv[r]);
    }
    PutBlock(out, b);
  }
  return out;
}

void WriteTiPolarFile(const RunData& run, const std::filesystem::path& folder) {
  if (run.config->Present(kSpeedSdv)) {
    WriteBinaryFile(folder / exchange_file::kTiPolar, TiPolarBytes(run));
  } else {
    RemoveStaleFile(folder / exchange_file::kTiPolar);
  }
}

}  // namespace velantis::engine::writers
