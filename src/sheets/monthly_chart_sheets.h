#pragma once

// The monthly chart-sheet skeleton: re-create a worksheet, write its caption, build and format
// one chart, then for every month with records duplicate it below the previous one, point its
// series at the month's block of rows and title it; hide the columns right of the charts and
// set a print layout of one page wide and four tall.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/model/chart.h"

namespace velantis {

class Application;
class Workbook;
class Worksheet;
struct RunState;

struct MonthlyChartSeriesSource {
  std::string xSheet;  // empty: X values not set
  int xColumn = 0;
  std::string valuesSheet;
  int valuesColumn = 0;
};

struct MonthlyChartSheetSpec {
  std::string sheetName;
  // Placement of the new sheet: before this sheet, or (empty) before the active sheet.
  std::string placeBefore;
  int captionColumn = 3;
  std::string caption;
  std::optional<long> captionRgb;  // font colour of the caption, 0x00BBGGRR
  int seriesCount = 1;
  // Everything of the first chart's format (chart type, legend, axes, series formats).
  std::function<void(Chart&)> formatChart;
  // The month test and the completeness numerator.
  std::function<long(int month, int year)> monthCount;
  // First and last row of block k (1-based).
  std::function<std::pair<int, int>(int k)> blockRows;
  std::vector<MonthlyChartSeriesSource> series;
  // Title text of the chart of (month, year) given the completeness in percent.
  std::function<std::string(int k, int month, int year, double completeness)> title;
  std::string keyword;     // from here on the title is not bold; empty: whole title bold
  bool tailSize7 = false;  // the daily members also set the tail to size 7
  int firstHiddenColumn = 11;
};

// Runs the skeleton from the deletion of the old sheet to the tail. The caller has made its
// presence test. Returns the new sheet.
Worksheet& BuildMonthlyChartSheet(Application& app, const RunState& run,
                                  const MonthlyChartSheetSpec& spec);

// The base format shared by all members: title on, chart-area and plot-area colours, title font,
// category axis captioned `categoryCaption`, value axis captioned `valueCaption` with white major
// gridlines and tick labels "0".
void ApplyMonthlyChartBaseFormat(Chart& chart, bool legend);
void ApplyMonthlyCategoryAxis(Chart& chart, const std::string& caption);
void ApplyMonthlyValueAxis(Chart& chart, const std::string& caption, bool numberFormat0);

// A line of the given palette index for a series border (no line for the "none" constant).
void SetSeriesBorderNone(Series& s);
void SetSeriesMarker(Series& s, MarkerStyle style, int size, int backgroundIndex,
                     int foregroundIndex);

}  // namespace velantis
