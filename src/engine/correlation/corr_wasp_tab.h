// The WAsP TAB adjustment of a correlation run: the target's observed wind climate (a WAsP TAB
// file named in WaspTabAdj.txt) scaled by the long-term variation that the reference shows, the
// ratio of the reference's mean speed over its whole series to its mean over the concurrent
// records. The speed factor of the TAB file's third line is multiplied by that ratio; the result
// is written next to the working folder's files as "<name>_adjusted.tab".
#pragma once

#include <filesystem>
#include <string>

#include "engine_export.h"

namespace velantis::engine::correlation {

struct WaspTab {
  std::filesystem::path source;
  std::string text;
};

// Reads WaspTabAdj.txt of the folder and the TAB file it names (relative names from the folder).
// Returns false when either cannot be opened.
VELANTIS_ENGINE_INTERNAL bool ReadWaspTabRequest(const std::filesystem::path& folder, WaspTab& tab, std::string& fault);

// The adjusted text, or an empty string when the third line holds no speed factor.
VELANTIS_ENGINE_INTERNAL std::string AdjustWaspTab(const std::string& text, double factor);

}  // namespace velantis::engine::correlation
