#pragma once

// Points the per-sector template charts (BarCharts "Chart 1" and "Chart 3", Weibull "Chart 3",
// Results "Chart 4") at TempData ranges of the run's sector count, and frames the Weibull sheet's
// per-sector table for that many rows.

namespace velantis {

class Application;
struct RunInputs;

void SetDistributionChartRanges(Application& app, const RunInputs& state);

}  // namespace velantis
