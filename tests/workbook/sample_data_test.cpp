/*
 * Checks the generated sample data through its text alone. Both tests split a generator's output
 * into rows of strings and convert columns to numbers as needed. The first looks at repeatability,
 * record count, marked faults and wind shear; the second at whether the two sites' speeds vary
 * together.
 */
#include "workbook/sample_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Splits on whitespace, so an empty line still gives a row, with no items.
std::vector<std::vector<std::string>> Rows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(text);
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    std::istringstream f(line);
    std::vector<std::string> row;
    std::string item;
    while (f >> item) row.push_back(item);
    rows.push_back(row);
  }
  return rows;
}

TEST(SampleData, IsDeterministicAndLooksLikeAMastYear) {
  const std::string a = velantis::GenerateMastYear();
  EXPECT_EQ(a, velantis::GenerateMastYear());
  const auto rows = Rows(a);
  // 365 days of 144 records minus the two days of the March gap.
  ASSERT_EQ(rows.size(), static_cast<size_t>(363 * 144));
  double sum80 = 0, sum40 = 0;
  int n = 0, missing = 0, stuck = 0;
  for (const auto& r : rows) {
    ASSERT_EQ(r.size(), 16u);
    const double u40 = std::stod(r[2]), u80 = std::stod(r[4]);
    if (std::stod(r[3]) == -999.0) ++missing;
    if (r[0] == "14/06/2021" && r[11] == "212.4") ++stuck;
    // A -999 in u40 fails the first test, and both sums take the same records, so the two means
    // stay comparable.
    if (u40 > 0 && u80 < 40) {
      sum40 += u40;
      sum80 += u80;
      ++n;
    }
  }
  const double mean80 = sum80 / n;
  EXPECT_GT(mean80, 5.5);
  EXPECT_LT(mean80, 9.0);
  EXPECT_GT(mean80, sum40 / n);  // shear: faster aloft
  EXPECT_EQ(missing, 144);       // one day without the 60 m cup
  EXPECT_EQ(stuck, 72);          // twelve hours of a stuck vane
}

TEST(SampleData, SecondSiteFollowsTheMast) {
  const auto mast = Rows(velantis::GenerateMastYear());
  const auto site = Rows(velantis::GenerateSecondSite());
  ASSERT_GT(site.size(), 50000u);
  // Correlate hourly means of the first 30 days (both files start on 1 January without gaps).
  std::vector<double> a, b;
  // At 144 records a day, six make an hour: 4320 records give 720 pairs.
  for (size_t i = 0; i + 6 <= 30 * 144; i += 6) {
    double sa = 0, sb = 0;
    for (size_t j = i; j < i + 6; ++j) {
      // A -999 counts as 0 here, or it would swamp the hour's real speeds.
      sa += std::stod(mast[j][3]) > 0 ? std::stod(mast[j][3]) : 0;
      sb += std::stod(site[j][2]);
    }
    // The sum serves as the mean: a constant factor of 6 cancels in the correlation.
    a.push_back(sa);
    b.push_back(sb);
  }
  double ma = 0, mb = 0;
  for (size_t i = 0; i < a.size(); ++i) ma += a[i], mb += b[i];
  ma /= a.size();
  mb /= b.size();
  double sab = 0, saa = 0, sbb = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    sab += (a[i] - ma) * (b[i] - mb);
    saa += (a[i] - ma) * (a[i] - ma);
    sbb += (b[i] - mb) * (b[i] - mb);
  }
  EXPECT_GT(sab / std::sqrt(saa * sbb), 0.8);
}

}  // namespace
