#pragma once

// The template parts of the time-pattern output: `TimeCharts` with "HourChart", "DayChart" and
// "MonthChart", `12diurnal` with its twelve monthly diurnal charts and caption cell D1, `12pie`
// with the twelve pies "Pie1" to "Pie12", and the chart sheets `UhourG`, `DIRhourG` and
// `WTprodG` after which the Run places its day-by-hour tables.

namespace velantis {

class Workbook;

// Adds whatever of the above is missing: missing sheets at the end, missing charts on their
// sheet. Existing sheets, cells and charts are left as they are.
void AddTimePatternTemplateParts(Workbook& wb);

}  // namespace velantis
