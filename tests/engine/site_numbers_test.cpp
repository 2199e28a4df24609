// The numbers of the run a wind engineer signs: the site's air density, the hub speed carried
// from the anemometers next to the hub, the turbulence at the reference speed with the tables'
// minimum of data, and one density for every energy figure.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "run_derived.h"
#include "vesk_harness.h"

namespace velantis::engine::testing {
namespace {

std::string SiteSeries(int count, const std::function<std::vector<double>(int)>& values) {
  std::string s;
  for (int i = 0; i < count; ++i) {
    s += StepStamp(i);
    for (double v : values(i)) {
      char buf[32];
      std::snprintf(buf, sizeof buf, " %.4f", v);
      s += buf;
    }
    s += "\n";
  }
  return s;
}

TEST(SiteNumbers, MethodOneTakesTheElevationInFeet) {
  std::vector<float> s = DefaultSettings();
  s[184] = 1;
  struct Case {
    float metres;
    double density;
  };
  // The standard atmosphere: 1.226 at sea level, 1.112 at 1,000 m (the exponential's 1.107), 1.015 at 1,855 m.
  for (const Case& c : {Case{0, 1.226}, Case{1000, 1.1071}, Case{1855, 1.0147}}) {
    s[6] = c.metres;
    EXPECT_NEAR(1.225 * SiteDensityRatio(s.data(), 0), c.density, 5e-4) << c.metres;
  }
  // Method 0 (no method chosen): each record's own density for the energy; others the site's.
  s[184] = 0;
  EXPECT_DOUBLE_EQ(EnergyDensity(s.data(), 0.97, 5), 0.97);
  s[184] = 1;
  EXPECT_NEAR(EnergyDensity(s.data(), 0.97, 5), 1.0147, 5e-4);
}

TEST(SiteNumbers, HubPairIsTheNeighbouringAnemometers) {
  struct Case {
    std::vector<float> heights;
    double hub;
    int lower, upper, base;
  };
  const Case cases[] = {
      {{10, 38, 55, 87, 122}, 80, 3, 4, 4},   // between 55 and 87, nearer 87
      {{10, 38, 55, 87, 122}, 60, 3, 4, 3},   // nearer 55
      {{10, 38, 55, 87, 122}, 87, 4, 5, 4},   // at an anemometer: that one
      {{10, 38, 55, 87, 122}, 140, 4, 5, 5},  // above the top: the upper pair, from the top
      {{10, 38, 55, 87, 122}, 5, 1, 2, 1},    // below the lowest: the lower pair, from the lowest
      {{40, 10, 80}, 60, 1, 3, 1},            // listed out of order
      {{10, 10, 40}, 20, 1, 3, 1},            // two at one height: the first listed
  };
  for (const Case& c : cases) {
    const HubPair p = ChooseHubPair(c.heights, static_cast<int>(c.heights.size()), c.hub);
    EXPECT_TRUE(p.valid()) << c.hub;
    EXPECT_EQ(p.lower, c.lower) << c.hub;
    EXPECT_EQ(p.upper, c.upper) << c.hub;
    EXPECT_EQ(p.base, c.base) << c.hub;
  }
  EXPECT_FALSE(ChooseHubPair({40}, 1, 80).valid());
  EXPECT_FALSE(ChooseHubPair({40, 40}, 2, 80).valid());
}

// A low anemometer in a slower layer (10 m) bends the fit over every height; the hub at 60 m
// between 40 m and 80 m takes their own profile and lies between their speeds.
TEST(SiteNumbers, HubSpeedLiesBetweenItsNeighbours) {
  WorkFolder folder;
  const double a = 0.1;  // the profile between 40 m and 80 m
  const auto file = folder.Write("mast.txt", SiteSeries(2000, [&](int i) {
    const double u40 = 5 + 4 * (0.5 + 0.5 * std::sin(i * 0.05));
    return std::vector<double>{0.75 * u40, u40, u40 * std::pow(2.0, a), 200 + 30 * std::sin(i * 0.01)};
  }));
  MastSpec spec;
  spec.columns[1] = {{3}, {4}, {5}};
  spec.columns[2] = {{6}};
  spec.heights = {10, 40, 80};
  spec.reference[1] = 3;
  auto settings = DefaultSettings();
  settings[18] = 60;
  settings[218] = 0;  // every fitted exponent accepted
  const VeskResult r = RunVesk(folder, spec, {file}, settings);
  ASSERT_EQ(r.code, 0);
  const double mean80 = r.settings[25];
  const double mean40 = mean80 / std::pow(2.0, a);
  EXPECT_NEAR(r.settings[141], mean40 * std::pow(1.5, a), 1e-3 * mean80);
  EXPECT_GT(r.settings[141], mean40);
  EXPECT_LT(r.settings[141], mean80);
}

// Slot 26: the TI of the band slot 375..376 at the reference anemometer, 0 below one hour of data.
TEST(SiteNumbers, TurbulenceAtTheReferenceSpeedNeedsAnHourOfData) {
  for (int inBand : {4, 30}) {
    WorkFolder folder;
    const auto file = folder.Write("mast.txt", SiteSeries(1000, [&](int i) {
      const bool band = i % 30 == 0 && i / 30 < inBand;
      const double u = band ? 15.0 : 6 + 2 * std::sin(i * 0.1);
      const double ti = band ? 0.12 : 0.2;
      return std::vector<double>{u, 100.0 + i % 50, ti * u};
    }));
    MastSpec spec = {};
    spec.columns[1] = {{3}};
    spec.columns[2] = {{4}};
    spec.columns[3] = {{5}};
    auto settings = DefaultSettings();
    settings[375] = 14.5f;
    settings[376] = 15.5f;
    settings[185] = 0;  // the band records are not spikes to correct
    const VeskResult r = RunVesk(folder, spec, {file}, settings);
    ASSERT_EQ(r.code, 0) << inBand;
    if (inBand < 6)
      EXPECT_EQ(r.settings[26], 0) << "fewer records than an hour of data";
    else
      EXPECT_NEAR(r.settings[26], 12.0, 1e-3);
  }
}

// With the measured density (method 0) the energy from the data and the energy from the Weibull
// fit use the same air, and slot 199 is the density they used.
TEST(SiteNumbers, OneDensityForEveryEnergyFigure) {
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> uni(0.0, 1.0);
  std::vector<double> speeds;
  for (int i = 0; i < 20000; ++i) speeds.push_back(8.5 * std::pow(-std::log(1 - uni(rng)), 1 / 2.2));
  WorkFolder folder;
  const auto file = folder.Write("mast.txt", SiteSeries(20000, [&](int i) {
    return std::vector<double>{speeds[static_cast<size_t>(i)], std::fmod(i * 7.3, 360.0), 15.0, 800.0};
  }));
  MastSpec spec;
  spec.columns[1] = {{3}};
  spec.columns[2] = {{4}};
  spec.columns[4] = {{5}};
  spec.columns[7] = {{6}};
  const double measured = 80000.0 / (287.05 * 288.15);
  for (int method : {0, 1}) {
    auto settings = DefaultSettings();
    settings[185] = 0;
    settings[18] = 10;  // hub at the anemometer
    settings[184] = static_cast<float>(method);
    const VeskResult r = RunVesk(folder, spec, {file}, settings);
    ASSERT_EQ(r.code, 0);
    const double used = method == 0 ? measured : 1.226;
    EXPECT_NEAR(r.settings[199], used, 1e-3) << method;
    EXPECT_NEAR(r.settings[203] / r.settings[201], 1.0, 0.03) << method;
  }
}

// A year whose March holds three days: the 12-month block stays off (slot 48 = 1) and slot 49
// names March; without "Remove Seasonal Bias" (slot 46 = 0) no month is named.
TEST(SiteNumbers, TheThinMonthThatKeepsTheTwelveMonthBlockOffIsNamed) {
  WorkFolder folder;
  std::string text;
  const int steps = 365 * 144;
  const int marchFirst = (31 + 28) * 144, marchLast = (31 + 28 + 31) * 144;
  for (int i = 0; i < steps; ++i) {
    if (i >= marchFirst + 3 * 144 && i < marchLast) continue;
    char buf[64];
    std::snprintf(buf, sizeof buf, " %.3f %.1f\n", 6 + 3 * std::sin(i * 0.01), std::fmod(i * 3.7, 360.0));
    text += StepStamp(i) + buf;
  }
  const auto file = folder.Write("mast.txt", text);
  MastSpec spec;
  spec.columns[1] = {{3}};
  spec.columns[2] = {{4}};
  for (float seasonal : {1.0f, 0.0f}) {
    auto settings = DefaultSettings();
    settings[46] = seasonal;
    const VeskResult r = RunVesk(folder, spec, {file}, settings);
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(r.settings[48], 1.0f);
    EXPECT_EQ(r.settings[49], seasonal == 1 ? 3.0f : 0.0f);
  }
}

}  // namespace
}  // namespace velantis::engine::testing
