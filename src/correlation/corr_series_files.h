#pragma once

// The four binary series files that belvanne leaves in the working folder after a correlation
// run (ref0-inc0.bin, ref-inc.bin, sync.bin, pred.bin; layouts in velantis2_series_records.h),
// read into the series of the correlation viewer and graphs. sync.bin and pred.bin carry no
// header: they are read with the headers that ref-inc.bin left in the CorrSeriesHeaders of the
// caller, so ref-inc.bin is always read before them.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>
#include "velantis2_binary_io.h"
#include "velantis2_exchange_files.h"
#include "velantis2_series_records.h"

namespace velantis {

struct EngineFunctions;

inline constexpr const char* kRef0Inc0File = exchange_file::kInitialSeries;
inline constexpr const char* kRefIncFile = exchange_file::kCommonSeries;
inline constexpr const char* kSyncFile = exchange_file::kConcurrentSeries;
inline constexpr const char* kPredFile = exchange_file::kPredictedSeries;

// The four integers of one site's header.
using SeriesHeader = exchange::SeriesSiteHeader;

// The headers of both sites as the file read last left them (RefSeries*, TargetSeries*).
struct CorrSeriesHeaders {
  SeriesHeader Ref;
  SeriesHeader Target;
};

// One site's series as read, times still packed (seconds on the engine's time scale). SDV and
// gust are zeros when the file has no such array. Every reader throws std::runtime_error naming
// the file when it cannot be read or is shorter than its counts.
struct RawSeriesBlock {
  std::vector<float> speed;
  std::vector<float> direction;
  std::vector<float> sdv;
  std::vector<float> gust;
  std::vector<std::int32_t> packed_times;
  int count() const { return static_cast<int>(speed.size()); }
};

// One site's series in memory with its times as host date serials.
struct SeriesBlock {
  int count = 0;
  std::vector<float> speed;
  std::vector<float> direction;
  std::vector<float> sdv;
  std::vector<float> gust;
  std::vector<double> times;
};

struct SeriesPair {
  RawSeriesBlock ref;
  RawSeriesBlock target;
};

// A binary file of the correlation run read whole, named in messages by its file name.
exchange::BinaryReader ReadCorrelationFile(const std::filesystem::path& file);

// ref0-inc0.bin: leaves both headers in `headers`.
SeriesPair ReadRef0Inc0File(const std::filesystem::path& file, CorrSeriesHeaders& headers);
// ref-inc.bin: leaves both headers in `headers`.
SeriesPair ReadRefIncFile(const std::filesystem::path& file, CorrSeriesHeaders& headers);
// sync.bin, with the headers that ref-inc.bin left.
SeriesPair ReadSyncFile(const std::filesystem::path& file, const CorrSeriesHeaders& headers);
// pred.bin, with the headers that ref-inc.bin left: SDV only when both sites have one, gust only
// when both have one.
RawSeriesBlock ReadPredFile(const std::filesystem::path& file, const CorrSeriesHeaders& headers);

// A packed target time on the reference site's clock: t - shift x 60, rounded to the nearest
// whole second with halves to the even neighbour.
std::int32_t ShiftPackedTime(std::int32_t packed, float shift_minutes);

// The date-times (host date serials) of packed times through the engine's timeunpack, each first
// shifted by `shift_minutes` (0 for none). Throws std::runtime_error when the engine has no
// timeunpack.
std::vector<double> UnpackSeriesTimes(const std::vector<std::int32_t>& packed, float shift_minutes,
                                      const EngineFunctions& engine);

// A block with its times unpacked.
SeriesBlock ToSeriesBlock(const RawSeriesBlock& raw, float shift_minutes, const EngineFunctions& engine);

// Deletes a file of the working folder (the last reader's clean-up when erasing); no error when
// it is missing.
void DeleteSeriesFile(const std::filesystem::path& file);

}  // namespace velantis
