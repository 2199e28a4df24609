// PeriodsToExclude.txt: time periods whose records the analysis leaves out (both limits included).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "engine_export.h"

namespace velantis::engine {

struct ExcludedPeriod {
  int64_t from = 0;  // seconds since 2000-01-01
  int64_t to = 0;
};

// Lines 3 on: "dd/mm/yyyy hh:nn:ss - dd/mm/yyyy hh:nn:ss". Any non-digit characters separate the
// twelve numbers, so the separators of any regional setting are accepted. Lines that do not
// hold twelve numbers, or whose start is after the end, are skipped (and counted in skipped).
VELANTIS_ENGINE_INTERNAL std::vector<ExcludedPeriod> ParseExcludedPeriods(std::string_view text, int& skipped);

// A missing file means no periods.
std::vector<ExcludedPeriod> ReadExcludedPeriods(const std::filesystem::path& file, int& skipped);

}  // namespace velantis::engine
