// The correlation series files that belvanne reads (one site each).
//
// Binary form (written by the Run when a correlation series file is asked for): the layout
//   CorrelationSeriesFile of velantis2_series_records.h. -999 marks a missing value.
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
#include "velantis2_series_records.h"

namespace velantis::engine::correlation {

constexpr int32_t kSeriesVersion = exchange::kSeriesFileVersion;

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
