#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "host/model/range.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "host/vb_date.h"
#include "run/run_output.h"
#include "support/run_output_fixture.h"
#include "workbook/runoutput_template.h"
#include "workbook/sheetsdist_template.h"

namespace velantis {
namespace {

using ::testing::HasSubstr;
using testing::RunOutputFixture;

constexpr const char* kSectorNames[] = {" N ", " NE", " E ", " SE", " S ", " SW", " W ", " NW"};

// A finished engine run of 8 sectors on a workbook with the output templates.
class OutputSteps : public ::testing::Test {
 protected:
  OutputSteps() {
    f.SetUpSmallRun();
    Workbook& wb = f.app.AddWorkbook();
    for (const char* name : {"Input", "Velantis", "Results", "TempData", "Weibull", "PowerCurve"}) wb.AddWorksheet(name);
    AddRunResultsTemplateParts(wb);
    AddDistributionTemplateParts(wb);
    f.state.WorkbookRef = &wb;
    RunState& s = f.state;
    s.TiReferenceSpeed = 15;
    s.WeibullK = 2.054f;
    s.WeibullC = 7.26f;
    for (int k = 1; k <= 8; ++k) {
      s.SectorLabelsEn[k] = kSectorNames[k - 1];
      s.SectorLabelsGr[k] = std::string("Σ") + std::to_string(k) + " ";
      s.SectorEdges[k] = float(std::fmod(337.5 + 45.0 * (k - 1), 360.0));
    }
    s.SectorEdges[9] = s.SectorEdges[1];
    for (int k = 1; k <= 8; ++k) {
      s.Settings[400 + k] = 2.0f + k / 10.0f;    // shape
      s.Settings[408 + k] = 7.0f + k / 4.0f;     // scale
      s.Settings[424 + k] = k == 3 ? 0 : 0.1f * k;  // turbulence; sector 3 has none
      s.Settings[432 + k] = k / 36.0f;           // data distribution
      s.Settings[440 + k] = 6.0f + k / 8.0f;     // mean speed
    }
  }
  Worksheet& Sheet(const char* name) { return f.state.WorkbookRef->GetWorksheet(name); }
  void WriteWbl() {
    std::string text;
    for (int i = 1; i <= 26; ++i) {
      char line[128];
      std::snprintf(line, sizeof line, "%12d%12.2f%12.3f%12.5f%12.5f%12.5f%12.5f\r\n", i, i - 0.5, 99.0,
                    i / 100.0, i / 200.0, i / 400.0, i / 26.0);
      text += line;
    }
    f.WriteFile("vesk.wbl", text);
  }
  void WriteT10() {
    std::string text;
    for (int k = 1; k <= 8; ++k) {
      char line[64];
      std::snprintf(line, sizeof line, "%6s%14.3f\r\n", kSectorNames[k - 1], 10.0 + k);
      text += line;
    }
    f.WriteFile("vesk.t10", text);
  }

  RunOutputFixture f;
};

TEST_F(OutputSteps, WeibullBinTableFromTheEnginesFile) {
  WriteWbl();
  f.state.EraseIntermediateFlag = false;
  WriteWeibullBinTable(f.app, f.state);
  Worksheet& t = Sheet("TempData");
  EXPECT_EQ(t.Value(1, 19).Text(), "Wind speed (m/s)");
  EXPECT_EQ(t.Value(1, 21).Text(), "Weibull Distribution (2.05, 7.3)");
  EXPECT_EQ(t.Value(1, 23).Text(), "Cumulative Probability");
  EXPECT_DOUBLE_EQ(t.Value(2, 19).Number(), 0.5);
  EXPECT_DOUBLE_EQ(t.Value(26, 20).Number(), double(0.25f));
  EXPECT_DOUBLE_EQ(t.Value(26, 23).Number(), double(0.96154f));  // written with five decimals
  EXPECT_TRUE(t.Value(27, 19).IsEmpty());  // only 25 lines are read
  EXPECT_EQ(t.Style(2, 22).number_format, "0.00%");
  EXPECT_EQ(t.Style(25, 22).number_format, "0.00%");
  EXPECT_NE(t.Style(26, 22).number_format, "0.00%");
  EXPECT_FLOAT_EQ(f.state.WeibullEnergyDistribution[4], 0.01f);
  EXPECT_TRUE(f.Exists("vesk.wbl"));
  f.state.EraseIntermediateFlag = true;
  f.state.GreekResults = true;
  WriteWeibullBinTable(f.app, f.state);
  EXPECT_EQ(t.Value(1, 21).Text(), "Κατανομή Weibull (2.05, 7.3)");
  EXPECT_FALSE(f.Exists("vesk.wbl"));
}

TEST_F(OutputSteps, SectorWeibullTableFromSettings) {
  WriteSectorWeibullTable(f.app, f.state);
  Worksheet& w = Sheet("Weibull");
  EXPECT_EQ(w.Value(19, 1).Text(), "Direction");
  EXPECT_EQ(w.Value(19, 7).Text(), "T.I. at 15m/s");
  EXPECT_EQ(w.Value(20, 1).Text(), " N ");
  EXPECT_EQ(w.Value(20, 2).Text(), "337.5 - 22.5");
  EXPECT_EQ(w.Style(20, 2).number_format, "@");
  EXPECT_DOUBLE_EQ(w.Value(21, 3).Number(), double(2.2f));
  EXPECT_DOUBLE_EQ(w.Value(21, 4).Number(), double(7.5f));
  EXPECT_DOUBLE_EQ(w.Value(21, 5).Number(), double(2 / 36.0f));
  EXPECT_DOUBLE_EQ(w.Value(21, 6).Number(), double(6.25f));
  EXPECT_DOUBLE_EQ(w.Value(21, 7).Number(), double(0.2f));
  EXPECT_TRUE(w.Value(22, 7).IsEmpty());  // no turbulence value for sector 3
  EXPECT_DOUBLE_EQ(w.Value(22, 6).Number(), double(6.375f));
  f.state.GreekResults = true;
  WriteSectorWeibullTable(f.app, f.state);
  EXPECT_EQ(w.Value(19, 3).Text(), "Weibull shape");
  EXPECT_EQ(w.Value(19, 7).Text(), "Εντ.τύρβης στα 15m/s");
  EXPECT_EQ(w.Value(20, 1).Text(), "Σ1 ");
}

TEST_F(OutputSteps, SectorTurbulenceTableFromTheEnginesFile) {
  WriteT10();
  f.state.EraseIntermediateFlag = true;
  WriteSectorTurbulenceTable(f.app, f.state);
  Worksheet& t = Sheet("TempData");
  EXPECT_EQ(t.Value(1, 24).Text(), "Wind Direction");
  EXPECT_EQ(t.Value(1, 25).Text(), "Turbulence Intensity at 15.0m/s");
  EXPECT_EQ(t.Value(2, 24).Text(), "N");
  EXPECT_EQ(t.Value(3, 24).Text(), "NE");
  EXPECT_DOUBLE_EQ(t.Value(2, 25).Number(), 0.11);
  EXPECT_DOUBLE_EQ(t.Value(9, 25).Number(), 0.18);
  EXPECT_FALSE(f.Exists("vesk.t10"));
}

TEST_F(OutputSteps, AirDensityTableOnTempDataAndBesideThePressureCharts) {
  Workbook& wb = *f.state.WorkbookRef;
  Worksheet& t = Sheet("TempData");
  for (int m = 1; m <= 12; ++m) t.SetValue(m + 13, 26, "M" + std::to_string(m));
  for (int m = 1; m <= 12; ++m) f.state.Settings[310 + m] = m == 4 ? 0 : 1.125f + m / 64.0f;
  WriteAirDensityTable(f.app, f.state);
  EXPECT_EQ(t.Value(1, 81).Text(), "Month");
  EXPECT_EQ(t.Value(1, 82).Text(), "Average Air Density [kg/m3]");
  EXPECT_EQ(t.Value(2, 81).Text(), "M1");
  EXPECT_DOUBLE_EQ(t.Value(2, 82).Number(), 1.140625);
  EXPECT_EQ(t.Value(5, 82), CellValue(std::string()));  // no value for April
  EXPECT_EQ(wb.FindSheet("PresshourG"), nullptr);

  f.state.QuantityPresent[7] = true;
  Worksheet& press = wb.AddWorksheet("PresshourG");
  WriteAirDensityTable(f.app, f.state);
  EXPECT_EQ(press.Value(3, 11).Text(), "Average Measured Air-Densities");
  EXPECT_EQ(press.Value(4, 12).Text(), "Air Density [kg/m3]");
  EXPECT_EQ(press.Value(16, 11).Text(), "M12");
  EXPECT_DOUBLE_EQ(press.Value(16, 12).Number(), 1.3125);
}

TEST_F(OutputSteps, DocumentProperties) {
  f.state.LibraryVersion = 1.2f;
  WriteDocumentProperties(f.app, f.state);
  EXPECT_EQ(f.state.WorkbookRef->Property("Title"), "Velantis analysis results");
  EXPECT_EQ(f.state.WorkbookRef->Property("Comments"), "Velantis ver.4.37-1.20");
}

}  // namespace
}  // namespace velantis
