// Chart parts as other spreadsheet programs write them read back as the charts those programs
// show.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "host/xlsx/xlsx_reader.h"
#include "host/xlsx/xlsx_writer.h"
#include "support/temp_folder.h"
#include "support/zip_part_edit.h"

namespace velantis {
namespace {

namespace fs = std::filesystem;

struct OrientationCase {
  const char* name;
  const char* application;  // as docProps/app.xml names the writer
  ChartType type;
  const char* written;      // the category axis orientation in the chart part
  bool reversed;            // what the chart shows: categories in reverse order
};

constexpr const char* kLibreOffice = "LibreOffice/7.4.7.2$Linux_X86_64 LibreOffice_project/40$Build-2";

class ForeignChartOrientation : public ::testing::TestWithParam<OrientationCase> {};

// LibreOffice shows a radar chart clockwise (as the other programs do with "minMax") when its
// part says "maxMin"; every other chart, and every other program's radar, means what it says.
TEST_P(ForeignChartOrientation, CategoryAxisReadsAsShown) {
  const OrientationCase& c = GetParam();
  testing::TempFolder dir;
  const fs::path file = dir / "roses.xlsx";
  {
    Workbook wb;
    Worksheet& ws = wb.AddWorksheet("Data");
    for (int r = 1; r <= 16; ++r) {
      ws.SetValue(r, 1, "S" + std::to_string(r));
      ws.SetValue(r, 2, double(r));
    }
    ChartObject& o = ws.AddChart(100, 10, 220, 210, "Rose");
    o.chart.type = c.type;
    o.chart.AddSeries("", "=Data!$B$1:$B$16", "=Data!$A$1:$A$16");
    SaveWorkbookXlsx(wb, file.string());
  }
  // The other program wrote the chart part; it keeps no part of this program's.
  testing::RemoveZipPart(file, "velantis/model.json");
  testing::ReplaceInZipPart(file, "docProps/app.xml", "<Application>Microsoft Excel</Application>",
           std::string("<Application>") + c.application + "</Application>");
  testing::ReplaceInZipPart(file, "xl/charts/chart1.xml", "<c:orientation val=\"minMax\"/></c:scaling><c:delete val=\"0\"/><c:axPos val=\"b\"/>",
           std::string("<c:orientation val=\"") + c.written + "\"/></c:scaling><c:delete val=\"0\"/><c:axPos val=\"b\"/>");
  auto loaded = LoadWorkbookXlsx(file.string());
  const ChartObject* rose = loaded->GetWorksheet("Data").FindChart("Rose");
  ASSERT_NE(rose, nullptr);
  EXPECT_EQ(rose->chart.GetAxis(AxisKind::Category).reverse_order, c.reversed);
  EXPECT_FALSE(rose->chart.GetAxis(AxisKind::Value).reverse_order);
}

INSTANTIATE_TEST_SUITE_P(
    Writers, ForeignChartOrientation,
    ::testing::Values(OrientationCase{"ExcelRadarMinMax", "Microsoft Excel", ChartType::Radar, "minMax", false},
                      OrientationCase{"ExcelRadarMaxMin", "Microsoft Excel", ChartType::Radar, "maxMin", true},
                      OrientationCase{"LibreOfficeRadarMaxMin", kLibreOffice, ChartType::Radar, "maxMin", false},
                      OrientationCase{"LibreOfficeRadarMinMax", kLibreOffice, ChartType::Radar, "minMax", true},
                      OrientationCase{"LibreOfficeColumnsMaxMin", kLibreOffice, ChartType::ColumnClustered, "maxMin",
                                      true}),
    [](const ::testing::TestParamInfo<OrientationCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velantis
