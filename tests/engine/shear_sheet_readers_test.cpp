// The Shear sheet's files written by a whole vesk run on a mast that follows the power law
// exactly, read back by the sheet builder's own readers.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "results/library_text_fields.h"
#include "sheets/shear_tables.h"
#include "support/fixed_columns.h"
#include "vesk_harness.h"

namespace velantis::engine::testing {
namespace {

constexpr int kShearReadersSectors = 12;
constexpr int kShearReadersRecords = 288;

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ShearFilesReadBySheet, PowerLawMastGivesItsExponentEverywhere) {
  WorkFolder folder;
  std::ostringstream text;
  const double up40 = std::pow(2.0, 0.2), up80 = std::pow(4.0, 0.2);
  for (int i = 0; i < kShearReadersRecords; ++i) {
    const double u = 4.0 + (i % 23) * 0.6;
    const double speeds[] = {u, u * up40, u * up80};
    text << StepStamp(i);
    for (double s : speeds) text << " " << s;
    for (double s : speeds) text << " " << 0.1 * s;
    text << " " << (i * 53) % 360 + 0.5 << "\r\n";
  }
  const auto data = folder.Write("mast.txt", text.str());
  MastSpec spec;
  spec.columns[1] = {{3}, {4}, {5}};
  spec.columns[3] = {{6}, {7}, {8}};
  spec.columns[2] = {{9}};
  spec.heights = {20, 40, 80};
  spec.start = "20210101000000";
  spec.end = "20210102235000";
  std::vector<float> settings = DefaultSettings(kShearReadersSectors);
  settings[18] = 100;  // hub height
  const VeskResult r = RunVesk(folder, spec, {data}, settings);
  ASSERT_EQ(r.code, 0);
  EXPECT_FLOAT_EQ(r.settings[219], 1.0f);  // every record fits the power law

  // Uhub_d.txt: the 80 m level is 4^0.2 above the 20 m one in every sector, the hub (100 m)
  // 5^0.2 above the reference (20 m) in every sector and speed bin.
  const HubProfile profile = ReadHubProfile(folder.path() / "Uhub_d.txt", kShearReadersSectors, 3);
  int levelRecords = 0, hubRecords = 0, sectorsWithData = 0;
  for (int s = 1; s <= kShearReadersSectors; ++s) {
    const SpeedCountStats& low = profile.levelSectors[1][std::size_t(s)];
    const SpeedCountStats& high = profile.levelSectors[3][std::size_t(s)];
    const SpeedCountStats& hub = profile.hubSectors[std::size_t(s)];
    levelRecords += low.count;
    hubRecords += hub.count;
    EXPECT_EQ(high.count, low.count);
    if (low.count == 0) continue;
    ++sectorsWithData;
    EXPECT_NEAR(high.mean / low.mean, up80, 2e-3) << "sector " << s;
    EXPECT_NEAR(hub.mean / low.mean, std::pow(5.0, 0.2), 2e-3) << "sector " << s;
    EXPECT_NEAR(hub.maximum / low.maximum, std::pow(5.0, 0.2), 2e-3) << "sector " << s;
  }
  EXPECT_EQ(levelRecords, kShearReadersRecords);
  EXPECT_EQ(hubRecords, kShearReadersRecords);
  EXPECT_GE(sectorsWithData, 10);
  int binRecords = 0;
  for (int b = 1; b <= 26; ++b) {
    const HubBinSpeeds& bin = profile.bins[std::size_t(b)];
    binRecords += bin.count;
    if (bin.count > 0) {
      EXPECT_NEAR(bin.secondMean / bin.firstMean, std::pow(5.0, 0.2), 2e-3) << "bin " << b;
    }
  }
  EXPECT_EQ(binRecords, kShearReadersRecords);

  // PowerLaw.txt: every sector with records above 5 m/s has all of them fitted.
  const std::vector<double> items = FreeFormatNumbers(ReadAll(folder.path() / "PowerLaw.txt"));
  ASSERT_EQ(items.size(), std::size_t(3 * kShearReadersSectors));
  for (int s = 1; s <= kShearReadersSectors; ++s) {
    if (items[std::size_t(3 * s - 1)] > 0) {
      EXPECT_DOUBLE_EQ(items[std::size_t(3 * s - 2)], 1.0) << "sector " << s;
    }
  }

  // TurbHigh.txt: 10 % at every height, over the records in 14..16 m/s at that height.
  const auto lines = velantis::testing::ReadTextLines(folder.path() / "TurbHigh.txt");
  ASSERT_EQ(lines.size(), std::size_t(3 * (kShearReadersSectors + 2)));
  for (int i = 0; i < 3; ++i) {
    const std::string& all = lines[std::size_t(i * (kShearReadersSectors + 2) + 1)];
    EXPECT_GT(velantis::FixedNumber(all, 4, 12), 0) << "anemometer " << i + 1;
    EXPECT_NEAR(velantis::FixedNumber(all, 13, 20), 10.0, 0.011);
    EXPECT_NEAR(velantis::FixedNumber(all, 37, 44), 10.0, 0.011);
  }
}

}  // namespace
}  // namespace velantis::engine::testing
