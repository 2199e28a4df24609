// The graph files written by a whole vesk call on a small two-height mast: each file there
// under its condition, with the record count of the run behind it.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "support/binary_fields.h"
#include "support/temp_folder.h"
#include "vesk_harness.h"

namespace velantis::engine::testing {
namespace {

using velantis::testing::BinaryFieldReader;
using velantis::testing::TempFolder;

constexpr int kThroughVeskSectors = 8;
constexpr int kThroughVeskRecords = 288;  // two days of 10-minute steps

// Speeds at 20 and 40 m following the power law with alpha 0.2, directions all round, speed
// SDVs at both heights and a temperature.
std::string TwoHeightData() {
  std::ostringstream out;
  const double up = std::pow(2.0, 0.2);
  for (int i = 0; i < kThroughVeskRecords; ++i) {
    const double u = 4.0 + (i % 11) * 0.9;
    out << StepStamp(i) << " " << u << " " << u * up << " " << (i * 37) % 360 << " " << 0.12 * u << " "
        << 0.10 * u * up << " " << 5 + (i % 7) << "\r\n";
  }
  return out.str();
}

MastSpec ThroughVeskTwoHeights(bool withSdv, bool withTemperature) {
  MastSpec spec;
  spec.columns[1] = {{3}, {4}};
  spec.columns[2] = {{5}};
  if (withSdv) spec.columns[3] = {{6}, {7}};
  if (withTemperature) spec.columns[4] = {{8}};
  spec.heights = {20, 40};
  spec.start = "20210101000000";
  spec.end = "20210102235000";
  return spec;
}

TEST(GraphsaThroughVesk, GraphFilesOfATwoHeightMast) {
  WorkFolder folder;
  const auto data = folder.Write("mast.txt", TwoHeightData());
  std::vector<float> settings = DefaultSettings(kThroughVeskSectors);
  settings[329] = 16;
  const VeskResult r = RunVesk(folder, ThroughVeskTwoHeights(true, true), {data}, settings);
  ASSERT_EQ(r.code, 0);
  ASSERT_EQ(r.settings[32], kThroughVeskRecords);
  const auto bytes = [&](const char* name) { return TempFolder::ReadFile(folder.path() / name); };
  // Five reference blocks, two heights, one ratio block of 16 bins each.
  EXPECT_EQ(bytes("TI_polar.bin").size(), 8u * (24 + 24 * 16));
  // Every record has an exponent of 0.2 (a perfect fit).
  const std::string ws1 = bytes("ws1.bin");
  ASSERT_EQ(ws1.size(), 8u * kThroughVeskRecords);
  BinaryFieldReader in(ws1);
  in.Single();
  EXPECT_NEAR(in.Single(), 0.2, 1e-4);
  EXPECT_EQ(bytes("AnemCalibr.bin").size() % 8, 4u);
  for (const char* name : {"DayTIvsShear1.bin", "NigTIvsShear1.bin", "DayTIvsShear2.bin", "NigTIvsShear2.bin",
                           "WShearPerTemp.bin", "ws_temp.bin"}) {
    EXPECT_TRUE(std::filesystem::exists(folder.path() / name)) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "VaneCalibr.bin"));  // a single vane
}

TEST(GraphsaThroughVesk, FilesWithoutTheirInstrumentsAreNotLeftFromAnEarlierRun) {
  WorkFolder folder;
  const auto data = folder.Write("mast.txt", TwoHeightData());
  for (const char* name : {"TI_polar.bin", "DayTIvsShear1.bin", "WShearPerTemp.bin", "ws_temp.bin"})
    folder.Write(name, "from an earlier run");
  const VeskResult r = RunVesk(folder, ThroughVeskTwoHeights(false, false), {data}, DefaultSettings(kThroughVeskSectors));
  ASSERT_EQ(r.code, 0);
  for (const char* name : {"TI_polar.bin", "DayTIvsShear1.bin", "WShearPerTemp.bin", "ws_temp.bin"})
    EXPECT_FALSE(std::filesystem::exists(folder.path() / name)) << name;
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "ws1.bin"));
}

}  // namespace
}  // namespace velantis::engine::testing
