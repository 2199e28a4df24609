/*
 * Saves workbooks and inspects the XML inside the resulting .xlsx package, to check what a program
 * that knows only the standard parts would find there. Parts unzips the entries, DrawingNames
 * collects object names from the drawing parts, and ReadChart reduces a chart part to a ChartView
 * that can be compared with plain maps and vectors. Some tests also load the file back through the
 * project's own reader. The last one passes it through LibreOffice and examines that program's
 * output with the same helpers.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <pugixml.hpp>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/model/workbook.h"
#include "host/xlsx/xlsx_post_pass.h"
#include "host/xlsx/xlsx_reader.h"
#include "host/xlsx/xlsx_writer.h"
#include "support/fixed_fonts.h"
#include "support/temp_folder.h"
#include "support/png_pixels.h"

namespace velantis {
namespace {

namespace fs = std::filesystem;

// Every part of a saved workbook whose name starts with `prefix`, by name.
std::map<std::string, std::string> Parts(const fs::path& file, const std::string& prefix) {
  int err = 0;
  zip_t* z = zip_open(file.c_str(), ZIP_RDONLY, &err);
  // A fatal assertion cannot be used in a function that returns a value, so a failed open is
  // recorded here and the empty map is returned below.
  EXPECT_NE(z, nullptr) << file;
  std::map<std::string, std::string> out;
  if (!z) return out;
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
    std::string name = zip_get_name(z, zip_uint64_t(i), 0);
    // The rfind from position 0 is a starts-with test. Relationship parts are left out because
    // they describe links, not content. The map sorts by name as text, so a chart10 would come
    // before a chart2.
    if (name.rfind(prefix, 0) == 0 && name.find("_rels") == std::string::npos) out[name] = ReadZipEntry(z, name.c_str());
  }
  zip_close(z);
  return out;
}

// Strips the namespace prefix, so "xdr:pic" and "pic" both give "pic" and the checks do not depend
// on the prefixes a writer chose. The pointer leads into the node's document and is valid only
// while that document lives.
const char* Local(const pugi::xml_node& n) {
  const char* colon = std::strrchr(n.name(), ':');
  return colon ? colon + 1 : n.name();
}

// The names of the drawing objects of one kind ("pic", "graphicFrame") over all drawing parts.
std::multiset<std::string> DrawingNames(const fs::path& file, const char* kind) {
  // A multiset keeps duplicates, so an object written twice makes the comparison fail.
  std::multiset<std::string> names;
  for (const auto& [part, xml] : Parts(file, "xl/drawings/drawing")) {
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(xml.c_str())) << part;
    // The depth is fixed: root, anchor, object, its non-visual properties, then cNvPr with the
    // name. Objects nested inside a group shape are not reached.
    for (pugi::xml_node anchor : doc.document_element().children())
      for (pugi::xml_node obj : anchor.children()) {
        if (std::strcmp(Local(obj), kind) != 0) continue;
        for (pugi::xml_node nv : obj.children())
          for (pugi::xml_node p : nv.children())
            if (std::strcmp(Local(p), "cNvPr") == 0) names.insert(p.attribute("name").value());
      }
  }
  return names;
}

// Fills rows 1 to 6: column A counts 1 to 6, B rises from 1.5 to 9 and C falls from 9 to 4. The
// chart formulas in the tests below point at these cells.
void FillData(Worksheet& ws) {
  for (int r = 1; r <= 6; ++r) {
    ws.SetValue(r, 1, r);
    ws.SetValue(r, 2, r * 1.5);
    ws.SetValue(r, 3, 10.0 - r);
  }
}

TEST(XlsxPostPass, PicturesAndChartsCarryTheirOwnNamesInTheFile) {
  testing::TempFolder dir;
  Workbook wb;
  Worksheet& a = wb.AddWorksheet("Data");
  FillData(a);
  ChartObject& chart = a.AddChart(200, 20, 300, 200, "MonthChart");
  chart.chart.AddSeries("Speed", "=Data!$B$1:$B$6", "=Data!$A$1:$A$6");
  a.AddPictureData("WindRose.png", testing::SmallPngBytes(), 10, 200);
  a.AddPictureData("TI polar Ωμέγα.png", testing::SmallPngBytes(), 10, 300);
  // A sheet without drawings stands between two that have them, so the sheet number and the
  // drawing count differ: Graphs is the third sheet but only the second with a drawing.
  Worksheet& empty_first = wb.AddWorksheet("Plain");
  empty_first.SetValue(1, 1, "x");
  Worksheet& b = wb.AddWorksheet("Graphs");
  b.AddPictureData("Shear 80m.png", testing::SmallPngBytes(), 0, 0);
  fs::path file = dir / "named.xlsx";
  SaveWorkbookXlsx(wb, file.string());

  // The names come from all drawing parts together, so this checks that each name is present, not
  // which sheet it belongs to.
  EXPECT_EQ(DrawingNames(file, "pic"), (std::multiset<std::string>{"WindRose.png", "TI polar Ωμέγα.png", "Shear 80m.png"}));
  EXPECT_EQ(DrawingNames(file, "graphicFrame"), std::multiset<std::string>{"MonthChart"});

  auto loaded = LoadWorkbookXlsx(file.string());
  ASSERT_NE(loaded->FindWorksheet("Graphs"), nullptr);
  EXPECT_NE(loaded->FindWorksheet("Graphs")->FindShape("Shear 80m.png"), nullptr);
  EXPECT_NE(loaded->FindWorksheet("Data")->FindShape("TI polar Ωμέγα.png"), nullptr);
}


// Columns on the primary axes with an x-y scatter on secondary axes, under a two-line title whose
// first line only is bold: the shape of the shear and correlation charts.
ChartObject& AddCombinationChart(Worksheet& ws) {
  ChartObject& obj = ws.AddChart(10, 120, 360, 216, "Combined");
  Chart& c = obj.chart;
  c.type = ChartType::ColumnClustered;
  c.title.Set("Shear profile\nm5 2013");
  // The title as a whole is not bold; only the run added below is. Text outside the run, here the
  // second line, keeps this font.
  c.title.font.bold = false;
  Font bold = c.title.font;
  bold.bold = true;
  // Offset 0 and length 13 cover exactly "Shear profile", stopping before the line break.
  c.title.runs.push_back(TextRun{0, 13, bold});
  c.AddSeries("Counts", "=Data!$B$1:$B$6", "=Data!$A$1:$A$6");
  Series& fit = c.AddSeries("Fit", "=Data!$C$1:$C$6", "=Data!$A$1:$A$6");
  fit.chart_type = ChartType::XYScatterLines;
  fit.axis_group = AxisGroup::Secondary;
  c.GetAxis(AxisKind::Value, AxisGroup::Secondary).maximum = 12;
  return obj;
}

// Returns the first direct child with that local name, or a null node. pugixml answers queries on
// a null node with empty results, so lookups can be chained without a check at each step.
pugi::xml_node FindPostPass(pugi::xml_node n, const char* local) {
  for (pugi::xml_node c : n.children())
    if (std::strcmp(Local(c), local) == 0) return c;
  return {};
}

std::vector<pugi::xml_node> All(pugi::xml_node n, const char* local) {
  std::vector<pugi::xml_node> out;
  for (pugi::xml_node c : n.children())
    if (std::strcmp(Local(c), local) == 0) out.push_back(c);
  return out;
}

// Gives an empty string when the element or its val attribute is missing, so an absent "delete"
// counts as not deleted.
std::string PostPassValOf(pugi::xml_node n, const char* local) { return FindPostPass(n, local).attribute("val").value(); }

// What another program reads from a chart part: its plot elements with their series counts, its
// axes by kind, and the runs of the title.
struct ChartView {
  std::map<std::string, int> plots;       // "barChart" -> series count
  std::map<std::string, int> axes;        // "valAx" -> count
  // Holds only axes that are not marked deleted, in document order, so it can be shorter than the
  // counts in axes add up to.
  std::vector<std::string> axis_positions;
  std::vector<std::string> crosses;       // of the value axes
  std::vector<std::pair<std::string, bool>> title_runs;  // text, bold
  int title_paragraphs = 0;
  bool view3d = false;
};

ChartView ReadChart(const std::string& xml) {
  ChartView v;
  pugi::xml_document doc;
  EXPECT_TRUE(doc.load_string(xml.c_str()));
  pugi::xml_node chart = FindPostPass(doc.document_element(), "chart");
  v.view3d = bool(FindPostPass(chart, "view3D"));
  pugi::xml_node area = FindPostPass(chart, "plotArea");
  for (pugi::xml_node n : area.children()) {
    std::string name = Local(n);
    // Takes any element whose name ends in "Chart" and has something before it, such as "barChart"
    // or "bar3DChart".
    if (name.size() > 5 && name.substr(name.size() - 5) == "Chart") v.plots[name] = int(All(n, "ser").size());
    // Matches five-letter names ending in "Ax": catAx, valAx and serAx. A dateAx has six letters
    // and would not be counted.
    if (name.size() == 5 && name.substr(3) == "Ax") {
      ++v.axes[name];
      if (PostPassValOf(n, "delete") != "1") v.axis_positions.push_back(PostPassValOf(n, "axPos"));
      if (name == "valAx") v.crosses.push_back(PostPassValOf(n, "crosses"));
    }
  }
  pugi::xml_node rich = FindPostPass(FindPostPass(FindPostPass(chart, "title"), "tx"), "rich");
  for (pugi::xml_node p : All(rich, "p")) {
    ++v.title_paragraphs;
    for (pugi::xml_node r : All(p, "r")) {
      // XML booleans may be written as "1" or "true". A run without properties gives an empty
      // string and counts as not bold.
      std::string b = FindPostPass(r, "rPr").attribute("b").value();
      v.title_runs.emplace_back(FindPostPass(r, "t").text().get(), b == "1" || b == "true");
    }
  }
  return v;
}

// The chart parts of a saved workbook, read as another program would.
std::vector<ChartView> SavedCharts(const fs::path& file) {
  std::vector<ChartView> out;
  for (const auto& [part, xml] : Parts(file, "xl/charts/chart")) out.push_back(ReadChart(xml));
  return out;
}

// The result points into the given vector, so the vector must outlive it and stay unchanged.
const ChartView* WithPlot(const std::vector<ChartView>& charts, const std::string& plot) {
  for (const auto& c : charts)
    if (c.plots.count(plot)) return &c;
  return nullptr;
}

TEST(XlsxPostPass, CombinationChartWithSecondaryAxesAndRichTitleIsWrittenWhole) {
  testing::TempFolder dir;
  Workbook wb;
  Worksheet& ws = wb.AddWorksheet("Data");
  FillData(ws);
  AddCombinationChart(ws);
  fs::path file = dir / "combined.xlsx";
  SaveWorkbookXlsx(wb, file.string());

  auto charts = SavedCharts(file);
  ASSERT_EQ(charts.size(), 1u);
  const ChartView& v = charts[0];
  // One chart part holds both plot elements, each with its own single series.
  EXPECT_EQ(v.plots, (std::map<std::string, int>{{"barChart", 1}, {"scatterChart", 1}}));
  // Scatter alone on the secondary group: its x axis is a value axis (hidden), its y axis stands
  // on the right, crossing at the end.
  EXPECT_EQ(v.axes, (std::map<std::string, int>{{"catAx", 1}, {"valAx", 3}}));
  EXPECT_EQ(v.axis_positions, (std::vector<std::string>{"b", "l", "r"}));
  EXPECT_EQ(v.crosses, (std::vector<std::string>{"autoZero", "autoZero", "max"}));
  // The line break in the title becomes a paragraph boundary, and the bold run ends with the first
  // paragraph.
  EXPECT_EQ(v.title_paragraphs, 2);
  EXPECT_EQ(v.title_runs, (std::vector<std::pair<std::string, bool>>{{"Shear profile", true}, {"m5 2013", false}}));

  // Our own program still restores the model from its own part.
  auto loaded = LoadWorkbookXlsx(file.string());
  // This refers into the loaded workbook, which therefore has to stay alive until the last check.
  // SeriesAt counts from 1, so 2 is the "Fit" series.
  const Chart& back = loaded->FindWorksheet("Data")->FindChart("Combined")->chart;
  ASSERT_EQ(back.SeriesCount(), 2);
  EXPECT_EQ(back.SeriesAt(2)->Formula(2), ws.FindChart("Combined")->chart.SeriesAt(2)->Formula(2));
  EXPECT_EQ(back.SeriesAt(2)->axis_group, AxisGroup::Secondary);
  EXPECT_EQ(back.SeriesAt(2)->chart_type, ChartType::XYScatterLines);
  EXPECT_EQ(back.title.runs, ws.FindChart("Combined")->chart.title.runs);
}

TEST(XlsxPostPass, ThreeDChartsGetTheirOwnPlotAndSimpleChartsAPlainOne) {
  testing::TempFolder dir;
  Workbook wb;
  Worksheet& ws = wb.AddWorksheet("Data");
  FillData(ws);
  ChartObject& plain = ws.AddChart(10, 10, 300, 200, "Plain");
  plain.chart.AddSeries("Speed", "=Data!$B$1:$B$6", "=Data!$A$1:$A$6");
  plain.chart.title.Set("Plain title");
  ChartSheet& sheet = wb.AddChartSheet("Columns3D", SheetPosition::After(ws));
  sheet.chart.type = ChartType::Column3D;
  sheet.chart.AddSeries("A", "=Data!$B$1:$B$6", "=Data!$A$1:$A$6");
  sheet.chart.AddSeries("B", "=Data!$C$1:$C$6", "=Data!$A$1:$A$6");
  fs::path file = dir / "three_d.xlsx";
  SaveWorkbookXlsx(wb, file.string());

  auto charts = SavedCharts(file);
  ASSERT_EQ(charts.size(), 2u);
  // The charts are found by plot element because the test does not rely on which chart, embedded
  // or on its own sheet, gets the first part.
  const ChartView* three_d = WithPlot(charts, "bar3DChart");
  ASSERT_NE(three_d, nullptr);
  EXPECT_TRUE(three_d->view3d);
  EXPECT_EQ(three_d->plots.at("bar3DChart"), 2);
  // A clustered 3-D column chart carries a series axis for depth besides the category and value
  // axes.
  EXPECT_EQ(three_d->axes.count("serAx"), 1u);
  const ChartView* simple = WithPlot(charts, "barChart");
  ASSERT_NE(simple, nullptr);
  EXPECT_FALSE(simple->view3d);

  EXPECT_EQ(simple->plots.at("barChart"), 1);
  // The test sets no font on this title, so the bold is the model's default.
  EXPECT_EQ(simple->title_runs, (std::vector<std::pair<std::string, bool>>{{"Plain title", true}}));
}

TEST(XlsxPostPass, LibreOfficeReadsTheCombinationChart) {
  if (!fs::exists("/usr/bin/soffice")) GTEST_SKIP() << "LibreOffice is not installed";
  testing::TempFolder dir;
  Workbook wb;
  Worksheet& ws = wb.AddWorksheet("Data");
  FillData(ws);
  AddCombinationChart(ws);
  fs::path file = dir / "combined.xlsx";
  SaveWorkbookXlsx(wb, file.string());
  fs::path out = dir / "out";
  fs::create_directories(out);
  // A private profile: LibreOffice must not touch (or wait for) the user's own.
  std::string cmd = "cd '" + dir.path().string() + "' && " + testing::FixedFontsShellPrefix(dir.path()) + "timeout 900 /usr/bin/soffice -env:UserInstallation=file://" +
                    (dir / "lo-profile").string() + " --headless --norestore --convert-to xlsx --outdir '" +
                    out.string() + "' '" + file.string() + "' >/dev/null 2>&1";
  // The cd and the conversion are joined with &&, so either failing gives a nonzero status, as
  // does running into the time limit.
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  ASSERT_TRUE(fs::exists(out / "combined.xlsx"));
  auto charts = SavedCharts(out / "combined.xlsx");
  ASSERT_EQ(charts.size(), 1u);
  EXPECT_EQ(charts[0].plots.at("barChart"), 1);
  EXPECT_EQ(charts[0].plots.at("scatterChart"), 1);
  // LibreOffice may write the axes as three value axes and one category axis or as four value
  // axes. The [] lookup yields 0 when catAx is absent, where at() would throw.
  EXPECT_EQ(charts[0].axes.at("valAx") + charts[0].axes["catAx"], 4);
  ASSERT_FALSE(charts[0].title_runs.empty());
  EXPECT_TRUE(charts[0].title_runs.front().second) << "the first title line lost its bold";
}

}  // namespace
}  // namespace velantis
