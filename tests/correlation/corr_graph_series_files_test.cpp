/*
 * Writes small binary series files from known arrays and reads them back, checking values,
 * optional arrays and failures. One CorrSeriesHeaders object carries state between the readers:
 * ReadRef0Inc0File and ReadRefIncFile fill it, while ReadSyncFile and ReadPredFile depend on it to
 * know which arrays their file holds. The order of calls therefore matters, and ref-inc.bin has to
 * be read before sync.bin. The packed times that come out of the readers are then shifted and
 * turned into host date-times through the engine's functions.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "correlation/corr_series_files.h"
#include "results/output_text.h"
#include "support/corr_series_fixture.h"
#include "support/temp_folder.h"

namespace velantis {
namespace {

using testing::RegularSeries;
using testing::SeriesBlockFixture;
using testing::TempFolder;

// The reference site has sdv but no gust, and the target the reverse, so a reader that applied one
// site's header to the other would take the wrong arrays.
TEST(CorrSeriesFiles, SitesWithAndWithoutOptionalArraysAreReadByTheirHeaders) {
  TempFolder dir;
  SeriesBlockFixture ref = RegularSeries(3, 600, 600, 5.0f, 1.0f, 100.0f);
  ref.sdv = {0.5f, 0.6f, 0.7f};
  SeriesBlockFixture target = RegularSeries(3, 600, 600, 4.0f, 0.5f, 90.0f);
  target.gust = {9.0f, 9.5f, 10.0f};
  dir.WriteFile(kRefIncFile, testing::RefIncBytes(ref, target));
  dir.WriteFile(kSyncFile, testing::SyncBytes(ref, target));

  CorrSeriesHeaders headers;
  const SeriesPair inc = ReadRefIncFile(dir / kRefIncFile, headers);
  EXPECT_EQ(headers.Ref.HasSdv, 1);
  EXPECT_EQ(headers.Ref.HasGust, 0);
  EXPECT_EQ(headers.Target.HasSdv, 0);
  EXPECT_EQ(headers.Target.HasGust, 1);
  EXPECT_EQ(inc.ref.speed, ref.speed);
  EXPECT_EQ(inc.ref.sdv, ref.sdv);
  // An array missing from the file comes back as zeros of the series' length, not as an empty
  // vector, so it can be indexed like the others.
  EXPECT_EQ(inc.ref.gust, std::vector<float>(3, 0.0f));
  EXPECT_EQ(inc.ref.packed_times, ref.times);
  EXPECT_EQ(inc.target.sdv, std::vector<float>(3, 0.0f));
  EXPECT_EQ(inc.target.gust, target.gust);
  EXPECT_EQ(inc.target.direction, target.direction);

  // sync.bin has no header: the one ref-inc.bin left governs it.
  const SeriesPair sync = ReadSyncFile(dir / kSyncFile, headers);
  EXPECT_EQ(sync.ref.sdv, ref.sdv);
  EXPECT_EQ(sync.target.gust, target.gust);
  EXPECT_EQ(sync.target.packed_times, target.times);
}

TEST(CorrSeriesFiles, Ref0Inc0ReadFirstLeavesTheHeadersToRefInc) {
  TempFolder dir;
  SeriesBlockFixture r0 = RegularSeries(2, 0, 600, 1, 1, 10);
  r0.sdv = {1, 1};
  r0.gust = {2, 2};
  // Four target records against two reference records show that each site is read with its own
  // count.
  const SeriesBlockFixture t0 = RegularSeries(4, 0, 300, 1, 1, 10);
  dir.WriteFile(kRef0Inc0File, testing::Ref0Inc0Bytes(r0, t0));
  const SeriesBlockFixture r = RegularSeries(2, 0, 600, 1, 1, 10);
  const SeriesBlockFixture t = RegularSeries(2, 0, 600, 1, 1, 10);
  dir.WriteFile(kRefIncFile, testing::RefIncBytes(r, t));

  CorrSeriesHeaders headers;
  const SeriesPair initial = ReadRef0Inc0File(dir / kRef0Inc0File, headers);
  EXPECT_EQ(initial.ref.gust, r0.gust);
  EXPECT_EQ(initial.target.count(), 4);
  // This proves that the first read filled the headers. The false values after the second read
  // then mean they were replaced, not that they were unset all along.
  EXPECT_TRUE(headers.Ref.Sdv());
  ReadRefIncFile(dir / kRefIncFile, headers);
  EXPECT_FALSE(headers.Ref.Sdv());
  EXPECT_FALSE(headers.Ref.Gust());
}

// The file is written with an array just when both sites have it, and the reader must reach the
// same decision from the headers alone.
TEST(CorrSeriesFiles, PredictedSeriesCarriesAnArrayOnlyWhenBothSitesHaveIt) {
  struct Case {
    int ref_sdv, target_sdv, ref_gust, target_gust;
    bool sdv_in_file, gust_in_file;
  };
  // In the last case a HasGust of -1 counts as "no gust", so testing the value for nonzero would
  // wrongly expect an array.
  const Case cases[] = {
      {1, 1, 1, 1, true, true}, {1, 0, 1, 1, false, true}, {0, 1, 1, 0, false, false}, {1, 1, -1, 1, true, false}};
  for (const Case& c : cases) {
    TempFolder dir;
    SeriesBlockFixture pred = RegularSeries(2, 60, 60, 3, 1, 45);
    if (c.sdv_in_file) pred.sdv = {0.3f, 0.4f};
    if (c.gust_in_file) pred.gust = {7.0f, 8.0f};
    dir.WriteFile(kPredFile, testing::PredBytes(pred));
    CorrSeriesHeaders h;
    h.Ref.HasSdv = c.ref_sdv;
    h.Target.HasSdv = c.target_sdv;
    h.Ref.HasGust = c.ref_gust;
    h.Target.HasGust = c.target_gust;
    const RawSeriesBlock b = ReadPredFile(dir / kPredFile, h);
    EXPECT_EQ(b.packed_times, pred.times) << c.ref_sdv << c.target_sdv << c.ref_gust << c.target_gust;
    EXPECT_EQ(b.sdv, c.sdv_in_file ? pred.sdv : std::vector<float>(2, 0.0f));
    EXPECT_EQ(b.gust, c.gust_in_file ? pred.gust : std::vector<float>(2, 0.0f));
  }
}

// The shift is in minutes and is subtracted: 10 gives 1000 - 600 = 400, and -1 gives 100 + 60 =
// 160. An eighth of a minute is 7.5 seconds, so 100 becomes 92.5 and rounds to 92, while 101
// becomes 93.5 and rounds to 94. Rounding the shift to 8 first would give 93 for the second.
TEST(CorrSeriesFiles, TargetTimeShiftRoundsHalvesToEven) {
  EXPECT_EQ(ShiftPackedTime(1000, 0), 1000);
  EXPECT_EQ(ShiftPackedTime(1000, 10), 400);
  EXPECT_EQ(ShiftPackedTime(100, 0.125f), 92);
  EXPECT_EQ(ShiftPackedTime(101, 0.125f), 94);
  EXPECT_EQ(ShiftPackedTime(100, -1), 160);
}

TEST(CorrSeriesFiles, UnpackedTimesAreHostDateTimes) {
  const EngineFunctions engine = testing::FakeTimeEngine();
  // 2000-01-02 01:00:00 and 10 minutes later, shifted by 10 minutes.
  const std::vector<double> times = UnpackSeriesTimes({90000, 90600}, 10, engine);
  ASSERT_EQ(times.size(), 2u);
  EXPECT_DOUBLE_EQ(times[0], DateTimeFromParts(2000, 1, 2, 0, 50, 0));
  EXPECT_DOUBLE_EQ(times[1], DateTimeFromParts(2000, 1, 2, 1, 0, 0));
  // An engine table without its functions must end in an exception, not in a call through a null
  // pointer.
  EXPECT_THROW(UnpackSeriesTimes({1}, 0, EngineFunctions{}), std::runtime_error);
}

TEST(CorrSeriesFiles, ShortFilesAndCountsBelowOneAreRejectedNamingTheFile) {
  TempFolder dir;
  const SeriesBlockFixture r = RegularSeries(3, 0, 600, 1, 1, 10);
  std::string bytes = testing::RefIncBytes(r, r);
  // Dropping the last four bytes leaves the header and counts intact, so the shortage shows up
  // only when the data themselves are read.
  dir.WriteFile(kRefIncFile, bytes.substr(0, bytes.size() - 4));
  CorrSeriesHeaders h;
  try {
    ReadRefIncFile(dir / kRefIncFile, h);
    FAIL() << "a short file was read";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("ref-inc.bin"), std::string::npos) << e.what();
  }
  const SeriesBlockFixture empty;
  // This file is complete but holds zero records. It is refused for its count, not for its length.
  dir.WriteFile(kSyncFile, testing::SyncBytes(empty, empty));
  EXPECT_THROW(ReadSyncFile(dir / kSyncFile, h), std::runtime_error);
  EXPECT_THROW(ReadSyncFile(dir / "missing.bin", h), std::runtime_error);
}

}  // namespace
}  // namespace velantis
