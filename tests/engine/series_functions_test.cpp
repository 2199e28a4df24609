/*
 * Checks three numeric functions of the engine's C interface on series small enough to work out by
 * hand: the fit of a given line, the extremes within an index range, and statistics per direction
 * bin. Inputs, even single numbers, are passed by pointer, and the caller provides the output
 * arrays at their full size.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "velantis2.h"

namespace {

TEST(Rtwo, IsTheDeterminationOfTheGivenLine) {
  const std::vector<float> x{1, 2, 3, 4}, y{2, 4, 6, 8};
  struct Case {
    float slope, intercept;
    int32_t n;
    float expected;
  } cases[] = {
      {2, 0, 4, 1.0f},     // the exact line
      {0, 5, 4, 0.0f},     // the mean line: SSres = SStot
      {2, 1, 4, 0.8f},     // offset by 1: SSres 4, SStot 20
      {2, 0, 1, 0.0f},     // one point determines nothing
      {2, 0, 0, 0.0f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(rtwo(x.data(), y.data(), &c.n, &c.slope, &c.intercept), c.expected, 1e-6) << c.slope << " " << c.intercept;
  // A flat series has SStot = 0, so the usual quotient is undefined: a line through the points
  // gives 1, any other tested here 0.
  const std::vector<float> flat{3, 3, 3};
  const int32_t three = 3;
  const float zero = 0, on = 3, off = 4;
  EXPECT_EQ(rtwo(x.data(), flat.data(), &three, &zero, &on), 1.0f);
  EXPECT_EQ(rtwo(x.data(), flat.data(), &three, &zero, &off), 0.0f);
}

TEST(LocMinmax, FindsTheFirstLargestValueInsideTheSeries) {
  const std::vector<float> s{1, 7, 3, 7, -2, 5};
  const int32_t n = 6;
  struct Case {
    // Both ends are inclusive and may come in either order; they are clamped to the series, so
    // -3..0 becomes 0..0 and 4..99 becomes 4..5. The value 7 stands at 1 and 3, and the first one
    // wins.
    int32_t first, last, idxMax, idxMin;
  } cases[] = {{0, 5, 1, 4}, {2, 5, 3, 4}, {5, 2, 3, 4}, {-3, 0, 0, 0}, {4, 99, 5, 4}};
  for (const Case& c : cases) {
    float lo, hi;
    int32_t iMin, iMax;
    loc_minmax(s.data(), &n, &c.first, &c.last, &lo, &hi, &iMin, &iMax);
    EXPECT_EQ(iMax, c.idxMax) << c.first << ".." << c.last;
    EXPECT_EQ(iMin, c.idxMin) << c.first << ".." << c.last;
    EXPECT_EQ(hi, s[static_cast<size_t>(iMax)]);
  }
}

TEST(DirBinning, BinsRatiosAndDeviationsByDirection) {
  // Four records: two in the first of four bins (0..90), one in the third, one outside the speeds.
  const std::vector<float> a{6, 8, 7, 20}, b{3, 8, 14, 20}, c{0.6f, 0.8f, 1.4f, 2}, d{0.6f, 1.6f, 0.7f, 2};
  const std::vector<float> dir{10, 80, 200, 30};
  const int32_t n = 4, nb = 4;
  const float lo = 5, hi = 10;
  for (int32_t mode : {1, 2, 4, 5}) {
    // One more angle than bins, because both outer edges, 0 and 360, are returned.
    std::vector<float> angle(5), value(4), sd(4), mn(4), mx(4);
    std::vector<int32_t> count(4);
    int32_t total = 0;
    dir_binning(a.data(), b.data(), c.data(), d.data(), dir.data(), &n, &lo, &hi, &nb, &mode, angle.data(),
                value.data(), sd.data(), mn.data(), mx.data(), count.data(), &total);
    EXPECT_EQ(angle, (std::vector<float>{0, 90, 180, 270, 360}));
    EXPECT_EQ(count, (std::vector<int32_t>{2, 0, 1, 0})) << mode;
    EXPECT_EQ(total, 3);
    // Expected values of the first bin's two records, and of the third bin's record.
    double r1, r2, r3;
    switch (mode) {
      case 1: r1 = 0.5; r2 = 1.0; r3 = 2.0; break;
      case 2: r1 = (0.6 / 3) / (0.6 / 6); r2 = (1.6 / 8) / (0.8 / 8); r3 = (0.7 / 14) / (1.4 / 7); break;
      case 4: r1 = 1.0; r2 = 2.0; r3 = 0.5; break;
      default: r1 = 0.6; r2 = 1.6; r3 = 0.7; break;
    }
    EXPECT_NEAR(value[0], (r1 + r2) / 2, 1e-5) << mode;
    // This is the deviation divided by n, not n - 1: in mode 1, 0.5 and 1.0 give 0.25.
    EXPECT_NEAR(sd[0], std::fabs(r1 - r2) / 2, 1e-5) << mode;
    EXPECT_NEAR(mn[0], std::min(r1, r2), 1e-5) << mode;
    EXPECT_NEAR(mx[0], std::max(r1, r2), 1e-5) << mode;
    EXPECT_NEAR(value[2], r3, 1e-5) << mode;
  }
}

}  // namespace
