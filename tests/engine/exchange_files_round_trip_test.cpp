// Each binary file kind whose records are declared in engine/include, written by the engine's
// writer and read back by the program's reader: the reader takes the whole file, finds the
// values the engine put there, and writing what it read gives the same bytes again.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "correlation/corr_series_files.h"
#include "correlation_harness.h"
#include "graphs/tower_shadow_graphs.h"
#include "graphsa_mast_fixture.h"
#include "graphsb_run_fixture.h"
#include "pictures/binary_input.h"
#include "support/temp_folder.h"
#include "velantis2_exchange_files.h"
#include "velantis2_graph_records.h"
#include "velantis2_series_records.h"
#include "velantis2_slots.h"
#include "writers/graphsb_graph_files.h"
#include "writers/instrument_comparison_writer.h"
#include "writers/series_file_writer.h"
#include "writers/shear_speed_writer.h"
#include "writers/shear_temperature_writer.h"
#include "writers/ti_polar_writer.h"
#include "writers/ti_shear_writer.h"
#include "writers/tower_shadow_writer.h"

namespace velantis::engine {
namespace {

using velantis::testing::TempFolder;
namespace slot = vesk_slot;

// ---- Polar graph files ----

// Two anemometers with SDVs at 10 and 40 m, four polar bins of 90 degrees (bin 1 from 0 to 90).
testing::MastRun TiRun() {
  // TI is SDV over speed. The first two records give 0.6 / 6 = 0.1 and 1.2 / 6 = 0.2 at 10 m. The
  // third gives 1.0 / 10 = 0.1 at 10 m and 2.1 / 10.5 = 0.2 at 40 m, and it alone has its 10 m
  // speed inside the band from 9 to 11 m/s, so the blocks of the band rest on one record.
  testing::MastRun m(2, 1, 4);
  m.declareSdv = true;
  m.settings[slot::kPolarTiBins] = 4;
  m.settings[slot::kTiBandLow] = 9;
  m.settings[slot::kTiBandHigh] = 11;
  m.Add({.speeds = {6, 7}, .directions = {10}, .sdvs = {0.6f, 0.7f}});  // 4-8 m/s, bin 1: TI 0.1
  m.Add({.speeds = {6, 7}, .directions = {20}, .sdvs = {1.2f, 0.7f}});  // and 0.2
  m.Add({.speeds = {10, 10.5f}, .directions = {100}, .sdvs = {1.0f, 2.1f}});  // band, bin 2
  return m;
}

TEST(ExchangeFilesRoundTrip, TiPolarBlocksReadBackWhole) {
  testing::MastRun m = TiRun();
  TempFolder dir;
  writers::WriteTiPolarFile(m.Build(), dir.path());
  const auto file = dir / exchange_file::kTiPolar;
  exchange::BinaryReader in = ReadBinaryInput(file);
  // Blocks are read until the file ends, with no count in front. A block read too short or too
  // long would shift every later one, and the number of blocks or the byte comparison would then
  // fail.
  std::vector<exchange::TiPolarBlock> blocks;
  while (!in.AtEnd()) blocks.push_back(exchange::ReadTiPolarBlock(in));
  // Five speed ranges of the reference, one block per height, one ratio block.
  ASSERT_EQ(blocks.size(), 8u);
  // Both records at 6 m/s fall in the first bin. The mean TI is (0.1 + 0.2) / 2 = 0.15, and the SD
  // divides by the number of records, which gives 0.05; dividing by one less would give 0.071. The
  // mean SDV is (0.6 + 1.2) / 2 = 0.9.
  const exchange::TiPolarBlock& low = blocks[0];
  EXPECT_EQ(low.instrument, 1);
  EXPECT_EQ(low.low, 4.0f);
  EXPECT_EQ(low.high, 8.0f);
  ASSERT_EQ(low.Bins(), 4);
  EXPECT_EQ(low.direction, (std::vector<float>{0, 90, 180, 270}));
  EXPECT_EQ(low.count, (std::vector<int32_t>{2, 0, 0, 0}));
  EXPECT_EQ(low.records, 2);
  EXPECT_NEAR(low.value[0], 0.15, 1e-6);
  EXPECT_NEAR(low.sd[0], 0.05, 1e-6);
  EXPECT_NEAR(low.meanSpeed[0], 6.0, 1e-6);
  EXPECT_NEAR(low.meanSdv[0], 0.9, 1e-6);
  // Blocks 0 to 4 are the speed ranges, 5 and 6 the two heights and 7 the ratio. Direction 100
  // puts the third record in the second bin, index 1.
  const exchange::TiPolarBlock& upper = blocks[6];  // the 40 m height in the TI band
  EXPECT_EQ(upper.instrument, 2);
  EXPECT_EQ(upper.anemometer, 2);
  EXPECT_EQ(upper.count[1], 1);
  EXPECT_NEAR(upper.value[1], 0.2, 1e-6);
  const exchange::TiPolarBlock& ratio = blocks[7];
  EXPECT_EQ(ratio.instrument, 2);
  EXPECT_NEAR(ratio.value[1], 2.0, 1e-5);  // 0.2 / 0.1
  EXPECT_NEAR(ratio.sd[1], 0.1, 1e-6);     // the reference's TI

  // Equal bytes also cover the fields and bins that the checks above leave out: a value lost or
  // changed on the way through the reader would show up here.
  exchange::BinaryWriter again;
  for (const auto& b : blocks) exchange::WriteTiPolarBlock(again, b);
  EXPECT_EQ(again.bytes(), velantis::testing::TempFolder::ReadFile(file));
}

// Three anemometers at 10, 25 and 40 m, one vane and two inclination sensors (the second the
// reference); 36 inclination bins from 6 to 16 m/s and 8 shear bins from 4 to 12 m/s.
testing::GraphsbRun PolarRun() {
  testing::GraphsbRun run(8, 4);
  run.config.heights = {10, 25, 40};
  run.Declare(kSpeed, 3);
  run.Declare(kDirection, 1);
  run.Declare(kInclination, 2, 2);
  run.settings[slot::kPolarInclinationBins] = 36;
  run.settings[slot::kInclinationPolarSpeedLow] = 6;
  run.settings[slot::kInclinationPolarSpeedHigh] = 16;
  run.settings[slot::kPolarSpeedBins] = 8;
  run.settings[slot::kSpeedPolarSpeedLow] = 4;
  run.settings[slot::kSpeedPolarSpeedHigh] = 12;
  const float u[] = {8, 9, 10, 20}, d[] = {355, 3, 90, 90};
  // Directions 355 and 3 lie on either side of north and must share the first bin, so these bins
  // are centred on their direction: of 36 bins the first runs from 355 to 5 degrees, of 8 bins
  // from 337.5 to 22.5. Direction 90 is then index 9 of 36 and index 2 of 8.
  for (size_t r = 0; r < 4; ++r) {
    run.Set(kSpeed, 1, r, u[r]);
    run.Set(kSpeed, 2, r, u[r]);
    // The exponent of 0.5 comes from the 10 and 40 m speeds alone. The 25 m anemometer repeats the
    // 10 m speed, so a fit through all three heights would give about 0.43 and fail the checks of
    // the shear file.
    run.Set(kSpeed, 3, r, 2 * u[r]);  // alpha = ln 2 / ln 4 = 0.5
    run.Set(kDirection, 1, r, d[r]);
    for (int k = 1; k <= 2; ++k) run.Set(kInclination, k, r, static_cast<float>(k) * (r + 1.0f));
  }
  return run;
}

TEST(ExchangeFilesRoundTrip, InclinationAndShearPolarFilesReadBackWhole) {
  testing::GraphsbRun run = PolarRun();
  TempFolder dir;
  writers::WriteGraphPictureFiles(run.Build(), dir.path());

  const auto incl = dir / exchange_file::kInclinationPolar;
  exchange::BinaryReader in = ReadBinaryInput(incl);
  std::vector<exchange::InclinationPolarBlock> blocks;
  while (!in.AtEnd()) blocks.push_back(exchange::ReadInclinationPolarBlock(in));
  ASSERT_EQ(blocks.size(), 3u);  // the reference sensor, then sensors 1 and 2
  // Sensor 2 comes twice, first as the reference and then in its own turn, so the first and the
  // third block are expected to hold the same values.
  const int heights[] = {2, 1, 2};
  for (size_t i = 0; i < 3; ++i) {
    const exchange::InclinationPolarBlock& b = blocks[i];
    EXPECT_EQ(b.heightIndex, heights[i]);
    EXPECT_EQ(b.sensor, heights[i]);
    EXPECT_EQ(b.sensorCount, 2);
    EXPECT_EQ(b.records, 3);  // the 20 m/s record lies outside the range
    ASSERT_EQ(b.bins.m, 36);
    EXPECT_EQ(b.bins.low, 6.0f);
    EXPECT_EQ(b.bins.high, 16.0f);
    EXPECT_EQ(b.bins.direction[9], 90.0f);
    EXPECT_EQ(b.bins.count[0], 2);
    // Sensor k reads k, 2k and 3k in the three counted records, so the expected values scale with
    // k. For sensor 2 the first bin holds 2 and 4, which gives mean 3 and SD 1; the bin at 90
    // degrees holds only the third record, 6.
    const float k = static_cast<float>(heights[i]);
    EXPECT_NEAR(b.bins.mean[0], 1.5f * k, 1e-6);  // records 1 and 2: k and 2k
    EXPECT_NEAR(b.bins.sd[0], 0.5f * k, 1e-6);
    EXPECT_EQ(b.bins.minimum[0], k);
    EXPECT_EQ(b.bins.maximum[0], 2 * k);
    EXPECT_NEAR(b.bins.mean[9], 3 * k, 1e-6);
  }
  exchange::BinaryWriter again;
  for (const auto& b : blocks) exchange::WriteInclinationPolarBlock(again, b);
  EXPECT_EQ(again.bytes(), TempFolder::ReadFile(incl));

  const auto shear = dir / exchange_file::kShearPolar;
  exchange::BinaryReader ws = ReadBinaryInput(shear);
  // The shear file holds a single set of bins, so one read must reach the end of the file; the
  // inclination file above needs a loop.
  const exchange::ShearPolarFile polar = exchange::ReadShearPolarFile(ws);
  EXPECT_TRUE(ws.AtEnd());
  EXPECT_EQ(polar.anemometers, 3);
  EXPECT_EQ(polar.records, 3);  // 20 m/s lies above 12
  ASSERT_EQ(polar.bins.m, 8);
  EXPECT_EQ(polar.bins.low, 4.0f);
  EXPECT_EQ(polar.bins.high, 12.0f);
  EXPECT_EQ(polar.bins.count, (std::vector<int32_t>{2, 0, 1, 0, 0, 0, 0, 0}));
  EXPECT_NEAR(polar.bins.mean[0], 0.5, 1e-6);
  EXPECT_NEAR(polar.bins.mean[2], 0.5, 1e-6);
  exchange::BinaryWriter wsAgain;
  exchange::WriteShearPolarFile(wsAgain, polar);
  EXPECT_EQ(wsAgain.bytes(), TempFolder::ReadFile(shear));
}

// Two anemometers (10 and 40 m) with SDVs, gusts and minimum speeds (control signal B), two
// vanes with direction SDVs (control signal A); the SDV of anemometer 2 is missing in record 1.
TEST(ExchangeFilesRoundTrip, RecordSeriesFilesReadBackWhole) {
  testing::GraphsbRun run(8, 3);
  run.config.heights = {10, 40};
  run.Declare(kSpeed, 2);
  run.Declare(kSpeedSdv, 2);
  run.Declare(kDirection, 2);
  run.Declare(kControlA, 2);
  run.Declare(kGust, 2);
  run.Declare(kControlB, 2);
  run.settings[slot::kControlAIsDirectionSdv] = 1;
  run.settings[slot::kControlBIsMinimumSpeed] = 1;
  for (size_t r = 0; r < 3; ++r) {
    const float f = static_cast<float>(r);
    for (int k = 1; k <= 2; ++k) {
      // Each value depends on its channel, instrument and record, so series that were swapped or
      // shifted fail the checks. Anemometer 2 reads 7, 8, 9 and vane 2 reads 102, 112, 122. Gust
      // and minimum speed rise together, which keeps their difference at 8 in every record.
      run.Set(kSpeed, k, r, 5 + f + k);
      // The SDV that is not set separates two treatments of a gap: the file of SDV against speed
      // drops the record, while the file of minimum and maximum speeds keeps it and marks what is
      // missing.
      if (!(k == 2 && r == 1)) run.Set(kSpeedSdv, k, r, 0.5f + 0.1f * f * k);
      run.Set(kDirection, k, r, 100 + 10 * f + k);
      run.Set(kControlA, k, r, 3 + f + 0.5f * k);
      run.Set(kGust, k, r, 10 + f + k);
      run.Set(kControlB, k, r, 2 + f + k);
    }
  }
  TempFolder dir;
  writers::WriteGraphPictureFiles(run.Build(), dir.path());

  const auto usdvPath = dir / exchange_file::kSpeedSdvVsSpeed;
  exchange::BinaryReader usdvIn = ReadBinaryInput(usdvPath);
  const exchange::SpeedSdvFile usdv = exchange::ReadSpeedSdvFile(usdvIn);
  EXPECT_TRUE(usdvIn.AtEnd());
  EXPECT_EQ(usdv.records, 2);  // records 0 and 2
  ASSERT_EQ(usdv.anemometers.size(), 2u);
  EXPECT_EQ(usdv.anemometers[1].first, (std::vector<float>{7, 9}));
  // The comparison is exact, so the expected value repeats the arithmetic of the fill in the same
  // order. A plain 0.9f might differ from it in the last bit.
  EXPECT_EQ(usdv.anemometers[1].second, (std::vector<float>{0.5f, 0.5f + 0.1f * 2 * 2}));
  exchange::BinaryWriter usdvAgain;
  exchange::WriteSpeedSdvFile(usdvAgain, usdv);
  EXPECT_EQ(usdvAgain.bytes(), TempFolder::ReadFile(usdvPath));

  const auto uavePath = dir / exchange_file::kSpeedVsDirection;
  exchange::BinaryReader uaveIn = ReadBinaryInput(uavePath);
  const exchange::SpeedDirectionFile uave = exchange::ReadSpeedDirectionFile(uaveIn);
  EXPECT_TRUE(uaveIn.AtEnd());
  // With as many vanes as anemometers, each speed goes with the vane of the same number. The 40 m
  // block must therefore show vane 2; vane 1 would give 101, 111, 121.
  EXPECT_TRUE(uave.Paired());
  EXPECT_EQ(uave.records, 3);
  ASSERT_EQ(uave.blocks.size(), 2u);
  EXPECT_EQ(uave.blocks[1].height, 40.0f);
  EXPECT_EQ(uave.blocks[1].series.first, (std::vector<float>{7, 8, 9}));
  EXPECT_EQ(uave.blocks[1].series.second, (std::vector<float>{102, 112, 122}));
  exchange::BinaryWriter uaveAgain;
  exchange::WriteSpeedDirectionFile(uaveAgain, uave);
  EXPECT_EQ(uaveAgain.bytes(), TempFolder::ReadFile(uavePath));

  const auto sdvPath = dir / exchange_file::kDirectionSdvVsDirection;
  exchange::BinaryReader sdvIn = ReadBinaryInput(sdvPath);
  const exchange::DirectionSdvFile dirSdv = exchange::ReadDirectionSdvFile(sdvIn);
  EXPECT_TRUE(sdvIn.AtEnd());
  EXPECT_EQ(dirSdv.referenceVane, 1);
  EXPECT_EQ(dirSdv.records, 3);
  // The reference speed is that of anemometer 1, 5 + r + 1 for record r, and the reference SDV is
  // that of vane 1, 3 + r + 0.5. The reference vane is not taken out of the list of vanes, which
  // still has two entries.
  EXPECT_EQ(dirSdv.referenceSpeed, (std::vector<float>{6, 7, 8}));
  EXPECT_EQ(dirSdv.referenceSdv, (std::vector<float>{3.5f, 4.5f, 5.5f}));
  ASSERT_EQ(dirSdv.vanes.size(), 2u);
  EXPECT_EQ(dirSdv.vanes[1].first, (std::vector<float>{102, 112, 122}));
  EXPECT_EQ(dirSdv.vanes[1].second, (std::vector<float>{4, 5, 6}));
  exchange::BinaryWriter sdvAgain;
  exchange::WriteDirectionSdvFile(sdvAgain, dirSdv);
  EXPECT_EQ(sdvAgain.bytes(), TempFolder::ReadFile(sdvPath));

  // Every record; (Umax - Umin) / SDV = 8 / SDV, marked missing without the SDV.
  const auto minMaxPath = dir / exchange_file::kMinMaxSpeeds;
  exchange::BinaryReader minMaxIn = ReadBinaryInput(minMaxPath);
  const exchange::MinMaxSpeedFile minMax = exchange::ReadMinMaxSpeedFile(minMaxIn);
  EXPECT_TRUE(minMaxIn.AtEnd());
  EXPECT_EQ(minMax.records, 3);
  EXPECT_EQ(minMax.direction, (std::vector<float>{101, 111, 121}));
  ASSERT_EQ(minMax.anemometers.size(), 2u);
  // The ratios are 8 / 0.5 = 16 in record 0 and 8 / 0.9 = 8.89 in record 2. In record 1 the mean,
  // minimum and maximum are still there; the mark stands for the SDV and for the ratio that would
  // divide by it.
  const exchange::MinMaxSpeedSeries& upper = minMax.anemometers[1];
  EXPECT_EQ(upper.mean, (std::vector<float>{7, 8, 9}));
  EXPECT_EQ(upper.sdv[1], exchange::kMissingMark);
  EXPECT_EQ(upper.minimum, (std::vector<float>{4, 5, 6}));
  EXPECT_EQ(upper.maximum, (std::vector<float>{12, 13, 14}));
  EXPECT_NEAR(upper.ratio[0], 16, 1e-5);
  EXPECT_EQ(upper.ratio[1], exchange::kMissingMark);
  EXPECT_NEAR(upper.ratio[2], 8 / 0.9, 1e-4);
  exchange::BinaryWriter minMaxAgain;
  exchange::WriteMinMaxSpeedFile(minMaxAgain, minMax);
  EXPECT_EQ(minMaxAgain.bytes(), TempFolder::ReadFile(minMaxPath));
}

// Two anemometers, two vanes, SDVs and a temperature; main sector 1, second sector 3.
testing::MastRun ShearRun() {
  // The records differ in what they test. The first is a day record of sector 1, the second a
  // night record of the same sector, the third a day record of sector 3. The fourth, at 3 m/s, is
  // above calm but below every other speed limit, so whether a file lists it tells which limit
  // that file applies. Changing one record shifts the expected values of several files.
  testing::MastRun m(2, 2, 4);
  m.declareSdv = true;
  m.declareTemperature = true;
  m.settings[slot::kCalmSpeed] = 0.5f;
  m.settings[slot::kMainSector] = 1;
  m.settings[slot::kMainSectorShare] = 0.6f;
  m.settings[slot::kSecondSector] = 3;
  m.settings[slot::kSecondSectorShare] = 0.25f;
  m.settings[slot::kTiShearDayFirstHour] = 10;
  m.settings[slot::kTiShearDayLastHour] = 18;
  // The night runs over midnight, so its first hour is the larger number: hour 23 belongs to it
  // although 23 is greater than 6.
  m.settings[slot::kTiShearNightFirstHour] = 22;
  m.settings[slot::kTiShearNightLastHour] = 6;
  m.settings[slot::kTiBandLow] = 9;
  m.settings[slot::kTiBandHigh] = 11;
  m.settings[slot::kShearStatsSpeedLow] = 6;
  m.settings[slot::kShearStatsSpeedHigh] = 16;
  m.Add({.hour = 12,
         .speeds = {10, 11},
         .directions = {0, 5},
         .sdvs = {1, 1},
         .temperature = 3,
         .alpha = 0.1f});
  // A speed of 9 m/s lies exactly on the lower edge of the TI band and must count: 1.8 / 9 is the
  // 20 % that the night file of sector 1 is expected to hold.
  m.Add({.hour = 23,
         .speeds = {9, 11},
         .directions = {10, 12},
         .sdvs = {1.8f, 1},
         .temperature = 7,
         .alpha = 0.3f});
  m.Add({.hour = 14,
         .speeds = {10, 12},
         .directions = {180, 185},
         .sdvs = {2, 1},
         .temperature = 4.5f,
         .alpha = -0.05f});
  m.Add({.hour = 12,
         .speeds = {3, 4},
         .directions = {0, 3},
         .sdvs = {1, 1},
         .temperature = 5,
         .alpha = 0.2f});
  return m;
}

// The bytes of a file again from what was read.
template <typename Write>
std::string Bytes(Write write) {
  // Taking the writing step as a callable lets one helper serve every record type, and also a file
  // put together from several writes, such as the anemometer comparison with its leading integer.
  exchange::BinaryWriter out;
  write(out);
  return out.bytes();
}

TEST(ExchangeFilesRoundTrip, ShearAndComparisonFilesReadBackWhole) {
  testing::MastRun m = ShearRun();
  const RunData& run = m.Build();
  TempFolder dir;
  writers::WriteShearSpeedFile(run, dir.path());
  writers::WriteTiShearFiles(run, dir.path());
  writers::WriteShearTemperatureFiles(run, dir.path());
  writers::WriteInstrumentComparisonFiles(run, dir.path());
  const auto file = [&](const std::string& name) { return TempFolder::ReadFile(dir / name); };

  exchange::BinaryReader ws1In = ReadBinaryInput(dir / exchange_file::kShearBySpeed);
  const exchange::PointList ws1 = exchange::ReadPointsToEnd(ws1In);
  // This file has no speed limit: the record at 3 m/s is listed too. The x values are the speeds
  // of the first anemometer, the y values the exponents given to the records, in record order.
  EXPECT_EQ(ws1.x, (std::vector<float>{10, 9, 10, 3}));
  EXPECT_EQ(ws1.y, (std::vector<float>{0.1f, 0.3f, -0.05f, 0.2f}));
  EXPECT_EQ(Bytes([&](auto& out) { exchange::WritePoints(out, ws1); }),
            file(exchange_file::kShearBySpeed));

  struct Pass {
    int sector;
    float share;
    std::vector<float> dayTi, nightTi;
  } passes[] = {{1, 0.6f, {10}, {20}}, {3, 0.25f, {20}, {}}};
  // Pass 1 is the main sector and pass 2 the second one. TI is stored in percent: 1 / 10 gives 10
  // and 2 / 10 gives 20. The fourth record is also a daytime record of sector 1, so without the
  // speed band the first day list would gain a point at 1 / 3, or 33 %.
  for (int k = 1; k <= 2; ++k) {
    const Pass& p = passes[k - 1];
    exchange::BinaryReader dayIn = ReadBinaryInput(dir / exchange_file::DayTiVsShear(k));
    const exchange::TiShearDayFile day = exchange::ReadTiShearDayFile(dayIn);
    EXPECT_EQ(day.sector, p.sector) << k;
    EXPECT_EQ(day.share, p.share) << k;
    ASSERT_EQ(day.points.size(), p.dayTi.size()) << k;
    for (size_t i = 0; i < p.dayTi.size(); ++i) EXPECT_NEAR(day.points.x[i], p.dayTi[i], 1e-4) << k;
    EXPECT_EQ(Bytes([&](auto& out) { exchange::WriteTiShearDayFile(out, day); }),
              file(exchange_file::DayTiVsShear(k)));
    exchange::BinaryReader nightIn = ReadBinaryInput(dir / exchange_file::NightTiVsShear(k));
    // Unlike the day file, the night file is read as bare points, without a sector or share in
    // front. In the second pass no record is at night, and the list must come back empty.
    const exchange::PointList night = exchange::ReadPointsToEnd(nightIn);
    ASSERT_EQ(night.size(), p.nightTi.size()) << k;
    for (size_t i = 0; i < p.nightTi.size(); ++i) EXPECT_NEAR(night.x[i], p.nightTi[i], 1e-4) << k;
    EXPECT_EQ(Bytes([&](auto& out) { exchange::WritePoints(out, night); }),
              file(exchange_file::NightTiVsShear(k)));
  }

  // Records 1 to 3 lie in 6..16 m/s: temperatures 3, 7 and 4.5 in the bins 2-4, 4-6 and 6-8.
  exchange::BinaryReader tableIn = ReadBinaryInput(dir / exchange_file::kShearPerTemperature);
  // The caller passes the number of sectors, 4 as in the run. With a first edge of 2 and a width
  // of 2, temperature 3 falls in bin 0, 4.5 in bin 1 and 7 in bin 2. The fourth record, at
  // temperature 5, would fall in bin 1 of sector 1, whose count of 0 shows that it was left out.
  const exchange::ShearTemperatureTable table = exchange::ReadShearTemperatureTable(tableIn, 4);
  EXPECT_TRUE(tableIn.AtEnd());
  EXPECT_EQ(table.binWidth, 2.0f);
  EXPECT_EQ(table.firstEdge, 2.0f);
  EXPECT_EQ(table.used, 3);
  EXPECT_EQ(table.centre, (std::vector<float>{3, 5, 7}));
  ASSERT_EQ(table.sectors.size(), 4u);
  EXPECT_EQ(table.sectors[0].count, (std::vector<int32_t>{1, 0, 1}));
  // An empty bin has mean 0, which looks the same as a true exponent of 0, so the count has to be
  // read along with the mean.
  EXPECT_EQ(table.sectors[0].mean, (std::vector<float>{0.1f, 0, 0.3f}));
  EXPECT_EQ(table.sectors[2].count, (std::vector<int32_t>{0, 1, 0}));
  EXPECT_EQ(Bytes([&](auto& out) { exchange::WriteShearTemperatureTable(out, table); }),
            file(exchange_file::kShearPerTemperature));
  exchange::BinaryReader pointsIn = ReadBinaryInput(dir / exchange_file::kShearTemperaturePairs);
  const std::vector<exchange::ShearTemperaturePoints> points =
      exchange::ReadShearTemperaturePoints(pointsIn, 4);
  EXPECT_TRUE(pointsIn.AtEnd());
  // A sector without points keeps its entry with an empty list, so the index stays the sector
  // number minus 1.
  ASSERT_EQ(points.size(), 4u);
  EXPECT_EQ(points[0].sector, 1);
  EXPECT_EQ(points[0].points.x, (std::vector<float>{3, 7}));
  EXPECT_EQ(points[1].points.size(), 0u);
  EXPECT_EQ(points[2].points.y, (std::vector<float>{-0.05f}));
  EXPECT_EQ(Bytes([&](auto& out) { exchange::WriteShearTemperaturePoints(out, points); }),
            file(exchange_file::kShearTemperaturePairs));

  // Main sector 1 above the calm speed: records 1, 2 and 4.
  exchange::BinaryReader anemIn = ReadBinaryInput(dir / exchange_file::kAnemometerComparison);
  // The integer in front is not part of the instrument records. It is read on its own, and the
  // rewrite below puts it back before the records; without it the bytes would be four short.
  EXPECT_EQ(anemIn.Int32(), 1);
  const exchange::InstrumentRecords anem = exchange::ReadInstrumentRecords(anemIn, 2, 1000);
  EXPECT_TRUE(anemIn.AtEnd());
  ASSERT_EQ(anem.columns.size(), 2u);
  EXPECT_EQ(anem.columns[0], (std::vector<float>{10, 9, 3}));
  EXPECT_EQ(anem.columns[1], (std::vector<float>{11, 11, 4}));
  EXPECT_EQ(Bytes([&](auto& out) {
              out.Int32(1);
              exchange::WriteInstrumentRecords(out, anem);
            }),
            file(exchange_file::kAnemometerComparison));
  // Reference speed above 4 m/s: records 1 to 3; at most as many as the caller asks for.
  exchange::BinaryReader vaneIn = ReadBinaryInput(dir / exchange_file::kVaneComparison);
  const exchange::InstrumentRecords vanes = exchange::ReadInstrumentRecords(vaneIn, 2, 1000);
  EXPECT_EQ(vanes.columns[1], (std::vector<float>{5, 12, 185}));
  EXPECT_EQ(Bytes([&](auto& out) { exchange::WriteInstrumentRecords(out, vanes); }),
            file(exchange_file::kVaneComparison));
  // A second reader is needed because the first has already moved past the records. Three are
  // stored, so the limit of 2 really cuts the list.
  exchange::BinaryReader vaneAgain = ReadBinaryInput(dir / exchange_file::kVaneComparison);
  EXPECT_EQ(exchange::ReadInstrumentRecords(vaneAgain, 2, 2).size(), 2u);

  // The records above 4 m/s with a direction, read by the tower-shadow pictures.
  writers::WriteTowerShadowFile(run, dir.path());
  // The file stores speeds, as the second read below shows, and this reader turns them into ratios
  // to the first anemometer: 11 / 10, 11 / 9 and 12 / 10. The first anemometer over itself is 1
  // throughout. The record at 3 m/s is missing from both results.
  const TowerShadowData shadow = ReadTowerShadowFile(dir / exchange_file::kTowerShadow, 2, 1000);
  EXPECT_EQ(shadow.directions, (std::vector<float>{0, 10, 180}));
  ASSERT_EQ(shadow.values.size(), 2u);
  EXPECT_EQ(shadow.values[0], (std::vector<float>{1, 1, 1}));
  EXPECT_EQ(shadow.values[1], (std::vector<float>{11.0f / 10, 11.0f / 9, 12.0f / 10}));
  exchange::BinaryReader shadowIn = ReadBinaryInput(dir / exchange_file::kTowerShadow);
  const exchange::TowerShadowRecords records = exchange::ReadTowerShadowRecords(shadowIn, 2, 1000);
  EXPECT_TRUE(shadowIn.AtEnd());
  EXPECT_EQ(records.speed[1], (std::vector<float>{11, 11, 12}));
  EXPECT_EQ(Bytes([&](auto& out) { exchange::WriteTowerShadowRecords(out, records); }),
            file(exchange_file::kTowerShadow));

  // Every channel of the run against the record times: speeds 1-2, directions 1-2, SDVs 1-2,
  // the temperature.
  writers::WriteSeriesFile(run, dir.path());
  exchange::BinaryReader seriesIn = ReadBinaryInput(dir / exchange_file::kTimeSeries);
  const exchange::RecordSeriesFile series = exchange::ReadRecordSeriesFile(seriesIn);
  EXPECT_TRUE(seriesIn.AtEnd());
  // No record is filtered out, so all four times are there. The channels keep the declared order:
  // index 1 is the second speed, 3 the second direction and 6 the temperature, the last of 2 + 2 +
  // 2 + 1 = 7.
  EXPECT_EQ(series.packedTimes.size(), 4u);
  ASSERT_EQ(series.channels.size(), 7u);
  EXPECT_EQ(series.channels[1], (std::vector<float>{11, 11, 12, 4}));
  EXPECT_EQ(series.channels[3], (std::vector<float>{5, 12, 185, 3}));
  EXPECT_EQ(series.channels[6], (std::vector<float>{3, 7, 4.5f, 5}));
  EXPECT_EQ(series.header.heights.size(), 2u);
  EXPECT_EQ(Bytes([&](auto& out) { exchange::WriteRecordSeriesFile(out, series); }),
            file(exchange_file::kTimeSeries));
}

// ---- Series files of a correlation run ----

using correlation::CorrSeries;
using correlation::Valid;
using correlation::testing::CorrelationBench;
using correlation::testing::MakeSeries;
using correlation::testing::Packed;

// A missing value may be NaN in memory, and NaN equals nothing, itself included. The mark is an
// ordinary number, so after this step a gap can be compared with ASSERT_EQ like any other value.
float Marked(float v) { return Valid(v) ? v : exchange::kMissingMark; }

// The records `from`.. of a series as the program reads them: missing values marked, SDV and
// gust zeros when the file has no such array.
void ExpectSeries(const RawSeriesBlock& read, const CorrSeries& s, size_t from, size_t count,
                  bool sdv, bool gust, const std::string& what) {
  // The size is checked first because the loop indexes the arrays that were read. A failing ASSERT
  // leaves this helper but not the test that called it, so later checks still run; the text in
  // `what` tells which series failed.
  ASSERT_EQ(read.count(), static_cast<int>(count)) << what;
  for (size_t k = 0; k < count; ++k) {
    const size_t i = from + k;
    ASSERT_EQ(read.speed[k], Marked(s.speed[i])) << what << " record " << k;
    ASSERT_EQ(read.direction[k], Marked(s.direction[i])) << what << " record " << k;
    ASSERT_EQ(read.sdv[k], sdv ? Marked(s.sdv[i]) : 0.0f) << what << " record " << k;
    ASSERT_EQ(read.gust[k], gust ? Marked(s.gust[i]) : 0.0f) << what << " record " << k;
    ASSERT_EQ(read.packed_times[k], s.time[i]) << what << " record " << k;
  }
}

// The written bytes again from what the program read.
std::string Rewritten(const exchange::SeriesSite& ref, const exchange::SeriesSite& target,
                      bool common) {
  // The leading 0 takes the place of a number that the readers do not hand back. For the initial
  // series the file must equal the result as a whole, so its lead is 0 as well. The common series
  // has its step there, so its caller compares from byte 4 onwards.
  exchange::BinaryWriter out;
  if (common) {
    exchange::CommonSeriesFile f{0, ref, target};
    exchange::WriteCommonSeriesFile(out, f);
  } else {
    exchange::InitialSeriesFile f{0, ref, target};
    exchange::WriteInitialSeriesFile(out, f);
  }
  return out.bytes();
}

// The reader fills SDV and gust with zeros when the file has no such arrays. Passing those zeros
// on would write two arrays the file never had, so the header decides and an absent array goes on
// as an empty vector.
exchange::SeriesRecords SeriesRecordsOf(const RawSeriesBlock& b, const exchange::SeriesSiteHeader& h) {
  return {b.speed, b.direction, h.Sdv() ? b.sdv : std::vector<float>{},
          h.Gust() ? b.gust : std::vector<float>{}, b.packed_times};
}

// Two days of 10-minute records; the target runs one step late and, in the second case, has
// neither SDV nor gust (so the predicted series has neither). The third reference record has no
// speed.
TEST(ExchangeFilesRoundTrip, CorrelationSeriesFilesReadBackWhole) {
  for (const bool targetExtras : {true, false}) {
    SCOPED_TRACE(targetExtras ? "both sites with SDV and gust" : "target without SDV and gust");
    constexpr size_t kN = 288;
    const int32_t start = Packed(2021, 2, 1);
    const auto speed = [](size_t i) {
      // Apart from the gap the speeds stay between 7 - 4 = 3 and 7 + 4 + 0.8 = 11.8 m/s, so no
      // record is lost as calm. SDV and gust are multiples of the speed and are therefore missing
      // in the same record.
      return i == 2 ? NAN : static_cast<float>(7 + 4 * std::sin(i / 13.0) + (i % 5) * 0.2);
    };
    const auto direction = [](size_t i) { return i < 144 ? 90.0f : 10.0f; };
    const CorrSeries ref =
        MakeSeries({start, 600, kN, speed, direction, [&](size_t i) { return 0.1f * speed(i); },
                    [&](size_t i) { return 1.5f * speed(i); }});
    // Target record i is computed from reference record i but stamped one step later. The relation
    // is an exact line, 0.8 times the speed plus 1, and an exact turn of 5 degrees, so the run can
    // recover both if it finds the shift of one step. One record fewer makes both series end at
    // the same time.
    correlation::testing::SeriesSpec t{start + 600,
                                       600,
                                       kN - 1,
                                       [&](size_t i) { return 0.8f * speed(i) + 1; },
                                       [&](size_t i) { return direction(i) + 5; },
                                       {},
                                       {}};
    // The two empty functions at the end of the list above stand for arrays the target does not
    // have. Setting them here is what makes the target header report SDV and gust.
    if (targetExtras) {
      t.sdv = [&](size_t i) { return 0.12f * speed(i); };
      t.gust = [&](size_t i) { return 1.6f * speed(i); };
    }
    const CorrSeries target = MakeSeries(t);
    CorrelationBench bench;
    bench.WriteBinary("ref.bin", ref, 600);
    bench.WriteBinary("target.bin", target, 600);
    bench.iniValue = 1;  // search +-1 hour
    bench.bins = 15;
    bench.output2 = "predicted.txt";
    ASSERT_EQ(bench.Run().code, 0);

    CorrSeriesHeaders headers;
    // The initial series come back at their own times and full lengths, 288 and 287 records,
    // before any shift: the target is compared from its own first record, although that one is
    // stamped 600 s after the reference's.
    const SeriesPair initial = ReadRef0Inc0File(bench / exchange_file::kInitialSeries, headers);
    EXPECT_EQ(headers.Ref.Flag2, 600);
    EXPECT_TRUE(headers.Ref.Sdv() && headers.Ref.Gust());
    EXPECT_EQ(headers.Target.Sdv(), targetExtras);
    EXPECT_EQ(headers.Target.Gust(), targetExtras);
    ExpectSeries(initial.ref, ref, 0, kN, true, true, "ref0-inc0 reference");
    ExpectSeries(initial.target, target, 0, kN - 1, targetExtras, targetExtras, "ref0-inc0 target");
    EXPECT_EQ(Rewritten({headers.Ref, SeriesRecordsOf(initial.ref, headers.Ref)},
                        {headers.Target, SeriesRecordsOf(initial.target, headers.Target)}, false),
              TempFolder::ReadFile(bench / exchange_file::kInitialSeries));

    const SeriesPair common = ReadRefIncFile(bench / exchange_file::kCommonSeries, headers);
    ExpectSeries(common.ref, ref, 0, kN, true, true, "ref-inc reference");
    ExpectSeries(common.target, target, 0, kN - 1, targetExtras, targetExtras, "ref-inc target");
    {
      // The sizes are compared before the contents, so that a missing or extra array shows as a
      // wrong length and not only as differing text.
      std::string bytes = Rewritten({headers.Ref, SeriesRecordsOf(common.ref, headers.Ref)},
                                    {headers.Target, SeriesRecordsOf(common.target, headers.Target)}, true);
      const std::string file = TempFolder::ReadFile(bench / exchange_file::kCommonSeries);
      ASSERT_EQ(bytes.size(), file.size());
      EXPECT_EQ(bytes.substr(4), file.substr(4));  // the lead (the common step) was not kept
    }

    // Every target record has its reference record one step earlier: reference 0..286.
    const SeriesPair sync = ReadSyncFile(bench / exchange_file::kConcurrentSeries, headers);
    // Both sides have 287 records. Pair i joins reference i with target i, whose times differ by
    // one step; pairing by equal times would join reference i + 1 with target i and fail here.
    ExpectSeries(sync.ref, ref, 0, kN - 1, true, true, "sync reference");
    ExpectSeries(sync.target, target, 0, kN - 1, targetExtras, targetExtras, "sync target");

    // The prediction covers the whole reference period, so it has 288 records and not the 287
    // pairs, and it keeps the reference times without the shift. The gap in the reference speed
    // stays a gap. With SDV and gust the file takes 8 + 288 * 4 * 5 = 5768 bytes, without them 8 +
    // 288 * 4 * 3 = 3464.
    const RawSeriesBlock pred = ReadPredFile(bench / exchange_file::kPredictedSeries, headers);
    ASSERT_EQ(pred.count(), static_cast<int>(kN));
    EXPECT_EQ(pred.speed[2], exchange::kMissingMark);
    for (size_t i : {0u, 100u, 200u}) {
      EXPECT_NEAR(pred.speed[i], 0.8 * ref.speed[i] + 1, 1e-3) << i;
      EXPECT_NEAR(pred.direction[i], ref.direction[i] + 5, 1e-3) << i;
      EXPECT_EQ(pred.gust[i] > pred.speed[i], targetExtras) << i;  // zeros without gusts
      EXPECT_EQ(pred.packed_times[i], ref.time[i]) << i;
    }
    // Without the optional arrays the file is exactly speed, direction and times.
    EXPECT_EQ(TempFolder::ReadFile(bench / exchange_file::kPredictedSeries).size(),
              8 + kN * 4 * (targetExtras ? 5 : 3));

    // The graph files: every concurrent pair with both speeds (the third reference record has
    // none), by sector above calm; the distributions as fractions.
    exchange::BinaryReader udirIn =
        ReadCorrelationFile(bench / exchange_file::kConcurrentSpeedDirection);
    const exchange::ConcurrentSpeedDirectionFile udir =
        exchange::ReadConcurrentSpeedDirectionFile(udirIn);
    EXPECT_TRUE(udirIn.AtEnd());
    // Of the 287 pairs one drops out. The missing reference speed and the target speed computed
    // from it sit in the same pair, so the gap costs one pair and not two: 286 remain.
    EXPECT_EQ(udir.speed.ref.size(), kN - 2);
    EXPECT_EQ(udir.speed.target.size(), kN - 2);
    EXPECT_EQ(udir.sectorSpeed.size(), 8u);
    // The sum over the sectors must equal the number of pairs, which shows that no pair was
    // dropped or put in two sectors.
    size_t bySector = 0;
    for (const auto& p : udir.sectorSpeed) bySector += p.ref.size();
    EXPECT_EQ(bySector, kN - 2);  // every speed is above calm and every direction has a sector
    exchange::BinaryWriter udirAgain;
    exchange::WriteConcurrentSpeedDirectionFile(udirAgain, udir);
    EXPECT_EQ(udirAgain.bytes(),
              TempFolder::ReadFile(bench / exchange_file::kConcurrentSpeedDirection));

    exchange::BinaryReader pdirIn =
        ReadCorrelationFile(bench / exchange_file::kDirectionDistribution);
    const exchange::DirectionDistributionFile pdir =
        exchange::ReadDirectionDistributionFile(pdirIn);
    EXPECT_TRUE(pdirIn.AtEnd());
    // Eight sectors are 45 degrees apart, so index 2 is centred on 90. The first 144 records of
    // the reference blow from there, about half of them all; the tolerance of 0.01 leaves room for
    // the few records without a partner or a speed.
    ASSERT_EQ(pdir.centre.size(), 8u);
    EXPECT_EQ(pdir.centre[2], 90.0f);
    ASSERT_EQ(pdir.columns.size(), 6u);
    EXPECT_NEAR(pdir.columns[0][2], 0.5, 0.01);  // the first day from the east
    EXPECT_EQ(pdir.columns[4], std::vector<float>(8, 0.0f));
    exchange::BinaryWriter pdirAgain;
    exchange::WriteDirectionDistributionFile(pdirAgain, pdir);
    EXPECT_EQ(pdirAgain.bytes(),
              TempFolder::ReadFile(bench / exchange_file::kDirectionDistribution));

    exchange::BinaryReader puIn = ReadCorrelationFile(bench / exchange_file::kSpeedDistribution);
    const exchange::SpeedDistributionFile pu = exchange::ReadSpeedDistributionFile(puIn);
    EXPECT_TRUE(puIn.AtEnd());
    EXPECT_EQ(pu.binWidth, 1.0f);
    // The limits are bin edges, one more than the bins. The shares are fractions and not percent,
    // so a column adds up to 1, within the rounding of single-precision values.
    ASSERT_EQ(pu.limits.size(), 16u);  // 15 bins
    ASSERT_EQ(pu.columns.size(), 6u);
    double total = 0;
    for (float v : pu.columns[0]) total += v;
    EXPECT_NEAR(total, 1.0, 1e-5);
    exchange::BinaryWriter puAgain;
    exchange::WriteSpeedDistributionFile(puAgain, pu);
    EXPECT_EQ(puAgain.bytes(), TempFolder::ReadFile(bench / exchange_file::kSpeedDistribution));
  }
}

// A file shorter than its counts is named in the error, whichever kind it is.
TEST(ExchangeFilesRoundTrip, AFileCutShortIsNamed) {
  testing::MastRun m = TiRun();
  TempFolder dir;
  writers::WriteTiPolarFile(m.Build(), dir.path());
  const std::string bytes = TempFolder::ReadFile(dir / exchange_file::kTiPolar);
  // Four bytes are one value, so the cut falls inside the last block. The blocks before it still
  // read well, and the error must come from the last read, not from opening the file.
  dir.WriteFile(exchange_file::kTiPolar, bytes.substr(0, bytes.size() - 4));
  exchange::BinaryReader in = ReadBinaryInput(dir / exchange_file::kTiPolar);
  // Leaving the loop without an exception means the cut was taken for a normal end, which FAIL
  // reports. The name looked for is that of the file, so a user can tell which of the many files
  // is damaged.
  try {
    while (!in.AtEnd()) exchange::ReadTiPolarBlock(in);
    FAIL() << "read a cut file";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("TI_polar.bin"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace velantis::engine
