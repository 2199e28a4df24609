// The correlation pictures within Calculate Correlations, on the fake engine: drawn from the
// engine's files and placed on the sheet; without those files the pictures are failed steps
// that name the file, and the tables stay.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "correlation/corr_fixture.h"
#include "host/model/workbook.h"

namespace velantis::testing {
namespace {

class CorrGraphRunTest : public CorrelationTest {};

TEST_F(CorrGraphRunTest, PicturesAreDrawnFromTheEngineFilesAndPlaced) {
  Script(GoodScript());
  ASSERT_TRUE(Calculate());
  Worksheet& ws = belvanne();
  for (const char* picture : {"sync-u.png", "sync-dir16.png", "ref-ts.png", "polar_uratio.png", "pdir_pred.png",
                              "pu_both_sync.png"}) {
    EXPECT_NE(ws.FindShape(picture), nullptr) << picture;
  }
  EXPECT_EQ(Text(100, 27), "Wind Speed Ratios");
  EXPECT_EQ(Text(101, 32), "Max");
}

TEST_F(CorrGraphRunTest, WithoutTheEngineFilesThePicturesFailAndTheTablesStay) {
  std::vector<std::string> script = GoodScript();
  script.push_back("no_graph_files");
  Script(script);
  // The correlation viewer opens after the pictures and misses the same files.
  ui_.ExpectMessage("Velantis: Warning", "A necessary file was NOT found !");
  ASSERT_TRUE(Calculate()) << "a failing picture does not cost the command its tables";
  EXPECT_EQ(belvanne().FindShape("sync-u.png"), nullptr);
  // The tables of the run are on the sheet, to be saved.
  EXPECT_EQ(Text(199, 3), "Ref. site Main direction:  NE. Target site Main direction: ENE");
  EXPECT_EQ(belvanne().Value(3, 7), CellValue(875));
  // Each failing family of pictures is a failed step naming the missing file; no "Ready !".
  ASSERT_FALSE(run_.FailedSteps.empty());
  bool named = false;
  for (const std::string& step : run_.FailedSteps) named = named || step.find("sync-udir.bin") != std::string::npos;
  EXPECT_TRUE(named) << run_.FailedSteps.front();
  EXPECT_NE(app_.StatusBar().value_or(""), "Ready !");
}

}  // namespace
}  // namespace velantis::testing
