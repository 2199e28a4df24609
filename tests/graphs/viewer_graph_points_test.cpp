// The points a viewer's picture draws of a plot: missing values and missing records break the line.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "graphs/plot/graph_model.h"
#include "graphs/viewer_graph.h"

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

}  // namespace
}  // namespace velantis
