// The daily correlation periods of belvanne.txt: the concurrent records cut into periods of
// slot 14 hours (from midnight), each kept when more than 80 % of its time steps are concurrent
// records; its means and the correlation of the speeds above calm at both sites.
#pragma once

#include <vector>

#include "correlation/corr_types.h"
#include "engine_export.h"

namespace velantis::engine::correlation {

// maxLag > 0: the period's shift is the one of the search range (whole common steps) at which its
// speeds correlate best, and r is that correlation; maxLag 0: the run's shift and its r.
// A period needs 3 pairs above calm and a defined correlation.
VELANTIS_ENGINE_INTERNAL std::vector<CorrPeriod> ComputeDailyPeriods(const CorrRun& run, int maxLag,
                                                                    int32_t tolerance);

}  // namespace velantis::engine::correlation
