// Binary output of the correlation files: the exchange files' one writer and the series
// records of velantis2_series_records.h, filled from the run's series.
#pragma once

#include <cstdint>
#include <vector>

#include "correlation/corr_types.h"
#include "velantis2_series_records.h"
#include "writers/binary_output.h"

namespace velantis::engine::correlation {

using exchange::BinaryWriter;
using writers::WriteBinaryFile;

// The site header of the series files: layout 1, the time step of the records, HasSdv, HasGust.
exchange::SeriesSiteHeader SiteHeader(const CorrSeries& s, int32_t stepSeconds);
// The records `index` of s (every record when the list is empty); SDV and gust when s has them.
exchange::SeriesRecords SeriesRecordsOf(const CorrSeries& s, const std::vector<uint32_t>& index = {});

}  // namespace velantis::engine::correlation
