#pragma once

// The TI sheet: average, representative and characteristic turbulence intensity per speed bin
// and direction sector (and the average at hub height), and the 3D sheet's "Chart 1" pointed at
// the average table.

#include <string>

namespace velantis {

class Application;
class Worksheet;
struct BinStatsGrid;
struct RunInputs;

// Title rows of the four tables.
constexpr int TurbulenceTableTitleRow(int table) { return 28 + 32 * (table - 1); }

// Re-creates TI after Tables from TI_bin_stats.txt (and TIhub_bin_stats.txt when kHubTurbulenceWritten
// is 1). Without wind-speed SDV the old TI sheet is removed and nothing else happens.
void BuildTurbulenceSheet(Application& app, const RunInputs& state);

// Writes table 1 (average), 2 (representative), 3 (characteristic) or 4 (hub-height average).
void WriteTurbulenceTable(Worksheet& sheet, const RunInputs& state, int table,
                          const BinStatsGrid& grid);

// The note under each table on the minimum data a shown cell needs, naming the minimum hours
// in force.
std::string MinimumDataNote(const RunInputs& state);

}  // namespace velantis
