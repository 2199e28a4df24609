// Per-record series for the record-by-record check graphs: which records all the series of a
// file have, and the series of those records.
#pragma once

#include <utility>
#include <vector>

#include "dataset.h"
#include "engine_export.h"

namespace velantis::engine::writers {

// A channel of the store: quantity and 1-based instrument.
using Channel = std::pair<int, int>;

// Indexes of the records whose every listed channel is valid (the reference speed of the
// derived series too when withReferenceSpeed).
VELANTIS_ENGINE_INTERNAL std::vector<size_t> ConcurrentRecords(const RunData& run, const std::vector<Channel>& channels,
                                                               bool withReferenceSpeed = false);

// The values of one channel at the given records.
VELANTIS_ENGINE_INTERNAL std::vector<float> ChannelAt(const RunData& run, Channel channel,
                                                      const std::vector<size_t>& records);

// The values of a derived series at the given records.
VELANTIS_ENGINE_INTERNAL std::vector<float> SeriesAt(const std::vector<float>& series, const std::vector<size_t>& records);

}  // namespace velantis::engine::writers
