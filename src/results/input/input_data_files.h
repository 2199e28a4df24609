#pragma once

// The quantity table, the channel map, the data-file table of the Input sheet (rows from 3 down:
// file entries, column lists, gains and offsets) and the checks across the data files.

#include <filesystem>
#include <string>
#include <vector>

#include "results/run_context.h"

namespace velantis {

// Names, units and instrument names of the 17 quantities.
void FillQuantityTable(RunState& state);
// Channel map allocated (when needed) and reset: gains 1, columns, offsets, formats, counts 0;
// instrument counts, presence and reference instruments cleared.
void ClearChannelMap(RunState& state);

// Files of `folder` whose names match the pattern ("*" and "?"), ordinary visible files only,
// sorted by name so that a run reads them in the same order every time.
std::vector<std::string> MatchDataFiles(const std::filesystem::path& folder, const std::string& pattern);

// Step 9: the data-file table. False ends the run (after its message and cell selection).
bool ReadDataFileTable(const RunContext& ctx);

// Step 10: checks across the files, instrument counts, the special control signals.
bool CheckDataFiles(const RunContext& ctx);

}  // namespace velantis
