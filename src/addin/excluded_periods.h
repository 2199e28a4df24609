#pragma once

// Time periods whose data the analysis leaves out: the block Input!BF1:BG301 (laid out when
// missing), their checks, and the file PeriodsToExclude.txt of the working folder.

#include <filesystem>

#include "host/locale/locale.h"
#include "velantis2_exchange_files.h"

namespace velantis {

class Workbook;
class Ui;

inline constexpr const char* kPeriodsTitle = "Time Periods to Exclude";
inline constexpr const char* kPeriodsFileName = exchange_file::kExcludedPeriods;

// Lays the block out when BF1 lacks the title, writes `working_folder`/PeriodsToExclude.txt and
// sets `abort_run` True (after a message, with the offending cell selected) when a period is
// not valid; False otherwise. A file that cannot be written also stops the run with a message.
void WritePeriodsToExclude(Workbook& workbook, Ui& ui, const Locale& locale,
                           const std::filesystem::path& working_folder, bool& abort_run);

}  // namespace velantis
