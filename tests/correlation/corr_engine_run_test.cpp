// Calculate Correlations with the real engine on two small series of the test's own: the
// target site blows 10 % slower than the reference, 10 degrees further round.

#include "test_paths.h"
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "correlation/corr_fixture.h"
#include "host/model/workbook.h"

namespace velantis::testing {
namespace {

// Twenty days of 10-minute records (longer than the default segment of the spectra) in the text form of a series file.
std::string Series(double gain, double offset, double turn) {
  std::string out = "Date Time U D SD G\n";
  char line[128];
  for (int k = 0; k < 20 * 144; ++k) {
    const double ref = 6 + 4 * std::sin(k / 15.0);
    const double speed = gain * ref + offset;
    const double dir = std::fmod(k * 5.0 + turn, 360.0);
    std::snprintf(line, sizeof line, "%02d/01/2021 %02d:%02d %.3f %.1f %.3f %.3f\n", 1 + k / 144, (k % 144) / 6,
                  (k % 6) * 10, speed, dir, 0.1 * speed, 1.4 * speed);
    out += line;
  }
  return out;
}

TEST_F(CorrelationTest, RealEngineCorrelatesTwoSmallSeries) {
  const std::filesystem::path library = std::filesystem::path(VELANTIS_ENGINE_LIBRARY).parent_path();
  ref_file_ = folder_.WriteFile("ref.txt", Series(1, 0, 0));
  target_file_ = folder_.WriteFile("target.txt", Series(0.9, 0, 10));
  belvanne().SetValue(2, 1, ref_file_.string());
  belvanne().SetValue(4, 1, target_file_.string());
  belvanne().SetValue(100, 1, 1);  // no averaging
  belvanne().SetValue(16, 1, 1);
  belvanne().SetValue(18, 1, 0);
  ASSERT_TRUE(CalculateCorrelations(app_, *settings_, CorrelationFolders{work(), library}, false, run_));
  Worksheet& ws = belvanne();
  EXPECT_EQ(ws.Value(3, 7), CellValue(2880));
  EXPECT_GT(ws.Value(3, 8).Number(), 0.99);           // correlation coefficient
  EXPECT_NEAR(ws.Value(3, 10).Number(), 0.9, 0.02);    // slope of the general regression
  EXPECT_NEAR(ws.Value(2, 6).Number(), 6.0, 0.5);      // reference mean speed
  EXPECT_EQ(ws.Value(2, 3), CellValue(2880));
  EXPECT_GT(run_.RefMainSector, 0);
  EXPECT_GT(run_.TargetMainSector, 0);
  EXPECT_EQ(Text(201, 3), "All directions");
  EXPECT_EQ(ws.Value(10, 4), ws.Value(202, 4)) << "the all-directions table is shown";
  // Every sector sees data; the difference of the mean directions is about the 10 degrees of turn.
  for (int k = 1; k <= 16; ++k) {
    const CellValue diff = ws.Value(54 + k, 12);
    ASSERT_TRUE(diff.IsNumber()) << "sector " << k;
    EXPECT_NEAR(diff.Number(), 10, 1.5) << "sector " << k;
  }
  EXPECT_EQ(app_.StatusBar().value_or(""), "Ready !");
}

TEST_F(CorrelationTest, RealEngineSpeedUpFileFillsTheDeveloperTable) {
  const std::filesystem::path library = std::filesystem::path(VELANTIS_ENGINE_LIBRARY).parent_path();
  settings_->Write("DeveloperMode", int32_t{1});
  ref_file_ = folder_.WriteFile("ref.txt", Series(1, 0, 0));
  target_file_ = folder_.WriteFile("target.txt", Series(0.9, 0, 10));
  belvanne().SetValue(2, 1, ref_file_.string());
  belvanne().SetValue(4, 1, target_file_.string());
  belvanne().SetValue(100, 1, 1);
  belvanne().SetValue(18, 1, 0);
  ASSERT_TRUE(CalculateCorrelations(app_, *settings_, CorrelationFolders{work(), library}, false, run_));
  Worksheet& ws = belvanne();
  EXPECT_EQ(Text(3001, 3), "Speed-up ratios");
  // Bins of 1 m/s: the ratio of the target's speeds to the reference's is about 0.9.
  int ratios = 0;
  for (int row = 3003; row <= 3022; ++row) {
    const CellValue all = ws.Value(row, 20);
    if (all.IsNumber()) {
      EXPECT_NEAR(all.Number(), 0.9, 0.05) << "row " << row;
      ++ratios;
    }
  }
  EXPECT_GT(ratios, 5);
  EXPECT_NEAR(ws.Value(3023, 20).Number(), 0.9, 0.01);
}

}  // namespace
}  // namespace velantis::testing
