#pragma once

// The template sheets and named charts of the distribution, wind-rose and turbulence output:
// `Tables`, `3D` ("Chart 1" turbulence, "Chart 2" data distribution), `BarCharts` ("Chart 1" to
// "Chart 4"), the `Results` pie "Chart 3" and speed-class chart "Chart 4", the `Weibull`
// turbulence chart "Chart 3", the wind roses of `Velantis`, and the chart-data sheet `TempData`.

namespace velantis {

class Workbook;

// Adds to the workbook whatever of the above is missing: sheets that do not exist are added at
// the end, charts that a sheet lacks are placed on it. Existing sheets, cells and charts are
// left as they are, so the call can follow other template parts in any order.
void AddDistributionTemplateParts(Workbook& wb);

}  // namespace velantis
