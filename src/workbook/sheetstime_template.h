#pragma once

// The template parts of the time-pattern output: `TimeCharts` with "HourChart", "DayChart" and
// "MonthChart", `12diurnal` with its twelve monthly diurnal charts and caption cell D1, `12pie`
// with the twelve pies "Pie1" to "Pie12", and the chart sheets `UhourG`, `DIRhourG` and
// `WTprodG` after which the Run places its day-by-hour tables.

namespace velantis {

class Workbook;
class Chart;

// Adds whatever of the above is missing: missing sheets at the end, missing charts on their
// sheet. Existing sheets, cells and charts are left as they are.
void AddTimePatternTemplateParts(Workbook& wb);

// The date labels of the daily chart's axis for the days `first_day` to `last_day` (serial
// dates): the axis is a time scale of days whose labels and tick marks stand a whole number of
// days (a period of up to two months, "dd/mm") or months (a longer one, "mmm yy") apart, as
// many as its length holds side by side on a chart `chart_width` points wide.
void SetDayAxisLabels(Chart& chart, double chart_width, double first_day, double last_day);

}  // namespace velantis
