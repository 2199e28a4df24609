#pragma once

// The four binary series files that belvanne leaves in the working folder after a correlation
// run, and their readers:
//   ref0-inc0.bin  the initial series of both sites, each at its own time step;
//   ref-inc.bin    the series of both sites at the common time step;
//   sync.bin       the concurrent set (records of both sites at the same times);
//   pred.bin       the predicted target series (only with a second output file).
// Values are 4-byte little-endian integers and IEEE singles; every file begins with a lead value
// that nobody interprets. A series block is speed, direction, [SDV], [gust], packed times, each
// an array of N elements; the optional arrays are present by the site's header.
//
// sync.bin and pred.bin carry no header: they are read with the headers that ref-inc.bin left in
// the CorrSeriesHeaders of the caller, so ref-inc.bin is always read before them.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>
#include "velantis2_exchange_files.h"

namespace velantis {

struct EngineFunctions;

inline constexpr const char* kRef0Inc0File = exchange_file::kInitialSeries;
inline constexpr const char* kRefIncFile = exchange_file::kCommonSeries;
inline constexpr const char* kSyncFile = exchange_file::kConcurrentSeries;
inline constexpr const char* kPredFile = exchange_file::kPredictedSeries;

// The four integers of one site's header.
struct SeriesHeader {
  std::int32_t Flag1 = 0;    // not interpreted
  std::int32_t Flag2 = 0;    // not interpreted
  std::int32_t HasSdv = 0;   // > 0: the site's blocks carry a wind-speed SDV array
  std::int32_t HasGust = 0;  // > 0: the site's blocks carry a gust array
  bool Sdv() const { return HasSdv > 0; }
  bool Gust() const { return HasGust > 0; }
};

// The headers of both sites as the file read last left them (RefSeries*, TargetSeries*).
struct CorrSeriesHeaders {
  SeriesHeader Ref;
  SeriesHeader Target;
};

// One site's series as read, times still packed (seconds on the engine's time scale). SDV and
// gust are zeros when the file has no such array.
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

// Reader of one series file, read whole. Every read past the file's end, and a record count
// below 1, throws std::runtime_error naming the file.
class SeriesFileReader {
 public:
  explicit SeriesFileReader(const std::filesystem::path& file);
  std::int32_t Int32();
  std::vector<float> Singles(std::int32_t count);
  std::vector<std::int32_t> Int32s(std::int32_t count);
  std::int32_t RecordCount();  // a count that must be at least 1
  SeriesHeader ReadSeriesHeader();
  RawSeriesBlock ReadSeriesBlock(std::int32_t count, const SeriesHeader& site);
  const std::filesystem::path& file() const { return file_; }
  bool AtEnd() const { return pos_ >= bytes_.size(); }

 private:
  std::filesystem::path file_;
  std::string bytes_;
  std::size_t pos_ = 0;
};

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
