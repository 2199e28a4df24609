// Sorting of the staged records by time (stable: records of the same time keep their file order).
#pragma once

#include <cstdint>

#include "data_parser.h"
#include "engine_export.h"
#include "run_log.h"

namespace velantis::engine {

// Extra bytes the sort needs for n records: the order and one permuted copy of the widest series.
VELANTIS_ENGINE_INTERNAL uint64_t SortMemoryNeeded(size_t records);

// Sorts the records when they are not in time order. Returns false, with a log line, when the
// extra memory exceeds memoryCap (0 = no cap) or cannot be allocated; the run then stops.
VELANTIS_ENGINE_INTERNAL bool SortStagedByTime(StagedRecords& records, uint64_t memoryCap, RunLog& log);

}  // namespace velantis::engine
