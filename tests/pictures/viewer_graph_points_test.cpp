// The points a viewer's picture draws of a plot: missing values and missing records break the line.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "pictures/graph_model.h"
#include "pictures/viewer_graph.h"

namespace velantis {
namespace {

constexpr float kGap = kMissingPoint;
constexpr double kStep = 1.0 / 144;  // ten minutes

TEST(ViewerPlotPoints, MissingValuesAndMissingRecordsBecomeOneBreakEach) {
  struct Case {
    const char* what;
    std::vector<double> records;  // record times, in steps from 0
    std::vector<float> values;
    std::vector<float> expected;  // the values drawn, kGap for a break
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {"regular", {0, 1, 2, 3}, {1, 2, 3, 4}, {1, 2, 3, 4}},
      {"a -999 mark", {0, 1, 2, 3, 4}, {1, 2, -999, 4, 5}, {1, 2, kGap, 4, 5}},
      {"two marks and a NaN in a row", {0, 1, 2, 3, 4, 5}, {1, -999, nan, -999, 5, 6}, {1, kGap, 5, 6}},
      {"a record missing", {0, 1, 2, 4, 5, 6}, {1, 2, 3, 4, 5, 6}, {1, 2, 3, kGap, 4, 5, 6}},
      {"a day missing after a mark", {0, 1, 2, 146, 147}, {1, 2, -999, 4, 5}, {1, 2, kGap, 4, 5}},
      {"a step within one and a half", {0, 1, 2, 3.4, 4.4}, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    std::vector<double> times;
    for (double r : c.records) times.push_back(41275 + r * kStep);
    ViewerPlotView plot;
    plot.x = times;
    plot.y = c.values;
    std::vector<float> drawn;
    for (const auto& [x, y] : ViewerPlotPoints(plot)) {
      drawn.push_back(y);
      if (y == kGap) {
        EXPECT_EQ(x, kGap) << c.what;
      }
    }
    EXPECT_EQ(drawn, c.expected) << c.what;
  }
}

// Zoomed into one day of a year of 10-minute records, the records stand evenly spaced across
// the picture: times carried in single precision from the year's start would snap them to a
// grid of some six minutes.
TEST(ViewerPicture, ADayOfAYearOfRecordsIsDrawnWithEvenSpacing) {
  std::vector<double> times;
  std::vector<float> values;
  for (int i = 0; i < 365 * 144; ++i) {
    times.push_back(45292 + i * kStep);  // 2024
    values.push_back(i % 2 ? 10.0f : 0.0f);
  }
  ViewerPlotView plot;
  plot.x = times;
  plot.y = values;
  plot.visible = true;
  plot.colour = 0x0000ff;  // red
  std::vector<TimeSeriesAxis> axes(3);
  axes[0].minimum = 45292 + 200.0;  // one day in July
  axes[0].maximum = 45292 + 201.0;
  axes[1].minimum = 0;
  axes[1].maximum = 10;
  axes[2].minimum = 0;
  axes[2].maximum = 360;
  const GraphImage image = RenderViewerImage("zoom", axes, {plot}, {}, 1600, 700);
  // The columns where the line reaches the top of the scale: one peak every 20 minutes.
  const int top = int(std::lround(image.plot_y)) + 1;
  std::vector<double> peaks;
  int run_start = -1;
  for (int x = int(image.plot_x) + 2; x < int(image.plot_x + image.plot_width) - 2; ++x) {
    bool red = false;
    for (int y = top; y <= top + 2 && !red; ++y) {
      const std::uint32_t p = image.pixels[std::size_t(y) * std::size_t(image.width) + std::size_t(x)];
      red = ((p >> 16) & 0xff) > 150 && ((p >> 8) & 0xff) < 120;
    }
    if (red && run_start < 0) run_start = x;
    if (!red && run_start >= 0) {
      peaks.push_back((run_start + x - 1) / 2.0);
      run_start = -1;
    }
  }
  ASSERT_GE(peaks.size(), 70u);
  double shortest = 1e9, longest = 0;
  for (std::size_t i = 1; i < peaks.size(); ++i) {
    shortest = std::min(shortest, peaks[i] - peaks[i - 1]);
    longest = std::max(longest, peaks[i] - peaks[i - 1]);
  }
  EXPECT_LT(longest - shortest, 2.5) << "peaks " << shortest << " to " << longest << " pixels apart";
}

}  // namespace
}  // namespace velantis
