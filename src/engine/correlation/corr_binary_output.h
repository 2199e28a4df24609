// Little-endian binary output of the correlation files: Int32 and Single fields gathered in
// memory and written through a temporary file that replaces the target only when complete.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "correlation/corr_types.h"

namespace velantis::engine::correlation {

static_assert(std::endian::native == std::endian::little, "the exchange files are little-endian");

class BinaryOutput {
 public:
  void Int(int32_t v) { Append(&v, 4); }
  void Single(float v) { Append(&v, 4); }
  // A value of a series: NaN becomes the files' missing mark -999.
  void Value(float v) { Single(Valid(v) ? v : kFileMissing); }
  void Values(const std::vector<float>& v) {
    for (float x : v) Value(x);
  }
  void Ints(const std::vector<int32_t>& v) { Append(v.data(), v.size() * 4); }
  const std::string& Bytes() const { return bytes_; }
  // Throws std::runtime_error naming the file on failure.
  void Save(const std::filesystem::path& file) const;

 private:
  void Append(const void* p, size_t n) { bytes_.append(static_cast<const char*>(p), n); }
  std::string bytes_;
};

// The site header of the series files: Flag1, Flag2, HasSdv, HasGust.
void AppendSiteHeader(BinaryOutput& out, const CorrSeries& s, int32_t stepSeconds);
// One series block (speed, direction, [SDV], [gust], times) of the records `index` of s; the
// optional arrays by withSdv / withGust. An empty index list means every record.
void AppendSeriesBlock(BinaryOutput& out, const CorrSeries& s, const std::vector<uint32_t>& index, bool withSdv,
                       bool withGust, int32_t timeShift = 0);

}  // namespace velantis::engine::correlation
