// Record layouts of the graph files that vesk writes and the graph pictures read: the polar
// files TI_polar.bin, InclAngPolar.bin and WS_polar.bin, the record series of usdv_vs_u.bin,
// Uave_vs_DirAve.bin and dirsdv_vs_dir.bin, the shear files ws1.bin, DayTIvsShear<k>.bin,
// NigTIvsShear<k>.bin, WShearPerTemp.bin and ws_temp.bin, and the instrument comparisons
// AnemCalibr.bin and VaneCalibr.bin, windspeeds.bin, TowerShadow.bin and the time series of every
// channel, Velantis.tsv. Each record is declared
// once here, with the one function that writes it and the one that reads it back
// (velantis2_binary_io.h). Directions are degrees; a bin without records holds 0 in every
// statistic.
#ifndef VELANTIS2_GRAPH_RECORDS_H
#define VELANTIS2_GRAPH_RECORDS_H

#ifdef __cplusplus

#include <cstdint>
#include <utility>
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

// ---- Record series: N concurrent records of two channels per instrument ----

// Two channels over the same N records (x and y of a scatter graph).
struct SeriesPair {
  std::vector<float> first;
  std::vector<float> second;
};

// ---- usdv_vs_u.bin: Int32 anemometer count A, Int32 N, then per anemometer k its N mean speeds
// and N speed SDVs, over the records where every anemometer has both.
struct SpeedSdvFile {
  std::int32_t records = 0;
  std::vector<SeriesPair> anemometers;  // first: speed, second: SDV
};

inline void WriteSpeedSdvFile(BinaryWriter& out, const SpeedSdvFile& f) {
  out.Int32(static_cast<std::int32_t>(f.anemometers.size()));
  out.Int32(f.records);
  for (const SeriesPair& p : f.anemometers) {
    out.Singles(p.first);
    out.Singles(p.second);
  }
}
inline SpeedSdvFile ReadSpeedSdvFile(BinaryReader& in) {
  SpeedSdvFile f;
  const std::int32_t a = in.Count();
  f.records = in.Count();
  for (std::int32_t k = 0; k < a; ++k) {
    SeriesPair p;
    p.first = in.Singles(f.records);
    p.second = in.Singles(f.records);
    f.anemometers.push_back(std::move(p));
  }
  return f;
}

// ---- Uave_vs_DirAve.bin: Int32 anemometer count A, Int32 vane count B, Int32 N, then blocks of
// (Single height, N speeds, N directions): A blocks when A = B (anemometer k with vane k), else
// one block (the reference anemometer with the reference vane).
struct SpeedDirectionBlock {
  float height = 0;
  SeriesPair series;  // first: speed, second: direction
};
struct SpeedDirectionFile {
  std::int32_t anemometers = 0;
  std::int32_t vanes = 0;
  std::int32_t records = 0;
  std::vector<SpeedDirectionBlock> blocks;
  bool Paired() const { return anemometers == vanes; }
};

inline void WriteSpeedDirectionFile(BinaryWriter& out, const SpeedDirectionFile& f) {
  out.Int32(f.anemometers);
  out.Int32(f.vanes);
  out.Int32(f.records);
  for (const SpeedDirectionBlock& b : f.blocks) {
    out.Single(b.height);
    out.Singles(b.series.first);
    out.Singles(b.series.second);
  }
}
inline SpeedDirectionFile ReadSpeedDirectionFile(BinaryReader& in) {
  SpeedDirectionFile f;
  f.anemometers = in.Count();
  f.vanes = in.Count();
  f.records = in.Count();
  const std::int32_t blocks = f.Paired() ? f.anemometers : 1;
  for (std::int32_t k = 0; k < blocks; ++k) {
    SpeedDirectionBlock b;
    b.height = in.Single();
    b.series.first = in.Singles(f.records);
    b.series.second = in.Singles(f.records);
    f.blocks.push_back(std::move(b));
  }
  return f;
}

// ---- dirsdv_vs_dir.bin: Int32 vane count V, Int32 reference vane R (1-based), Int32 N, the N
// reference speeds, the N direction SDVs of the reference vane, then per vane k its N directions
// and N direction SDVs.
struct DirectionSdvFile {
  std::int32_t referenceVane = 0;
  std::int32_t records = 0;
  std::vector<float> referenceSpeed;
  std::vector<float> referenceSdv;
  std::vector<SeriesPair> vanes;  // first: direction, second: direction SDV
};

inline void WriteDirectionSdvFile(BinaryWriter& out, const DirectionSdvFile& f) {
  out.Int32(static_cast<std::int32_t>(f.vanes.size()));
  out.Int32(f.referenceVane);
  out.Int32(f.records);
  out.Singles(f.referenceSpeed);
  out.Singles(f.referenceSdv);
  for (const SeriesPair& p : f.vanes) {
    out.Singles(p.first);
    out.Singles(p.second);
  }
}
inline DirectionSdvFile ReadDirectionSdvFile(BinaryReader& in) {
  DirectionSdvFile f;
  const std::int32_t v = in.Count();
  f.referenceVane = in.Int32();
  f.records = in.Count();
  f.referenceSpeed = in.Singles(f.records);
  f.referenceSdv = in.Singles(f.records);
  for (std::int32_t k = 0; k < v; ++k) {
    SeriesPair p;
    p.first = in.Singles(f.records);
    p.second = in.Singles(f.records);
    f.vanes.push_back(std::move(p));
  }
  return f;
}

// ---- Points of the shear graphs: (Single x, Single y) one after another ----

struct PointList {
  std::vector<float> x;
  std::vector<float> y;
  std::size_t size() const { return x.size(); }
  void Add(float px, float py) {
    x.push_back(px);
    y.push_back(py);
  }
};

inline void WritePoints(BinaryWriter& out, const PointList& p) {
  for (std::size_t i = 0; i < p.x.size(); ++i) {
    out.Single(p.x[i]);
    out.Single(p.y[i]);
  }
}
// `count` points; a count beyond the end of the file throws.
inline PointList ReadPoints(BinaryReader& in, std::int32_t count) {
  if (count < 0) in.Fail("gives a negative count of points");
  if (static_cast<std::size_t>(count) > in.FieldsLeft() / 2)
    in.Fail("ends before all the points its count announces");
  PointList p;
  for (std::int32_t i = 0; i < count; ++i) {
    const float x = in.Single();
    p.Add(x, in.Single());
  }
  return p;
}
// The points to the end of the file, at most `limit` (no limit when negative); a last field
// without its pair is left.
inline PointList ReadPointsToEnd(BinaryReader& in, std::int64_t limit = -1) {
  PointList p;
  while (in.FieldsLeft() >= 2 && (limit < 0 || static_cast<std::int64_t>(p.size()) < limit)) {
    const float x = in.Single();
    p.Add(x, in.Single());
  }
  return p;
}

// ---- ws1.bin: (reference speed m/s, shear exponent alpha) per record with an accepted
// exponent, no header: WritePoints / ReadPointsToEnd.

// ---- DayTIvsShear<k>.bin: Int32 sector (0: the pass has none), Single its share (fraction),
// then the points (TI in %, alpha) of the day records. NigTIvsShear<k>.bin: the points of the
// night records only (WritePoints / ReadPointsToEnd).
struct TiShearDayFile {
  std::int32_t sector = 0;
  float share = 0;
  PointList points;
};

inline void WriteTiShearDayFile(BinaryWriter& out, const TiShearDayFile& f) {
  out.Int32(f.sector);
  out.Single(f.share);
  WritePoints(out, f.points);
}
inline TiShearDayFile ReadTiShearDayFile(BinaryReader& in) {
  TiShearDayFile f;
  f.sector = in.Int32();
  f.share = in.Single();
  f.points = ReadPointsToEnd(in);
  return f;
}

// ---- WShearPerTemp.bin: Single bin width, Single lower edge of the first bin, Single lower and
// upper speed of the records, Int32 records used; Int32 n; n Single bin centres; then per sector
// 1..SectorCount (the file does not hold it): n Int32 counts, n Single means of alpha, n Single
// SDs of alpha (0 for an empty bin).
struct ShearTemperatureSector {
  std::vector<std::int32_t> count;
  std::vector<float> mean;
  std::vector<float> sd;
};
struct ShearTemperatureTable {
  float binWidth = 0;
  float firstEdge = 0;
  float low = 0;
  float high = 0;
  std::int32_t used = 0;
  std::vector<float> centre;
  std::vector<ShearTemperatureSector> sectors;
};

inline void WriteShearTemperatureTable(BinaryWriter& out, const ShearTemperatureTable& t) {
  out.Single(t.binWidth);
  out.Single(t.firstEdge);
  out.Single(t.low);
  out.Single(t.high);
  out.Int32(t.used);
  out.Int32(static_cast<std::int32_t>(t.centre.size()));
  out.Singles(t.centre);
  for (const ShearTemperatureSector& s : t.sectors) {
    out.Int32s(s.count);
    out.Singles(s.mean);
    out.Singles(s.sd);
  }
}
inline ShearTemperatureTable ReadShearTemperatureTable(BinaryReader& in, std::int32_t sectorCount) {
  ShearTemperatureTable t;
  t.binWidth = in.Single();
  t.firstEdge = in.Single();
  t.low = in.Single();
  t.high = in.Single();
  t.used = in.Int32();
  const std::int32_t n = in.Count();
  t.centre = in.Singles(n);
  for (std::int32_t s = 0; s < sectorCount; ++s) {
    ShearTemperatureSector sector;
    sector.count = in.Int32s(n);
    sector.mean = in.Singles(n);
    sector.sd = in.Singles(n);
    t.sectors.push_back(std::move(sector));
  }
  return t;
}

// ---- ws_temp.bin: per sector 1..SectorCount in order: Int32 sector, Int32 m, then m points
// (temperature in degC, alpha).
struct ShearTemperaturePoints {
  std::int32_t sector = 0;
  PointList points;
};

inline void WriteShearTemperaturePoints(BinaryWriter& out,
                                        const std::vector<ShearTemperaturePoints>& sectors) {
  for (const ShearTemperaturePoints& s : sectors) {
    out.Int32(s.sector);
    out.Int32(static_cast<std::int32_t>(s.points.size()));
    WritePoints(out, s.points);
  }
}
inline std::vector<ShearTemperaturePoints> ReadShearTemperaturePoints(BinaryReader& in,
                                                                      std::int32_t sectorCount) {
  std::vector<ShearTemperaturePoints> sectors;
  for (std::int32_t k = 0; k < sectorCount; ++k) {
    ShearTemperaturePoints s;
    s.sector = in.Int32();
    s.points = ReadPoints(in, in.Count());
    sectors.push_back(std::move(s));
  }
  return sectors;
}

// ---- AnemCalibr.bin: Int32 main sector (0: none), then records of n Singles, the speed of
// anemometer 1..n, for the records of the main sector above the calm speed where every
// anemometer has a value. VaneCalibr.bin: no header; records of n Singles, the direction of vane
// 1..n, for the records above 4 m/s where every vane has a value. n is the run's instrument count
// (the files do not hold it).
struct InstrumentRecords {
  std::vector<std::vector<float>> columns;  // columns[i][r]: instrument i + 1 in record r
  std::size_t size() const { return columns.empty() ? 0 : columns[0].size(); }
};

inline void WriteInstrumentRecords(BinaryWriter& out, const InstrumentRecords& t) {
  for (std::size_t r = 0; r < t.size(); ++r)
    for (const std::vector<float>& column : t.columns) out.Single(column[r]);
}
// The whole records to the end of the file, at most `limit`; a last record cut short is left.
inline InstrumentRecords ReadInstrumentRecords(BinaryReader& in, std::int32_t instruments,
                                               std::int64_t limit) {
  InstrumentRecords t;
  if (instruments < 1) return t;
  t.columns.resize(static_cast<std::size_t>(instruments));
  while (static_cast<std::int64_t>(t.size()) < limit &&
         in.FieldsLeft() >= static_cast<std::size_t>(instruments)) {
    for (std::vector<float>& column : t.columns) column.push_back(in.Single());
  }
  return t;
}

// ---- windspeeds.bin: Int32 anemometer count K, Int32 N (every record of the run), the N
// directions of the reference vane, then per anemometer its N mean speeds, N speed SDVs, N
// minimum speeds, N maximum (gust) speeds and N ratios (Umax - Umin) / SDV. kMissingMark where
// a value (or a ratio's part) is missing.
struct MinMaxSpeedSeries {
  std::vector<float> mean;
  std::vector<float> sdv;
  std::vector<float> minimum;
  std::vector<float> maximum;
  std::vector<float> ratio;
};
struct MinMaxSpeedFile {
  std::int32_t records = 0;
  std::vector<float> direction;
  std::vector<MinMaxSpeedSeries> anemometers;
};

inline void WriteMinMaxSpeedFile(BinaryWriter& out, const MinMaxSpeedFile& f) {
  out.Int32(static_cast<std::int32_t>(f.anemometers.size()));
  out.Int32(f.records);
  out.Singles(f.direction);
  for (const MinMaxSpeedSeries& a : f.anemometers) {
    out.Singles(a.mean);
    out.Singles(a.sdv);
    out.Singles(a.minimum);
    out.Singles(a.maximum);
    out.Singles(a.ratio);
  }
}
inline MinMaxSpeedFile ReadMinMaxSpeedFile(BinaryReader& in) {
  MinMaxSpeedFile f;
  const std::int32_t k = in.Count();
  f.records = in.Count();
  f.direction = in.Singles(f.records);
  for (std::int32_t i = 0; i < k; ++i) {
    MinMaxSpeedSeries a;
    a.mean = in.Singles(f.records);
    a.sdv = in.Singles(f.records);
    a.minimum = in.Singles(f.records);
    a.maximum = in.Singles(f.records);
    a.ratio = in.Singles(f.records);
    f.anemometers.push_back(std::move(a));
  }
  return f;
}

// ---- TowerShadow.bin: records of 12 + 8 N bytes (N anemometers, not held by the file), in time
// order: Single reference direction, Int32 packed time, Single reference speed, N Singles speed
// of anemometer j / reference speed, N Singles speed of anemometer j (NaN where missing).
struct TowerShadowRecords {
  std::vector<float> direction;
  std::vector<std::int32_t> packedTime;
  std::vector<float> referenceSpeed;
  std::vector<std::vector<float>> ratio;  // ratio[j][r]: anemometer j + 1 in record r
  std::vector<std::vector<float>> speed;
  std::size_t size() const { return direction.size(); }
};

inline void WriteTowerShadowRecords(BinaryWriter& out, const TowerShadowRecords& t) {
  for (std::size_t r = 0; r < t.size(); ++r) {
    out.Single(t.direction[r]);
    out.Int32(t.packedTime[r]);
    out.Single(t.referenceSpeed[r]);
    for (const std::vector<float>& a : t.ratio) out.Single(a[r]);
    for (const std::vector<float>& a : t.speed) out.Single(a[r]);
  }
}
// The whole records to the end of the file, at most `limit`; a last record cut short is left.
inline TowerShadowRecords ReadTowerShadowRecords(BinaryReader& in, std::int32_t anemometers,
                                                 std::int64_t limit) {
  TowerShadowRecords t;
  const std::size_t n = anemometers > 0 ? static_cast<std::size_t>(anemometers) : 0;
  t.ratio.resize(n);
  t.speed.resize(n);
  while (static_cast<std::int64_t>(t.size()) < limit && in.FieldsLeft() >= 3 + 2 * n) {
    t.direction.push_back(in.Single());
    t.packedTime.push_back(in.Int32());
    t.referenceSpeed.push_back(in.Single());
    for (std::vector<float>& a : t.ratio) a.push_back(in.Single());
    for (std::vector<float>& a : t.speed) a.push_back(in.Single());
  }
  return t;
}

// ---- Velantis.tsv: every measured channel of the run against its record times, for the
// time-series viewer. 7 Int32: layout 1, N records, channel count C, QuantityCount Q,
// MaxLevels, time step in seconds, 0; Q Int32: the quantity of record slot 1..Q; Q Int32: the
// instrument count of that slot; the anemometer heights (as many Singles as the slot of
// quantity 1 has instruments); N Int32 packed record times; C channels of N Singles each
// (quantities 1..14 in order, within each its instruments; NaN where a value is missing or
// rejected); then Int32 N again.
struct RecordSeriesHeader {
  std::int32_t maxLevels = 0;
  std::int32_t timeStepSeconds = 0;
  std::vector<std::int32_t> slotQuantity;
  std::vector<std::int32_t> slotInstruments;
  std::vector<float> heights;
};
struct RecordSeriesFile {
  RecordSeriesHeader header;
  std::vector<std::int32_t> packedTimes;
  std::vector<std::vector<float>> channels;
};

// The channels are written from valueAt(c, r), c = 0..channels-1, r = 0..N-1, so that the
// writer needs no copy of the series.
template <typename ValueAt>
void WriteRecordSeriesFile(BinaryWriter& out, const RecordSeriesHeader& h,
                           const std::vector<std::int32_t>& packedTimes, std::int32_t channels,
                           ValueAt valueAt) {
  const auto n = static_cast<std::int32_t>(packedTimes.size());
  out.Int32(1);
  out.Int32(n);
  out.Int32(channels);
  out.Int32(static_cast<std::int32_t>(h.slotQuantity.size()));
  out.Int32(h.maxLevels);
  out.Int32(h.timeStepSeconds);
  out.Int32(0);
  out.Int32s(h.slotQuantity);
  out.Int32s(h.slotInstruments);
  out.Singles(h.heights);
  out.Int32s(packedTimes);
  for (std::int32_t c = 0; c < channels; ++c)
    for (std::int32_t r = 0; r < n; ++r) out.Single(static_cast<float>(valueAt(c, r)));
  out.Int32(n);
}
inline void WriteRecordSeriesFile(BinaryWriter& out, const RecordSeriesFile& f) {
  WriteRecordSeriesFile(out, f.header, f.packedTimes, static_cast<std::int32_t>(f.channels.size()),
                        [&](std::int32_t c, std::int32_t r) {
                          return f.channels[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)];
                        });
}
inline RecordSeriesFile ReadRecordSeriesFile(BinaryReader& in) {
  RecordSeriesFile f;
  in.Int32();  // layout
  const std::int32_t n = in.Count();
  const std::int32_t channels = in.Count();
  const std::int32_t slots = in.Count();
  f.header.maxLevels = in.Int32();
  f.header.timeStepSeconds = in.Int32();
  in.Int32();
  f.header.slotQuantity = in.Int32s(slots);
  f.header.slotInstruments = in.Int32s(slots);
  std::int32_t anemometers = 0;
  for (std::size_t s = 0; s < f.header.slotQuantity.size(); ++s)
    if (f.header.slotQuantity[s] == 1) anemometers = f.header.slotInstruments[s];
  f.header.heights = in.Singles(anemometers);
  f.packedTimes = in.Int32s(n);
  for (std::int32_t c = 0; c < channels; ++c) f.channels.push_back(in.Singles(n));
  if (in.Int32() != n) in.Fail("does not end with its record count");
  return f;
}

}  // namespace velantis::exchange

#endif  // __cplusplus
#endif  // VELANTIS2_GRAPH_RECORDS_H
