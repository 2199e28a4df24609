// The wind-shear exchange of developer mode. ModifyShear.txt names a wind-shear file; slot 331
// says what to do with it: 1 write the run's shear exponents into it, 2 read exponents from it
// and use them for the hub-height extrapolation. A bare name lives in the working folder.
//
// The wind-shear file (comma-separated text, CR LF):
//   Velantis wind shear,1                      title and format version
//   sectors,<S>,bins,26                        direction sectors and speed bins of the run
//   all,<alpha>,<records>                      mean exponent of every record with one
//   sector,bin,alpha,records                   column heads
//   <s>,<b>,<alpha>,<records>                  one line per cell with records: sector 1..S
//                                              (0 = no valid direction), speed bin 1..26
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine_export.h"
#include "run_log.h"
#include "wind_shear_table.h"

namespace velantis::engine {

// The file name that ModifyShear.txt holds (possibly empty), or nullopt when there is no
// readable record; `problem` then says why.
VELANTIS_ENGINE_INTERNAL std::optional<std::string> ReadModifyShearName(const std::filesystem::path& folder,
                                                                        std::string& problem);

// Where a name of ModifyShear.txt lives: a bare or relative name inside the working folder.
VELANTIS_ENGINE_INTERNAL std::filesystem::path WindShearFilePath(const std::filesystem::path& folder,
                                                                 const std::string& name);

VELANTIS_ENGINE_INTERNAL std::vector<std::string> WindShearFileLines(const WindShearTable& table);

// Parses a wind-shear file's text. Returns an empty string on success, else what is wrong (with
// the line number).
VELANTIS_ENGINE_INTERNAL std::string ParseWindShearFile(std::string_view text, WindShearTable& table);

// Slot 331 = 2: the table of the named file, when it can be read and has the run's sector count;
// else nullopt and the run uses its own exponents. Every outcome is noted in the log.
VELANTIS_ENGINE_INTERNAL std::optional<WindShearTable> ImportWindShear(const float* settings,
                                                                      const std::filesystem::path& folder,
                                                                      int sectorCount, RunLog& log);

// Slot 331 = 1: writes the run's table into the named file (an empty name writes nothing, noted
// in the log). Throws std::runtime_error naming the file when it cannot be written.
VELANTIS_ENGINE_INTERNAL void ExportWindShear(const float* settings, const std::filesystem::path& folder,
                                              const WindShearTable& table, RunLog& log);

}  // namespace velantis::engine
