#pragma once

// Energy and time distributions by wind direction: the chart data on TempData from vesk.bar,
// the best and second-best sectors on Results, the Results pie of equal slices with the best
// sectors pulled out, and the titles of the four BarCharts charts.

#include <string>
#include <string_view>

#include "results/best_sectors.h"

namespace velantis {

class Application;
struct OutputCursor;
struct RunInputs;

// First TempData row of the per-sector speed-class block (four rows per sector in P:Q). Up to
// 16 sectors it is row 223; with more sectors it moves below the twelve monthly direction
// blocks (rows n + 2 to 13(n + 1)) so that they never overwrite it.
constexpr int SpeedClassBlockFirstRow(int sectorCount) {
  const int belowMonthBlocks = 13 * (sectorCount + 1) + 2;
  return belowMonthBlocks > 223 ? belowMonthBlocks : 223;
}

// One line of vesk.bar.
struct DirectionBarLine {
  int sector = 0;
  double energyShare = 0;
  double timeShare = 0;
  double speedClass[4] = {0, 0, 0, 0};
};
DirectionBarLine ParseDirectionBarLine(std::string_view line);

// Reads vesk.bar, writes the chart data on TempData and the BarCharts titles, and returns the best
// and second-best sectors. Deletes vesk.bar when erasing and the run has exactly one anemometer.
BestSectors WriteDirectionDistribution(Application& app, const RunInputs& state);
// Writes those sectors on Results and pulls them out of its pie (whose slices are the TempData
// rows written above); leaves the Results cursor on their first row.
void WriteBestSectors(Application& app, const RunInputs& state, const BestSectors& best, OutputCursor& cursor);

}  // namespace velantis
