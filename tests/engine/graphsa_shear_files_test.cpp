// ws1.bin, DayTIvsShear/NigTIvsShear and WShearPerTemp.bin/ws_temp.bin read back.
#include <gtest/gtest.h>

#include "graphsa_mast_fixture.h"
#include "support/binary_fields.h"
#include "support/temp_folder.h"
#include "writers/shear_speed_writer.h"
#include "writers/shear_temperature_writer.h"
#include "writers/ti_shear_writer.h"

namespace velantis::engine::testing {
namespace {

using velantis::testing::BinaryFieldReader;
using velantis::testing::TempFolder;

std::vector<std::pair<float, float>> Pairs(BinaryFieldReader& in) {
  std::vector<std::pair<float, float>> out;
  while (in.Remaining() >= 8) {
    // The first value is read in its own statement because C++ leaves the order of argument
    // evaluation open; two reads in one call could swap the pair.
    const float a = in.Single();
    out.emplace_back(a, in.Single());
  }
  return out;
}

TEST(GraphsaShearFiles, SpeedAndExponentOfEveryRecordWithAnExponent) {
  MastRun m(2, 1, 4);
  m.Add({.speeds = {6, 7}, .directions = {10}, .alpha = 0.2f});
  m.Add({.speeds = {8, 9}, .directions = {10}});
  m.Add({.speeds = {3, 2}, .directions = {10}, .alpha = -0.1f});
  BinaryFieldReader in(writers::ShearSpeedBytes(m.Build()).bytes());
  // The speeds are those of the first anemometer, 6 and 3. The record without an exponent is
  // dropped, while the negative exponent stays.
  EXPECT_EQ(Pairs(in), (std::vector<std::pair<float, float>>{{6, 0.2f}, {3, -0.1f}}));

  TempFolder folder;
  folder.WriteFile("ws1.bin", "old");
  // One anemometer is not enough for this file, and the old copy must go as well.
  MastRun single(1, 1, 4);
  single.Add({.speeds = {6}, .directions = {10}, .alpha = 0.2f});
  writers::WriteShearSpeedFile(single.Build(), folder.path());
  EXPECT_FALSE(std::filesystem::exists(folder / "ws1.bin"));
  writers::WriteShearSpeedFile(m.Build(), folder.path());
  // Two records of two 4-byte floats.
  EXPECT_EQ(TempFolder::ReadFile(folder / "ws1.bin").size(), 16u);
}

TEST(GraphsaShearFiles, HoursOfTheDayAndNightPeriods) {
  struct Case {
    int h, first, last;
    bool in;
  } cases[] = {{10, 10, 18, true}, {17, 10, 18, true}, {18, 10, 18, false}, {9, 10, 18, false},
               {22, 22, 6, true},  {0, 22, 6, true},   {5, 22, 6, true},    {6, 22, 6, false},
               {21, 22, 6, false}, {13, 4, 4, true}};
  for (const Case& c : cases)
    EXPECT_EQ(writers::HourInPeriod(c.h, c.first, c.last), c.in) << c.h << " " << c.first << "-" << c.last;
}

MastRun DayAndNight() {
  MastRun m(2, 1, 4);
  m.declareSdv = true;
  // Settings 55 and 57 are the sectors of passes 1 and 2; 56 and 58 are the values that follow the
  // sector in each day header.
  m.settings[55] = 1;
  m.settings[56] = 0.6f;
  m.settings[57] = 3;
  m.settings[58] = 0.25f;
  // Day runs from hour 10 up to 18 and night from 22 up to 6; settings 375 and 376 bound the
  // reference speed.
  m.settings[373] = 10;
  m.settings[374] = 18;
  m.settings[379] = 22;
  m.settings[380] = 6;
  m.settings[375] = 9;
  m.settings[376] = 11;
  m.Add({.hour = 12, .speeds = {10, 11}, .directions = {0}, .sdvs = {1, 1}, .alpha = 0.1f});    // day
  // 9 m/s sits on the lower speed limit and the next record's 11 on the upper one; both are kept.
  m.Add({.hour = 23, .speeds = {9, 11}, .directions = {10}, .sdvs = {1.8f, 1}, .alpha = 0.3f}); // night
  // Sector 1 lies around north, so 350 degrees belongs to it just as 10 does.
  m.Add({.hour = 5, .speeds = {11, 11}, .directions = {350}, .sdvs = {1.1f, 1}, .alpha = 0.2f});// night
  // Hour 18 is the excluded end of the day period, and night has not begun.
  m.Add({.hour = 18, .speeds = {10, 11}, .directions = {0}, .sdvs = {1, 1}, .alpha = 0.1f});    // neither
  m.Add({.hour = 12, .speeds = {12, 11}, .directions = {0}, .sdvs = {1, 1}, .alpha = 0.1f});    // above band
  m.Add({.hour = 12, .speeds = {10, 11}, .directions = {0}, .sdvs = {1, 1}});                   // no exponent
  m.Add({.hour = 14, .speeds = {10, 11}, .directions = {180}, .sdvs = {2, 1}, .alpha = -0.05f}); // sector 3
  return m;
}

TEST(GraphsaShearFiles, TurbulenceAgainstShearPerPassSector) {
  MastRun m = DayAndNight();
  const RunData& run = m.Build();
  const writers::TiShearPass first = writers::TiShearPassBytes(run, 1);
  BinaryFieldReader day(first.day.bytes()), night(first.night.bytes());
  // The day bytes start with the sector and its setting. The night bytes have no such header, so
  // their pairs are read from the start.
  EXPECT_EQ(day.Int32(), 1);
  EXPECT_FLOAT_EQ(day.Single(), 0.6f);
  const auto dayPairs = Pairs(day);
  ASSERT_EQ(dayPairs.size(), 1u);
  EXPECT_NEAR(dayPairs[0].first, 10.0, 1e-5);  // TI in percent
  EXPECT_FLOAT_EQ(dayPairs[0].second, 0.1f);
  const auto nightPairs = Pairs(night);
  ASSERT_EQ(nightPairs.size(), 2u);
  // 1.8 / 9 gives 20 percent and 1.1 / 11 gives 10, in record order.
  EXPECT_NEAR(nightPairs[0].first, 20.0, 1e-4);
  EXPECT_NEAR(nightPairs[1].first, 10.0, 1e-4);

  const writers::TiShearPass second = writers::TiShearPassBytes(run, 2);
  BinaryFieldReader day2(second.day.bytes());
  EXPECT_EQ(day2.Int32(), 3);
  EXPECT_FLOAT_EQ(day2.Single(), 0.25f);
  EXPECT_EQ(Pairs(day2), (std::vector<std::pair<float, float>>{{20.0f, -0.05f}}));
  // No night record lies in sector 3, and without a header that leaves no bytes at all.
  EXPECT_TRUE(second.night.bytes().empty());
}

TEST(GraphsaShearFiles, APassWithoutASectorHasSectorZeroAndNoRecords) {
  MastRun m = DayAndNight();
  m.settings[57] = 0;
  const writers::TiShearPass second = writers::TiShearPassBytes(m.Build(), 2);
  BinaryFieldReader day(second.day.bytes());
  EXPECT_EQ(day.Int32(), 0);
  // Steps over the header's second value, so that the check below sees just the records.
  day.Single();
  EXPECT_EQ(day.Remaining(), 0u);
}

TEST(GraphsaShearFiles, TurbulenceFilesNeedTwoAnemometersAndTheSdv) {
  TempFolder folder;
  MastRun m = DayAndNight();
  writers::WriteTiShearFiles(m.Build(), folder.path());
  for (const char* name : {"DayTIvsShear1.bin", "NigTIvsShear1.bin", "DayTIvsShear2.bin", "NigTIvsShear2.bin"})
    EXPECT_TRUE(std::filesystem::exists(folder / name)) << name;
  // Two anemometers but no SDV declared, written to the same folder, so the four files of the
  // first run must be removed.
  MastRun noSdv(2, 1, 4);
  noSdv.Add({.speeds = {10, 11}, .directions = {0}, .alpha = 0.1f});
  writers::WriteTiShearFiles(noSdv.Build(), folder.path());
  for (const char* name : {"DayTIvsShear1.bin", "NigTIvsShear1.bin", "DayTIvsShear2.bin", "NigTIvsShear2.bin"})
    EXPECT_FALSE(std::filesystem::exists(folder / name)) << name;
}

TEST(GraphsaShearFiles, ShearPerTemperatureBinAndSector) {
  MastRun m(2, 1, 4);
  m.declareTemperature = true;
  // The speed range, with both ends included: the records at 6 and 16 m/s count, and the one at 17
  // does not.
  m.settings[377] = 6;
  m.settings[378] = 16;
  m.Add({.speeds = {8, 9}, .directions = {0}, .temperature = 3.0f, .alpha = 0.1f});
  m.Add({.speeds = {16, 9}, .directions = {0}, .temperature = 5.5f, .alpha = 0.3f});
  m.Add({.speeds = {6, 9}, .directions = {10}, .temperature = 4.1f, .alpha = 0.2f});
  m.Add({.speeds = {10, 9}, .directions = {90}, .temperature = 2.0f, .alpha = -0.1f});
  // Its 30 degrees must not stretch the bins either: two bins are expected below, covering just 2
  // to 6.
  m.Add({.speeds = {17, 9}, .directions = {0}, .temperature = 30.0f, .alpha = 0.1f});  // above the range
  m.Add({.speeds = {8, 9}, .directions = {0}, .alpha = 0.1f});                         // no temperature
  const writers::ShearTemperatureFiles files = writers::ShearTemperatureBytes(m.Build());

  BinaryFieldReader table(files.perTemperature.bytes());
  EXPECT_FLOAT_EQ(table.Single(), 2);  // bin width
  EXPECT_FLOAT_EQ(table.Single(), 2);  // first lower edge
  EXPECT_FLOAT_EQ(table.Single(), 6);
  EXPECT_FLOAT_EQ(table.Single(), 16);
  EXPECT_EQ(table.Int32(), 4);
  ASSERT_EQ(table.Int32(), 2);
  // Bin centres: with width 2 from 2, the bins are 2 to 4 and 4 to 6.
  EXPECT_FLOAT_EQ(table.Single(), 3);
  EXPECT_FLOAT_EQ(table.Single(), 5);
  // Sector 1: 3.0 -> bin 0; 5.5 and 4.1 -> bin 1.
  EXPECT_EQ(table.Int32(), 1);
  // Each sector holds its counts for all bins, then the means, then the standard deviations.
  EXPECT_EQ(table.Int32(), 2);
  EXPECT_FLOAT_EQ(table.Single(), 0.1f);
  EXPECT_NEAR(table.Single(), 0.25, 1e-6);
  EXPECT_FLOAT_EQ(table.Single(), 0);
  // The mean of 0.3 and 0.2 is 0.25, and both lie 0.05 from it. The sum of squares is divided by
  // n; dividing by n - 1 would give about 0.071.
  EXPECT_NEAR(table.Single(), 0.05, 1e-6);
  // Sector 2: 2.0 -> bin 0.
  EXPECT_EQ(table.Int32(), 1);
  EXPECT_EQ(table.Int32(), 0);
  EXPECT_FLOAT_EQ(table.Single(), -0.1f);
  // Skips the mean of the empty bin and both deviations, to reach the end of the sector 2 block.
  table.Single();
  table.Single();
  table.Single();
  // Sectors 3 and 4 empty.
  EXPECT_EQ(table.Remaining(), 2u * 6 * 4);

  BinaryFieldReader pairs(files.pairs.bytes());
  // Pairs stay in record order and are not sorted by temperature: 5.5 comes before 4.1.
  const std::vector<std::vector<std::pair<float, float>>> expected = {
      {{3.0f, 0.1f}, {5.5f, 0.3f}, {4.1f, 0.2f}}, {{2.0f, -0.1f}}, {}, {}};
  for (int s = 1; s <= 4; ++s) {
    // Each sector writes its number and pair count even when it has no pairs.
    EXPECT_EQ(pairs.Int32(), s);
    const int count = pairs.Int32();
    std::vector<std::pair<float, float>> got;
    for (int j = 0; j < count; ++j) {
      const float t = pairs.Single();
      got.emplace_back(t, pairs.Single());
    }
    EXPECT_EQ(got, expected[static_cast<size_t>(s - 1)]) << "sector " << s;
  }
  EXPECT_EQ(pairs.Remaining(), 0u);
}

TEST(GraphsaShearFiles, TemperatureFilesNeedATemperatureSensor) {
  TempFolder folder;
  folder.WriteFile("WShearPerTemp.bin", "old");
  folder.WriteFile("ws_temp.bin", "old");
  MastRun m(2, 1, 4);
  m.Add({.speeds = {8, 9}, .directions = {0}, .alpha = 0.1f});
  writers::WriteShearTemperatureFiles(m.Build(), folder.path());
  EXPECT_FALSE(std::filesystem::exists(folder / "WShearPerTemp.bin"));
  EXPECT_FALSE(std::filesystem::exists(folder / "ws_temp.bin"));
  // The same record is built again, now with a sensor declared but its temperature still missing.
  m.declareTemperature = true;
  writers::WriteShearTemperatureFiles(m.Build(), folder.path());
  // No record with a temperature: no bins, and every sector with no pairs.
  EXPECT_EQ(TempFolder::ReadFile(folder / "WShearPerTemp.bin").size(), 24u);
  // A sector number and a zero count, 8 bytes, for each of the four sectors.
  EXPECT_EQ(TempFolder::ReadFile(folder / "ws_temp.bin").size(), 4u * 8);
}

}  // namespace
}  // namespace velantis::engine::testing
