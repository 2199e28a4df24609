/*
 * Turns the engine's binary series files into per-site blocks, in two stages. Each reader loads
 * its file whole through ReadCorrelationFile, has the matching exchange function parse it and
 * moves the arrays out with ToRawBlock. ReadRef0Inc0File and ReadRefIncFile also fill the caller's
 * CorrSeriesHeaders, which ReadSyncFile and ReadPredFile take as input. ToSeriesBlock is the
 * second stage: it copies a raw block and converts its packed times to date serials through the
 * engine.
 */
#include "correlation/corr_series_files.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "computation/engine_library.h"
#include "pictures/binary_input.h"
#include "results/output_text.h"

namespace velantis {

exchange::BinaryReader ReadCorrelationFile(const std::filesystem::path& file) {
  return ReadBinaryInput(file, file.filename().string());
}

namespace {

// SDV and gust as zeros when the file has no such array.
RawSeriesBlock ToRawBlock(exchange::SeriesRecords&& r) {
  RawSeriesBlock b;
  // Taken before r.speed is moved from: the zero arrays for SDV and gust must be as long as the
  // speed array.
  const std::size_t n = r.speed.size();
  b.speed = std::move(r.speed);
  b.direction = std::move(r.direction);
  b.sdv = r.sdv.empty() ? std::vector<float>(n, 0.0f) : std::move(r.sdv);
  b.gust = r.gust.empty() ? std::vector<float>(n, 0.0f) : std::move(r.gust);
  b.packed_times = std::move(r.packedTimes);
  return b;
}

}  // namespace

SeriesPair ReadRef0Inc0File(const std::filesystem::path& file, CorrSeriesHeaders& headers) {
  exchange::BinaryReader in = ReadCorrelationFile(file);
  exchange::InitialSeriesFile f = exchange::ReadInitialSeriesFile(in);
  // Assigned only once the parse has succeeded, so a file that throws leaves the caller's earlier
  // headers as they were.
  headers.Ref = f.ref.header;
  headers.Target = f.target.header;
  return {ToRawBlock(std::move(f.ref.records)), ToRawBlock(std::move(f.target.records))};
}

SeriesPair ReadRefIncFile(const std::filesystem::path& file, CorrSeriesHeaders& headers) {
  exchange::BinaryReader in = ReadCorrelationFile(file);
  exchange::CommonSeriesFile f = exchange::ReadCommonSeriesFile(in);
  headers.Ref = f.ref.header;
  headers.Target = f.target.header;
  return {ToRawBlock(std::move(f.ref.records)), ToRawBlock(std::move(f.target.records))};
}

SeriesPair ReadSyncFile(const std::filesystem::path& file, const CorrSeriesHeaders& headers) {
  exchange::BinaryReader in = ReadCorrelationFile(file);
  exchange::ConcurrentSeriesFile f = exchange::ReadConcurrentSeriesFile(in, headers.Ref, headers.Target);
  return {ToRawBlock(std::move(f.ref)), ToRawBlock(std::move(f.target))};
}

RawSeriesBlock ReadPredFile(const std::filesystem::path& file, const CorrSeriesHeaders& headers) {
  exchange::BinaryReader in = ReadCorrelationFile(file);
  return ToRawBlock(std::move(exchange::ReadPredictedSeriesFile(in, headers.Ref, headers.Target).records));
}

std::int32_t ShiftPackedTime(std::int32_t packed, float shift_minutes) {
  if (shift_minutes == 0.0f) return packed;
  // In double because a float cannot hold every 32-bit count of seconds. A positive shift moves
  // the time back: 1000 with 10 minutes gives 400, and with 0.125 minutes 992.5, which rounds to
  // 992.
  const double shifted = double(packed) - double(shift_minutes) * 60.0;
  return static_cast<std::int32_t>(std::nearbyint(shifted));  // default rounding: halves to even
}

std::vector<double> UnpackSeriesTimes(const std::vector<std::int32_t>& packed, float shift_minutes,
                                      const EngineFunctions& engine) {
  // Tested before the loop, so a missing export throws even for an empty series.
  if (engine.timeunpack == nullptr) throw std::runtime_error("The engine library does not export timeunpack");
  std::vector<double> times;
  times.reserve(packed.size());
  for (const std::int32_t t : packed) {
    const std::int32_t p = ShiftPackedTime(t, shift_minutes);
    std::int16_t y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0;
    engine.timeunpack(&p, &y, &mo, &d, &h, &mi, &se);
    times.push_back(DateTimeFromParts(y, mo, d, h, mi, se));
  }
  return times;
}

SeriesBlock ToSeriesBlock(const RawSeriesBlock& raw, float shift_minutes, const EngineFunctions& engine) {
  SeriesBlock b;
  b.count = raw.count();
  b.speed = raw.speed;
  b.direction = raw.direction;
  b.sdv = raw.sdv;
  b.gust = raw.gust;
  // The shift touches only the times; raw stays intact and can be converted again with another
  // shift.
  b.times = UnpackSeriesTimes(raw.packed_times, shift_minutes, engine);
  return b;
}

void DeleteSeriesFile(const std::filesystem::path& file) {
  std::error_code ec;
  // The error_code overload does not throw on a file system error; ec is dropped, so a file that
  // cannot be removed simply stays.
  std::filesystem::remove(file, ec);
}

}  // namespace velantis
