#include "correlation/corr_series_files.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "computation/engine_library.h"
#include "results/output_text.h"

namespace velantis {

SeriesFileReader::SeriesFileReader(const std::filesystem::path& file) : file_(file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("The file " + file.filename().string() + " cannot be opened for reading");
  bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::int32_t SeriesFileReader::Int32() {
  if (bytes_.size() - pos_ < 4 || pos_ > bytes_.size()) {
    throw std::runtime_error("The file " + file_.filename().string() + " ends at byte " + std::to_string(bytes_.size()) +
                             ", before all the records its counts announce");
  }
  const auto* b = reinterpret_cast<const unsigned char*>(bytes_.data() + pos_);
  pos_ += 4;
  const std::uint32_t u = std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
  std::int32_t v;
  std::memcpy(&v, &u, 4);
  return v;
}

std::vector<float> SeriesFileReader::Singles(std::int32_t count) {
  std::vector<float> out;
  out.reserve(std::size_t(count));
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t bits = Int32();
    float f;
    std::memcpy(&f, &bits, 4);
    out.push_back(f);
  }
  return out;
}

std::vector<std::int32_t> SeriesFileReader::Int32s(std::int32_t count) {
  std::vector<std::int32_t> out;
  out.reserve(std::size_t(count));
  for (std::int32_t i = 0; i < count; ++i) out.push_back(Int32());
  return out;
}

std::int32_t SeriesFileReader::RecordCount() {
  const std::size_t at = pos_;
  const std::int32_t n = Int32();
  if (n < 1) {
    throw std::runtime_error("The file " + file_.filename().string() + " gives a record count of " + std::to_string(n) +
                             " at byte " + std::to_string(at) + "; at least 1 is needed");
  }
  // Each record takes at least 12 bytes of a block: a larger count cannot be in the file.
  if (std::uint64_t(n) * 12u > bytes_.size() - pos_) {
    throw std::runtime_error("The file " + file_.filename().string() + " is shorter than its record count of " +
                             std::to_string(n) + " calls for");
  }
  return n;
}

SeriesHeader SeriesFileReader::ReadSeriesHeader() {
  SeriesHeader h;
  h.Flag1 = Int32();
  h.Flag2 = Int32();
  h.HasSdv = Int32();
  h.HasGust = Int32();
  return h;
}

RawSeriesBlock SeriesFileReader::ReadSeriesBlock(std::int32_t count, const SeriesHeader& site) {
  RawSeriesBlock b;
  b.speed = Singles(count);
  b.direction = Singles(count);
  b.sdv = site.Sdv() ? Singles(count) : std::vector<float>(std::size_t(count), 0.0f);
  b.gust = site.Gust() ? Singles(count) : std::vector<float>(std::size_t(count), 0.0f);
  b.packed_times = Int32s(count);
  return b;
}

SeriesPair ReadRef0Inc0File(const std::filesystem::path& file, CorrSeriesHeaders& headers) {
  SeriesFileReader r(file);
  SeriesPair p;
  r.Int32();  // lead value
  const std::int32_t nr = r.RecordCount();
  headers.Ref = r.ReadSeriesHeader();
  p.ref = r.ReadSeriesBlock(nr, headers.Ref);
  const std::int32_t nt = r.RecordCount();
  headers.Target = r.ReadSeriesHeader();
  p.target = r.ReadSeriesBlock(nt, headers.Target);
  return p;
}

SeriesPair ReadRefIncFile(const std::filesystem::path& file, CorrSeriesHeaders& headers) {
  SeriesFileReader r(file);
  SeriesPair p;
  r.Int32();  // lead value
  headers.Ref = r.ReadSeriesHeader();
  headers.Target = r.ReadSeriesHeader();
  const std::int32_t nr = r.RecordCount();
  p.ref = r.ReadSeriesBlock(nr, headers.Ref);
  const std::int32_t nt = r.RecordCount();
  p.target = r.ReadSeriesBlock(nt, headers.Target);
  return p;
}

SeriesPair ReadSyncFile(const std::filesystem::path& file, const CorrSeriesHeaders& headers) {
  SeriesFileReader r(file);
  SeriesPair p;
  r.Int32();  // lead value
  const std::int32_t n = r.RecordCount();
  p.ref = r.ReadSeriesBlock(n, headers.Ref);
  p.target = r.ReadSeriesBlock(n, headers.Target);
  return p;
}

RawSeriesBlock ReadPredFile(const std::filesystem::path& file, const CorrSeriesHeaders& headers) {
  SeriesFileReader r(file);
  r.Int32();  // lead value
  const std::int32_t n = r.RecordCount();
  SeriesHeader both;
  both.HasSdv = headers.Ref.Sdv() && headers.Target.Sdv() ? 1 : 0;
  both.HasGust = headers.Ref.Gust() && headers.Target.Gust() ? 1 : 0;
  return r.ReadSeriesBlock(n, both);
}

std::int32_t ShiftPackedTime(std::int32_t packed, float shift_minutes) {
  if (shift_minutes == 0.0f) return packed;
  const double shifted = double(packed) - double(shift_minutes) * 60.0;
  return static_cast<std::int32_t>(std::nearbyint(shifted));  // default rounding: halves to even
}

std::vector<double> UnpackSeriesTimes(const std::vector<std::int32_t>& packed, float shift_minutes,
                                      const EngineFunctions& engine) {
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
  b.times = UnpackSeriesTimes(raw.packed_times, shift_minutes, engine);
  return b;
}

void DeleteSeriesFile(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::remove(file, ec);
}

}  // namespace velantis
