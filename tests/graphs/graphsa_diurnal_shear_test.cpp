// "ws2.png" and "ws3.png": the setting DWSconstants (default, range, "all", a sector), the
// minimum-data rule per hour, the texts and the warning about a sector that is not the best.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "graphs/graphsa_diurnal_shear.h"
#include "graphs/graphsa_graphs.h"
#include "host/locale/locale.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "host/files/settings_store.h"
#include "support/graphsa_run_fixture.h"
#include "support/png_pixels.h"

namespace velantis {
namespace {

using testing::GraphsaRun;
using testing::PngPixels;

const char* kWarning = "Attention:\r\n12month Diurnal Shear: Not the best direction is selected";

struct DiurnalRun : GraphsaRun {
  SettingsStore store{dir / "settings.json"};
  DiurnalRun() {
    AllocateShearArrays(4);
    Workbook& wb = app.AddWorkbook();
    run.WorkbookRef = &wb;
    Worksheet& temp = wb.AddWorksheet("TempData");
    const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int m = 1; m <= 12; ++m) temp.SetValue(m + 13, 26, std::string(months[m - 1]));
    // January 05:00: sector 2 in bin 7-8 m/s and sector 1 in bin 8-9 m/s, 6 records each.
    Cell(2, 8, 5, 1, 0.2f, 6);
    Cell(1, 9, 5, 1, 0.4f, 6);
    // January 06:00: 5 records only, one short of one hour of 10-minute data.
    Cell(2, 8, 6, 1, 0.1f, 5);
    // March 12:00: sector 3 in bin 9-10 m/s; bin 10-11 m/s lies above the default range.
    Cell(3, 10, 12, 3, -0.1f, 12);
    Cell(3, 11, 12, 3, 0.9f, 100);
    form().settings = &store;
    form().best_sectors.bestEnergy = RankedSector{2, "E  ", 0.3f};
  }
  // DWSconstants as a text value, the way a user enters it (a text of digits stays a text).
  void Setting(const std::string& text) {
    dir.WriteFile("settings.json",
                  "{\"keys\": {\"HKEY_CURRENT_USER\\\\Software\\\\Velantis\": {\"DWSconstants\": \"" + text +
                      "\"}}}");
  }
  void Cell(int s, int b, int h, int m, float alpha, int count) {
    run.SectorBinHourMonthStats(s, b, h, m, 1) = alpha;
    run.SectorBinHourMonthCounts(s, b, h, m) = count;
  }
};

TEST(GraphsaDiurnalShear, AnEmptySettingGetsTheDefaultAndUsesTheBestSector) {
  DiurnalRun t;
  PE_Diurnal_Shear_Exp(t.form());
  EXPECT_EQ(RegValueText(t.store.Read("DWSconstants")), "0710best");
  const auto ws2 = PngPixels::Read(t.dir / "ws2.png");
  const auto ws3 = PngPixels::Read(t.dir / "ws3.png");
  ASSERT_TRUE(ws2 && ws3);
  EXPECT_EQ(ws2->width(), 800);
  EXPECT_EQ(ws3->width(), 900);
  EXPECT_EQ(ws3->height(), 500);

  const XyGraph& g = t.form().Pesgo1;  // ws3.png: sector 2 per month
  ASSERT_EQ(g.Subsets(), 12);
  EXPECT_FLOAT_EQ(g.Y(0, 5), 0.2f);
  EXPECT_FLOAT_EQ(g.X(0, 6), 6);  // a missing point keeps its hour
  EXPECT_FLOAT_EQ(g.Y(0, 6), -999);
  EXPECT_FLOAT_EQ(g.Y(2, 12), -999);  // sector 3 is not chosen
  EXPECT_EQ(g.Legend(0), "Jan");
  EXPECT_EQ(g.Legend(11), "Dec");
  EXPECT_EQ(g.subtitle, "Main dir. only (E  ) and   7m/s < U < 10m/s");
  EXPECT_EQ(g.Colour(6), ColourFromArgb(255, 255, 0, 0));
  EXPECT_EQ(g.PointStyleOf(8), 10);
  EXPECT_GE(g.y_scale.maximum - g.y_scale.minimum, 0.25 - 1e-9);
}

struct SettingCase {
  std::string setting;
  bool warning;
  std::string ws3_subtitle;
  float march_noon;  // ws3 point of March 12:00
};

class GraphsaDiurnalSetting : public ::testing::TestWithParam<SettingCase> {};

TEST_P(GraphsaDiurnalSetting, RangeAndSectorOfTheSetting) {
  const SettingCase c = GetParam();
  DiurnalRun t;
  t.Setting(c.setting);
  if (c.warning) t.ui.ExpectMessage("Velantis", kWarning);
  PE_Diurnal_Shear_Exp(t.form());
  const XyGraph& g = t.form().Pesgo1;
  EXPECT_EQ(g.subtitle, c.ws3_subtitle);
  EXPECT_NEAR(g.Y(2, 12), c.march_noon, 1e-6);
  EXPECT_TRUE(t.Exists("ws3.png"));
}

INSTANTIATE_TEST_SUITE_P(
    Settings, GraphsaDiurnalSetting,
    ::testing::Values(
        SettingCase{"0812all", false, "All directions -   8m/s < U < 12m/s", (-0.1f * 12 + 0.9f * 100) / 112},
        SettingCase{"071003", true, "Only from S   sector and   7m/s < U < 10m/s", -0.1f},
        SettingCase{"0710best", false, "Main dir. only (E  ) and   7m/s < U < 10m/s", -999},
        SettingCase{"0707best", false, "Main dir. only (E  ) and   7m/s < U < 7m/s", -999}));

TEST(GraphsaDiurnalShear, AllDataPictureOverEverySectorWithItsCount) {
  DiurnalRun t;
  DiurnalSelection sel;
  sel.chosen_sector = 3;  // does not apply to this picture
  DrawDiurnalShearAllData(t.form(), sel);
  const XyGraph& g = t.form().Pesgo1;
  ASSERT_EQ(g.Points(), 24);
  EXPECT_NEAR(g.Y(0, 5), 0.3, 1e-6);  // (0.2 x 6 + 0.4 x 6) / 12
  EXPECT_FLOAT_EQ(g.X(0, 6), -999);   // 5 records: below one hour of data
  EXPECT_NEAR(g.Y(0, 12), -0.1, 1e-6);
  EXPECT_EQ(g.subtitle, "All directions - 7m/s < U < 10m/s  (29 10min-averaged data)");
  EXPECT_EQ(g.title, "Diurnal variation of wind shear");
  EXPECT_DOUBLE_EQ(g.x_scale.maximum, 23);
  // Values -0.1 to 0.3 on the automatic scale, then rounded: at most 0.1 below the smallest.
  EXPECT_LE(g.y_scale.minimum, -0.2 + 1e-9);
  EXPECT_GE(g.y_scale.maximum, 0.3 - 1e-9);

  DiurnalRun u;
  u.run.TimeStepSeconds = 30;
  u.run.GreekResults = true;
  DrawDiurnalShearAllData(u.form(), sel);
  EXPECT_EQ(u.form().Pesgo1.subtitle, "Όλες οι διευθύνσεις και 7m/s < U < 10m/s  (29  δεδομένα)");
  u.ui.ExpectMessage("Velantis", kWarning);  // sector 3 is not the best one
  DrawDiurnalShearPerMonth(u.form(), sel);
  EXPECT_EQ(u.form().Pesgo1.Legend(0), Locale::Greek().MonthAbbreviation(1));
  EXPECT_NE(u.form().Pesgo1.Legend(0), "Jan");
}

// The value axis holds every hour: night hours at 0.25 over day hours at 0.12 give an automatic
// maximum of 0.25, which the axis rounds up to 0.3, not down to 0.2 (where the night would be
// off the plot); the same rule serves the per-month picture.
TEST(GraphsaDiurnalShear, ValueAxisHoldsEveryHour) {
  DiurnalRun t;
  for (int m : {1, 3}) {
    for (int s = 1; s <= 3; ++s) {
      for (int b = 8; b <= 11; ++b) {
        for (int h : {5, 6, 12}) t.Cell(s, b, h, m, 0, 0);
      }
    }
  }
  for (int h = 0; h <= 5; ++h) t.Cell(2, 8, h, 1, 0.25f, 6);
  for (int h = 10; h <= 15; ++h) t.Cell(2, 8, h, 1, 0.12f, 6);
  DiurnalSelection sel;
  sel.chosen_sector = 2;
  auto every_point_inside = [](const XyGraph& g, int subset) {
    int shown = 0;
    for (int p = 0; p < g.Points(); ++p) {
      if (g.IsMissing(subset, p)) continue;
      ++shown;
      EXPECT_LE(g.Y(subset, p), g.y_scale.maximum + 1e-9) << "hour " << p;
      EXPECT_GE(g.Y(subset, p), g.y_scale.minimum - 1e-9) << "hour " << p;
    }
    return shown;
  };
  DrawDiurnalShearAllData(t.form(), sel);
  EXPECT_EQ(every_point_inside(t.form().Pesgo1, 0), 12);
  EXPECT_NEAR(t.form().Pesgo1.y_scale.maximum, 0.3, 1e-9);
  EXPECT_NEAR(t.form().Pesgo1.y_scale.minimum, 0.0, 1e-9);
  DrawDiurnalShearPerMonth(t.form(), sel);
  EXPECT_EQ(every_point_inside(t.form().Pesgo1, 0), 12);
}

TEST(GraphsaDiurnalShear, ASettingThatIsNoRangeFallsBackToTheDefaultWithAMessage) {
  for (const char* bad : {"07", "0710xy", "ab10best"}) {
    DiurnalRun t;
    t.Setting(bad);
    t.ui.ExpectMessage("Velantis: Warning",
                       std::string("The setting DWSconstants \"") + bad + "\" is not valid: ", MsgAnswer::Ok,
                       testing::TextMatch::StartsWith);
    EXPECT_NO_THROW(PE_Diurnal_Shear_Exp(t.form())) << bad;
    EXPECT_TRUE(t.Exists("ws2.png")) << bad;
    EXPECT_TRUE(t.Exists("ws3.png")) << bad;
    // The default range 7 to 10 m/s is drawn.
    EXPECT_NE(t.form().Pesgo1.subtitle.find("7m/s < U < 10m/s"), std::string::npos) << t.form().Pesgo1.subtitle;
  }
}

}  // namespace
}  // namespace velantis
