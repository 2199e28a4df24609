// Belvanne.Ini: the settings file of a correlation run. belvanne takes lines 2 to 6 from it (the
// time-shift search width and the four file names); every setting of the settings vector comes
// from the vector argument of the call, since the SUPER run sets some only after writing the file.
#pragma once

#include <string>
#include <string_view>

#include "correlation/corr_types.h"
#include "engine_export.h"

namespace velantis::engine::correlation {

// Parses the text; returns an empty string on success, else what is wrong (with the line).
VELANTIS_ENGINE_INTERNAL std::string ParseCorrelationIni(std::string_view text, CorrConfig& config);

}  // namespace velantis::engine::correlation
