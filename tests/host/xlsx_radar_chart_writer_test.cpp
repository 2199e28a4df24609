// Which program wrote a radar chart's part is decided part by part: a file LibreOffice saved holds
// radar charts it wrote and, after a command saved it again, radar charts the program wrote,
// while docProps/app.xml names LibreOffice for the whole file. The program's parts mean what they
// say; LibreOffice's say "maxMin" for the clockwise circle it shows.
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

constexpr const char* kLibreOfficeApplication = "LibreOffice/7.4.7.2$Linux_X86_64 LibreOffice_project/40$Build-2";
constexpr const char* kCategoryAxisMinMax = "<c:orientation val=\"minMax\"/></c:scaling><c:delete val=\"0\"/><c:axPos val=\"b\"/>";
constexpr const char* kCategoryAxisMaxMin = "<c:orientation val=\"maxMin\"/></c:scaling><c:delete val=\"0\"/><c:axPos val=\"b\"/>";

// Two clockwise wind roses the program writes on one sheet ("Ours" in chart1.xml, "Theirs" in
// chart2.xml), and a sheet of its own for a cell to change.
void WriteRoses(const fs::path& file) {
  Workbook wb;
  Worksheet& ws = wb.AddWorksheet("Roses");
  for (int r = 1; r <= 16; ++r) {
    ws.SetValue(r, 1, "S" + std::to_string(r));
    ws.SetValue(r, 2, double(r));
  }
  wb.AddWorksheet("Other").SetValue(1, 1, 1.0);
  for (const char* name : {"Ours", "Theirs"}) {
    ChartObject& o = ws.AddChart(100, 10, 220, 210, name);
    o.chart.type = ChartType::Radar;
    o.chart.AddSeries("", "=Roses!$B$1:$B$16", "=Roses!$A$1:$A$16");
  }
  SaveWorkbookXlsx(wb, file.string());
}

// Each rose as it reads: true when its categories go round anticlockwise.
std::pair<bool, bool> Anticlockwise(const Workbook& wb) {
  const Worksheet& ws = wb.GetWorksheet("Roses");
  const ChartObject* ours = ws.FindChart("Ours");
  const ChartObject* theirs = ws.FindChart("Theirs");
  EXPECT_TRUE(ours && theirs);
  if (!ours || !theirs) return {};
  return {ours->chart.GetAxis(AxisKind::Category).reverse_order, theirs->chart.GetAxis(AxisKind::Category).reverse_order};
}

// LibreOffice saved the file (it names itself in app.xml) and wrote "Theirs" again, clockwise as
// it writes it; the program's model part stays, as a tool that keeps unknown parts leaves it.
void LetLibreOfficeWriteTheirs(const fs::path& file) {
  testing::ReplaceInZipPart(file, "docProps/app.xml", "<Application>Microsoft Excel</Application>",
                            std::string("<Application>") + kLibreOfficeApplication + "</Application>");
  testing::ReplaceInZipPart(file, "xl/charts/chart2.xml", kCategoryAxisMinMax, kCategoryAxisMaxMin);
}

TEST(RadarChartWriter, EachPartReadsAsTheProgramThatWroteItMeansIt) {
  testing::TempFolder dir;
  const fs::path file = dir / "roses.xlsx";
  WriteRoses(file);
  LetLibreOfficeWriteTheirs(file);
  auto wb = LoadWorkbookXlsx(file.string());
  EXPECT_EQ(Anticlockwise(*wb), std::make_pair(false, false));

  // A save that keeps the sheet as the file holds it (only another sheet changes), then one that
  // writes both roses from the model, and each time read back: both stay clockwise.
  struct Step {
    const char* what;
    const char* sheet;  // the sheet whose cell changes before the save
  };
  const Step steps[] = {{"the roses' sheet kept", "Other"}, {"kept again in the same session", "Other"},
                        {"the roses' sheet written", "Roses"}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    wb->GetWorksheet(step.sheet).SetValue(30, 3, std::string(step.what));
    wb->Save();
    EXPECT_EQ(Anticlockwise(*wb), std::make_pair(false, false)) << "in the saved model";
    EXPECT_EQ(Anticlockwise(*LoadWorkbookXlsx(file.string())), std::make_pair(false, false)) << "read back";
  }
}

TEST(RadarChartWriter, AModelPartAnotherProgramKeptDoesNotPassItsPartsForTheProgramsOwn) {
  // LibreOffice wrote both roses: their bytes are no longer those the model part notes.
  testing::TempFolder dir;
  const fs::path file = dir / "roses.xlsx";
  WriteRoses(file);
  LetLibreOfficeWriteTheirs(file);
  testing::EditZipPart(file, "xl/charts/chart1.xml", [](std::string& xml) {
    const std::size_t at = xml.find(kCategoryAxisMinMax);
    ASSERT_NE(at, std::string::npos);
    xml.replace(at, std::string(kCategoryAxisMinMax).size(), kCategoryAxisMaxMin);
  });
  EXPECT_EQ(Anticlockwise(*LoadWorkbookXlsx(file.string())), std::make_pair(false, false));
  // Without LibreOffice's name in app.xml, a part that is not the program's means what it says.
  testing::ReplaceInZipPart(file, "docProps/app.xml", kLibreOfficeApplication, "Microsoft Excel");
  EXPECT_EQ(Anticlockwise(*LoadWorkbookXlsx(file.string())), std::make_pair(true, true));
}

}  // namespace
}  // namespace velantis
