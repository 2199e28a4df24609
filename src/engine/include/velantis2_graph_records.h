// Record layouts of the polar graph files that vesk writes and the graph pictures read:
// TI_polar.bin, InclAngPolar.bin and WS_polar.bin. Each record is declared once here, with the
// one function that writes it and the one that reads it back (velantis2_binary_io.h).
// Directions are degrees; a bin without records holds 0 in every statistic.
#ifndef VELANTIS2_GRAPH_RECORDS_H
#define VELANTIS2_GRAPH_RECORDS_H

#ifdef __cplusplus

#include <cstdint>
#include <vector>

#include "velantis2_binary_io.h"

namespace velantis::exchange {

// Statistics of one value per direction bin within a speed range [low, high) of the reference
// anemometer. Bin b (0-based) of m is centred on b * 360 / m degrees, so bin 0 spans north.
struct DirectionBins {
  std::int32_t m = 0;  // bin count
  float low = 0;
  float high = 0;
  std::vector<float> direction;  // centre of each bin
  std::vector<std::int32_t> count;
  std::vector<float> mean;
  std::vector<float> sd;  // population standard deviation
  std::vector<float> minimum;
  std::vector<float> maximum;
  std::int32_t Records() const {
    std::int32_t total = 0;
    for (std::int32_t c : count) total += c;
    return total;
  }
};

// The six arrays of m values: direction, count, mean, SD, minimum, maximum.
inline void WriteDirectionBinArrays(BinaryWriter& out, const DirectionBins& bins) {
  out.Singles(bins.direction);
  out.Int32s(bins.count);
  out.Singles(bins.mean);
  out.Singles(bins.sd);
  out.Singles(bins.minimum);
  out.Singles(bins.maximum);
}
inline void ReadDirectionBinArrays(BinaryReader& in, DirectionBins& bins) {
  bins.direction = in.Singles(bins.m);
  bins.count = in.Int32s(bins.m);
  bins.mean = in.Singles(bins.m);
  bins.sd = in.Singles(bins.m);
  bins.minimum = in.Singles(bins.m);
  bins.maximum = in.Singles(bins.m);
}

// ---- InclAngPolar.bin: mean flow inclination per direction bin ----
// One block for the reference inclination sensor, then, with two or more sensors, one block per
// sensor 1..n. Block: Int32 height index (the sensor's number), Int32 sensor, Int32 records of the
// block, Int32 m, Single low, Single high, Int32 sensor count, then the six arrays.
struct InclinationPolarBlock {
  std::int32_t heightIndex = 0;
  std::int32_t sensor = 0;
  std::int32_t records = 0;
  std::int32_t sensorCount = 0;
  DirectionBins bins;
};

inline void WriteInclinationPolarBlock(BinaryWriter& out, const InclinationPolarBlock& b) {
  out.Int32(b.heightIndex);
  out.Int32(b.sensor);
  out.Int32(b.records);
  out.Int32(b.bins.m);
  out.Single(b.bins.low);
  out.Single(b.bins.high);
  out.Int32(b.sensorCount);
  WriteDirectionBinArrays(out, b.bins);
}
inline InclinationPolarBlock ReadInclinationPolarBlock(BinaryReader& in) {
  InclinationPolarBlock b;
  b.heightIndex = in.Int32();
  b.sensor = in.Int32();
  b.records = in.Int32();
  b.bins.m = in.Count();
  b.bins.low = in.Single();
  b.bins.high = in.Single();
  b.sensorCount = in.Int32();
  ReadDirectionBinArrays(in, b.bins);
  return b;
}

// ---- WS_polar.bin: the shear exponent between the lowest and the highest anemometer ----
// Int32 anemometer count, Int32 records, Int32 m, Single low, Single high, Int32 0, then the six
// arrays of the exponent per direction bin of the reference vane.
struct ShearPolarFile {
  std::int32_t anemometers = 0;
  std::int32_t records = 0;
  DirectionBins bins;
};

inline void WriteShearPolarFile(BinaryWriter& out, const ShearPolarFile& f) {
  out.Int32(f.anemometers);
  out.Int32(f.records);
  out.Int32(f.bins.m);
  out.Single(f.bins.low);
  out.Single(f.bins.high);
  out.Int32(0);
  WriteDirectionBinArrays(out, f.bins);
}
inline ShearPolarFile ReadShearPolarFile(BinaryReader& in) {
  ShearPolarFile f;
  f.anemometers = in.Int32();
  f.records = in.Int32();
  f.bins.m = in.Count();
  f.bins.low = in.Single();
  f.bins.high = in.Single();
  in.Int32();  // always 0
  ReadDirectionBinArrays(in, f.bins);
  return f;
}

// ---- TI_polar.bin: turbulence intensity per direction bin ----
// Blocks of 24 + 24 n bytes, no file header: Int32 instrument, Int32 anemometer (height index),
// Int32 n, Single low, Single high, Int32 records; then n values each of direction (the lower
// edge of the bin), Int32 count, value, sd, mean speed, mean speed SDV. Bin i (1-based) spans
// [(i-1) 360/n, i 360/n). In a ratio block (the TI of an instrument over the reference's) `sd`
// holds the mean TI of the reference.
struct TiPolarBlock {
  std::int32_t instrument = 0;
  std::int32_t anemometer = 0;
  float low = 0;
  float high = 0;
  std::int32_t records = 0;
  std::vector<float> direction;
  std::vector<std::int32_t> count;
  std::vector<float> value;
  std::vector<float> sd;
  std::vector<float> meanSpeed;
  std::vector<float> meanSdv;
  std::int32_t Bins() const { return static_cast<std::int32_t>(direction.size()); }
};

inline void WriteTiPolarBlock(BinaryWriter& out, const TiPolarBlock& b) {
  out.Int32(b.instrument);
  out.Int32(b.anemometer);
  out.Int32(b.Bins());
  out.Single(b.low);
  out.Single(b.high);
  out.Int32(b.records);
  out.Singles(b.direction);
  out.Int32s(b.count);
  out.Singles(b.value);
  out.Singles(b.sd);
  out.Singles(b.meanSpeed);
  out.Singles(b.meanSdv);
}
inline TiPolarBlock ReadTiPolarBlock(BinaryReader& in) {
  TiPolarBlock b;
  b.instrument = in.Int32();
  b.anemometer = in.Int32();
  const std::int32_t n = in.Count();
  b.low = in.Single();
  b.high = in.Single();
  b.records = in.Int32();
  b.direction = in.Singles(n);
  b.count = in.Int32s(n);
  b.value = in.Singles(n);
  b.sd = in.Singles(n);
  b.meanSpeed = in.Singles(n);
  b.meanSdv = in.Singles(n);
  return b;
}

}  // namespace velantis::exchange

#endif  // __cplusplus
#endif  // VELANTIS2_GRAPH_RECORDS_H
