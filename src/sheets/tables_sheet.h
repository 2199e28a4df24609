#pragma once

// The Tables sheet: events per speed bin and direction sector, crane-work days per month, the
// monthly distribution and WAsP TAB blocks with the per-month tables, the largest successive
// wind-vane rotations; and the 3D sheet's "Chart 2" pointed at the events table.

namespace velantis {

class Application;
class Worksheet;
struct RunState;

// Rebuilds `Tables` from U_bin_stats.txt, monthly_days_for_crane_works.txt and, when 12dd.txt
// exists, the blocks of BuildMonthlyDistributionBlocks. Does nothing when the run has no wind
// speed.
void BuildTablesSheet(Application& app, const RunState& state);

// The blocks from row 36 on (12dd.txt, 12dd-hub.txt, Wasp.tab, Wasp-hh.tab, per-month tables).
// Returns the row after the last used row; `firstRow` when 12dd.txt does not exist.
int BuildMonthlyDistributionBlocks(Application& app, const RunState& state, Worksheet& tables,
                                   int firstRow);

}  // namespace velantis
