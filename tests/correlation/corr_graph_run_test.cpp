// The correlation pictures within Calculate Correlations, on the fake engine: drawn from the
// engine's files and placed on the sheet; without those files the command ends naming the file.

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

TEST_F(CorrGraphRunTest, WithoutTheEngineFilesTheCommandEndsNamingTheFile) {
  std::vector<std::string> script = GoodScript();
  script.push_back("no_graph_files");
  Script(script);
  ui_.ExpectMessage("Velantis: Error", "sync-udir.bin", MsgAnswer::Ok, TextMatch::Contains);
  EXPECT_FALSE(Calculate());
  ui_.VerifyAllShown();
  EXPECT_EQ(belvanne().FindShape("sync-u.png"), nullptr);
}

}  // namespace
}  // namespace velantis::testing
