// The correlation series files that belvanne reads (one site each).
//
// Binary form (written by the Run when a correlation series file is asked for), little-endian:
//   Int32 magic "VLCS", Int32 format version, Int32 record count N, Int32 time step in seconds
//   (0 = not known), site header (Int32 Flag1, Flag2, HasSdv, HasGust), then the series block of
//   the correlation files: N Single speeds, N Single directions, [N Single SDVs], [N Single gusts],
//   N Int32 packed times. -999 marks a missing value.
// Text form: one header line, then one record per line: date (dd/mm/yyyy), time (hh:mm[:ss]),
//   speed, direction, [speed SDV, [gust]], separated like the data files; read with the engine's
//   data-file reader. Every data line has the field count of the first one (4, 5 or 6 fields).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "correlation/corr_types.h"
#include "engine_export.h"

namespace velantis::engine::correlation {

constexpr int32_t kSeriesMagic = 0x53434C56;  // the bytes "VLCS"
constexpr int32_t kSeriesVersion = 1;

enum class SeriesReadStatus {
  kOk,
  kNotSeries,    // neither form: not a correlation series file
  kOldVersion,   // the binary form of an older engine
  kDamaged,      // unreadable, truncated or otherwise inconsistent
};

struct SeriesReadResult {
  SeriesReadStatus status = SeriesReadStatus::kOk;
  std::string detail;  // for the log
};

// Reads a series file in either form.
VELANTIS_ENGINE_INTERNAL SeriesReadResult ReadSeriesFile(const std::filesystem::path& file, CorrSeries& series);
// Reads the bytes of a series file in either form.
VELANTIS_ENGINE_INTERNAL SeriesReadResult ReadSeriesBytes(std::string_view bytes, CorrSeries& series);

// Writes the binary form; stepSeconds 0 when not known. Throws std::runtime_error on failure.
VELANTIS_ENGINE_INTERNAL void WriteSeriesFile(const std::filesystem::path& file, const CorrSeries& series,
                                              int32_t stepSeconds);

}  // namespace velantis::engine::correlation
