// DrawCorrelationGraphs on small input files: which pictures are written with which sizes,
// under which conditions, and which input files are left for their later readers.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "support/corr_graph_fixture.h"
#include "support/png_pixels.h"

namespace velantis::testing {
namespace {

// ASSERT_TRUE leaves just this helper when the file is missing or unreadable. That keeps the
// optional from being dereferenced, while the calling test goes on to its next picture and reports
// that one too.
void ExpectPicture(const CorrGraphFixture& f, const std::string& name, int width, int height) {
  const auto png = PngPixels::Read(f.File(name));
  ASSERT_TRUE(png.has_value()) << name;
  EXPECT_EQ(png->width(), width) << name;
  EXPECT_EQ(png->height(), height) << name;
}

// Period k is dated day k + 1 of the month with a fixed "0" in front, so k = 0 gives "01/03/2010
// 00:00". The two-digit day holds up to nine periods. With periods = 0 the file exists but has
// just its header line.
void WriteDailyForPictures(const CorrGraphFixture& f, int periods) {
  std::string text = std::string(kDailyHeader) + "\r\n";
  for (int k = 0; k < periods; ++k) {
    text += DailyLine(6, 200, 5.5f, 210, 10, 0.9f, "0" + std::to_string(k + 1) + "/03/2010 00:00") + "\r\n";
  }
  f.folder.WriteFile("belvanne.txt", text);
}

TEST(CorrGraphPictures, EveryPictureWithItsSizeAndTheInputsLeftWithoutErasing) {
  CorrGraphFixture f(4);
  f.WriteInputFiles();
  WriteDailyForPictures(f, 2);
  f.Draw();
  ExpectPicture(f, "sync-u.png", 600, 600);
  ExpectPicture(f, "sync-dir.png", 600, 600);
  for (int k = 1; k <= 4; ++k) {
    ExpectPicture(f, "sync-u" + std::to_string(k) + ".png", 600, 600);
    ExpectPicture(f, "sync-dir" + std::to_string(k) + ".png", 600, 600);
  }
  // The fixture has four sectors, and the sector pictures are numbered from 1. A fifth file would
  // mean the loop ran past the sector count.
  EXPECT_FALSE(f.Exists("sync-u5.png"));
  ExpectPicture(f, "ref-ts.png", 1200, 350);
  ExpectPicture(f, "inc-ts.png", 1200, 350);
  ExpectPicture(f, "polar_uratio.png", 600, 600);
  ExpectPicture(f, "polar_usdvratio.png", 600, 600);
  ExpectPicture(f, "DailyCorrel.png", 1200, 500);
  for (const char* stem : {"both_sync", "both_all", "ref", "target", "pred"}) {
    ExpectPicture(f, std::string("pdir_") + stem + ".png", 600, 600);
    ExpectPicture(f, std::string("pu_") + stem + ".png", 1000, 600);
  }
  // EraseIntermediateFlag is not set here, so the inputs must survive the drawing, including the
  // three that the next test expects to be deleted.
  for (const char* kept : {"sync-udir.bin", "ref-inc.bin", "sync.bin", "pdir.bin", "pu.bin", "belvanne.txt"}) {
    EXPECT_TRUE(f.Exists(kept)) << kept;
  }
  EXPECT_EQ(f.sheet->Value(100, 27), CellValue("Wind Speed Ratios"));
  EXPECT_EQ(f.sheet->Value(100, 35), CellValue("T.I. Ratios"));
  EXPECT_EQ(f.sheet->Value(3019, 3), CellValue("Corresponding Table of the above graph"));
}

TEST(CorrGraphPictures, ErasingDeletesWhatThisStepReadsLastAndKeepsTheViewersFiles) {
  CorrGraphFixture f(4);
  // The flag must be set before Draw, which is the call that deletes the files.
  f.run.EraseIntermediateFlag = true;
  f.WriteInputFiles();
  WriteDailyForPictures(f, 1);
  f.Draw();
  for (const char* gone : {"sync-udir.bin", "pdir.bin", "pu.bin"}) EXPECT_FALSE(f.Exists(gone)) << gone;
  // ref-inc.bin and sync.bin stay even when erasing, because the viewer still reads them after the
  // pictures are drawn. belvanne.txt and the finished pictures stay as well.
  for (const char* kept : {"ref-inc.bin", "sync.bin", "belvanne.txt", "sync-u.png", "DailyCorrel.png"}) {
    EXPECT_TRUE(f.Exists(kept)) << kept;
  }
}

TEST(CorrGraphPictures, WithoutReferenceSdvTheTurbulenceRatiosAreLeftOut) {
  CorrGraphFixture f(4);
  f.run.CorrNoSdv = true;
  f.WriteInputFiles();
  f.Draw();
  EXPECT_TRUE(f.Exists("polar_uratio.png"));
  EXPECT_FALSE(f.Exists("polar_usdvratio.png"));
  // Both the heading and a cell of the table below it must be empty, so a leftover table without
  // its title would fail too.
  EXPECT_TRUE(f.sheet->Value(100, 35).IsEmpty());
  EXPECT_TRUE(f.sheet->Value(102, 35).IsEmpty());
  // ASSERT stops here when no call was recorded, so calls[0] is not read from an empty vector.
  // Without the turbulence ratios, one binning call in mode 1 remains.
  ASSERT_EQ(ScriptedDirBinning::calls.size(), 1u);
  EXPECT_EQ(ScriptedDirBinning::calls[0].mode, 1);
}

TEST(CorrGraphPictures, NoDailyPictureOrTableWithoutPeriods) {
  // The first pass has no belvanne.txt at all, the second has one with a header and no periods.
  // Both must skip the daily picture and its table without stopping the later steps.
  for (const bool header_only : {false, true}) {
    CorrGraphFixture f(4);
    f.WriteInputFiles();
    if (header_only) WriteDailyForPictures(f, 0);
    f.Draw();
    EXPECT_FALSE(f.Exists("DailyCorrel.png")) << header_only;
    EXPECT_TRUE(f.sheet->Value(3019, 3).IsEmpty()) << header_only;
    EXPECT_TRUE(f.Exists("pu_pred.png")) << "the later steps still run";
  }
}

TEST(CorrGraphPictures, AMissingInputOrEngineFunctionStopsNamingIt) {
  {
    CorrGraphFixture f(4);
    f.WriteInputFiles();
    // Removing one file after all were written makes the failure come midway. The ratio pictures
    // drawn before pdir.bin is needed remain, and the first pdir picture is not made.
    std::filesystem::remove(f.File("pdir.bin"));
    try {
      f.Draw();
      FAIL() << "drawn without pdir.bin";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("pdir.bin"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(f.Exists("polar_uratio.png")) << "pictures drawn before stay";
    EXPECT_FALSE(f.Exists("pdir_both_sync.png"));
  }
  {
    CorrGraphFixture f(4);
    f.WriteInputFiles();
    f.engine.dir_binning = nullptr;
    try {
      f.Draw();
      FAIL() << "drawn without dir_binning";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("dir_binning"), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace velantis::testing
