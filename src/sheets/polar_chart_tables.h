#pragma once

// The 64-sector wind-rose data on TempData (shares of time and energy per block, mean and
// maximum speed, gust) and the wind-rose titles of the Velantis sheet.

namespace velantis {

class Application;
struct RunState;

// Writes the titles of Velantis D1, D26 and B57 and the blocks TempData A1:C911, AK1:AM846 and
// AW1:AW846.
void BuildPolarChartTables(Application& app, const RunState& state);

}  // namespace velantis
