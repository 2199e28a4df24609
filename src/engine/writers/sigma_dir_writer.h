// SigmaDir.txt: mean direction SDV per direction-SDV sensor (control signal A), speed bin and
// direction sector (layout: graphsb_sector_bin_table.h). Written when control signal A carries
// the direction SDV (kControlAIsDirectionSdv = 1 and the signal declared) with speed and direction.
#pragma once

#include <string>
#include <vector>

#include "dataset.h"
#include "engine_export.h"

namespace velantis::engine::writers {

VELANTIS_ENGINE_INTERNAL bool ControlAIsDirectionSdv(const RunData& run);
VELANTIS_ENGINE_INTERNAL std::vector<std::string> SigmaDirLines(const RunData& run);

}  // namespace velantis::engine::writers
