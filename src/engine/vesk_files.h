// The engine's own result files for the Run's tables: vesk.wbl (distribution by speed bin) and
// vesk.t10 (turbulence intensity by sector at the reference speed band).
#pragma once

#include <filesystem>

#include "dataset.h"

namespace velantis::engine {

// 26 lines of seven 12-character fields: bin number, bin centre speed, record count, data
// distribution, Weibull distribution, turbine-energy distribution, cumulative probability
// (all three shares and the cumulative probability as fractions of 1). CR LF line ends.
bool WriteWeibullBinFile(const std::filesystem::path& file, const RunData& run);

// SectorCount lines: characters 1-6 the sector number, 7-20 the turbulence intensity in percent
// (settings slot 400 + 3n + k, 0 when the sector has no record in the band).
bool WriteSectorTurbulenceFile(const std::filesystem::path& file, const RunData& run);

}  // namespace velantis::engine
