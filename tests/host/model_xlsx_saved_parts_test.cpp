// What a saved workbook holds in its own parts, read as another spreadsheet program reads them:
// column ranges, drawing anchors, chart parts and list validations.

#include <gtest/gtest.h>
#include <zip.h>

#include <pugixml.hpp>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "host/model/drop_down_choice.h"
#include "host/model/palette.h"
#include "host/model/text_metrics.h"
#include "host/model/workbook.h"
#include "host/xlsx/xlsx_drop_down.h"
#include "host/xlsx/xlsx_post_pass.h"
#include "host/xlsx/xlsx_reader.h"
#include "host/xlsx/xlsx_writer.h"
#include "support/temp_folder.h"
#include "support/xlsx_parts.h"
#include "support/png_pixels.h"
#include "support/zip_part_edit.h"

namespace velantis {
namespace {

namespace fs = std::filesystem;
using velantis::testing::SavedXlsx;

constexpr double kEmu = 12700;  // per point

fs::path Save(const Workbook& wb, const testing::TempFolder& dir, const std::string& name) {
  fs::path file = dir / name;
  SaveWorkbookXlsx(wb, file.string());
  return file;
}

// Column widths in points as the file format draws them (whole pixels of the standard font).
double ColumnPoints(double width) { return ColumnWidthToPixels(width) * 0.75; }

TEST(XlsxSavedParts, HiddenAndSizedColumnsAreWrittenAsRanges) {
  testing::TempFolder dir;
  Workbook wb;
  Worksheet& ws = wb.AddWorksheet("TScheck");
  ws.SetValue(1, 1, "x");
  for (int c = 2; c <= 4; ++c) ws.SetColumnWidth(c, 12);
  ws.SetColumnWidth(5, 20);
  for (int c = 11; c <= kMaxColumns; ++c) ws.SetColumnHidden(c, true);
  Worksheet& wide = wb.AddWorksheet("Wide");
  wide.standard_width = 4;
  wide.SetColumnWidth(3, 10);
  SavedXlsx saved(Save(wb, dir, "cols.xlsx"));

  auto cols = saved.Cols("TScheck");
  ASSERT_EQ(cols.size(), 3u);
  EXPECT_EQ(cols[0].min, 2);
  EXPECT_EQ(cols[0].max, 4);
  EXPECT_EQ(cols[1].min, 5);
  EXPECT_EQ(cols[1].max, 5);
  EXPECT_EQ(cols[2].min, 11);
  EXPECT_EQ(cols[2].max, kMaxColumns);
  EXPECT_TRUE(cols[2].hidden);
  EXPECT_FALSE(cols[0].hidden);

  // A sheet of its own standard width: that width in ranges around the column set apart.
  auto wide_cols = saved.Cols("Wide");
  ASSERT_EQ(wide_cols.size(), 3u);
  EXPECT_EQ(wide_cols[0].min, 1);
  EXPECT_EQ(wide_cols[0].max, 2);
  EXPECT_EQ(wide_cols[1].min, 3);
  EXPECT_EQ(wide_cols[2].min, 4);
  EXPECT_EQ(wide_cols[2].max, kMaxColumns);

  auto loaded = LoadWorkbookXlsx((dir / "cols.xlsx").string());
  const Worksheet& back = loaded->GetWorksheet("TScheck");
  EXPECT_TRUE(back.ColumnHidden(kMaxColumns));
  EXPECT_TRUE(back.ColumnHidden(11));
  EXPECT_FALSE(back.ColumnHidden(10));
  EXPECT_NEAR(back.ColumnWidth(5), 20, 0.01);
}

// Rewrites the part of a saved sheet: its <sheetFormatPr> and <cols> elements become `format`
// and `cols`, as another program that saved the workbook writes them.
void ReplaceColumnParts(const fs::path& file, const std::string& part, const std::string& format,
                        const std::string& cols) {
  testing::EditZipPart(file, part, [&](std::string& xml) {
    auto replace = [&](const std::string& open, const std::string& close, const std::string& with, const std::string& before) {
      const std::size_t at = xml.find(open);
      if (at == std::string::npos) {
        xml.insert(xml.find(before), with);
        return;
      }
      const std::size_t end = xml.find(close, at);
      ASSERT_NE(end, std::string::npos) << part;
      xml.replace(at, end + close.size() - at, with);
    };
    replace("<sheetFormatPr", "/>", format, "<sheetData");
    replace("<cols>", "</cols>", cols, "<sheetData");
  });
}

// The default width of a sheet's columns is stored, like a column's own width, with the cell
// padding. Read from a file another program saved (LibreOffice writes one for every sheet) and
// written back, each column keeps the pixels it had: the standard column (LibreOffice's own
// default, 8 digits and the padding, drawn 64 pixels wide) writes no width, a sheet's own default
// comes back as it was, and a column of its own width keeps it.
TEST(XlsxSavedParts, TheDefaultColumnWidthOfAnotherProgramKeepsItsPixels) {
  struct Case {
    const char* format;
    const char* cols;
    int default_pixels;          // the pixels of columns without a width of their own
    const char* written_default;  // the width of the column range written for them; nullptr: none
  };
  const std::vector<Case> cases = {
      {R"(<sheetFormatPr defaultColWidth="3.2890625" defaultRowHeight="8"/>)", "", 23, "3.2890625"},
      {R"(<sheetFormatPr defaultColWidth="6.2890625" defaultRowHeight="12"/>)", "", 44, "6.2890625"},
      {R"(<sheetFormatPr defaultColWidth="8.6796875" defaultRowHeight="12.75"/>)", "", 64, nullptr},
      {R"(<sheetFormatPr defaultColWidth="3.2890625" defaultRowHeight="8"/>)",
       R"(<cols><col min="26" max="26" width="4.14" customWidth="true"/></cols>)", 23, "3.2890625"},
      {R"(<sheetFormatPr baseColWidth="8" defaultRowHeight="15"/>)", "", 64, nullptr},
      // LibreOffice's default also written for the columns before a hidden range
      {R"(<sheetFormatPr defaultColWidth="8.6796875" defaultRowHeight="12.75"/>)",
       R"(<cols><col min="1" max="10" width="8.6796875" customWidth="true"/>)"
       R"(<col min="11" max="16384" width="11.5703125" hidden="true" customWidth="true"/></cols>)", 64, "hidden"},
  };
  // The pixels a file's width (with the padding) gives, as the spreadsheet programs draw it.
  auto pixels = [](double file_width) { return int(((256 * file_width + 18) / 256) * 7); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format + std::string(c.cols));
    testing::TempFolder dir;
    Workbook wb;
    wb.AddWorksheet("UhourT").SetValue(1, 1, "x");
    const fs::path file = Save(wb, dir, "other.xlsx");
    ASSERT_NO_FATAL_FAILURE(ReplaceColumnParts(file, SavedXlsx(file).SheetPart("UhourT"), c.format, c.cols));

    auto loaded = LoadWorkbookXlsx(file.string());
    const Worksheet& ws = loaded->GetWorksheet("UhourT");
    const bool hidden_after_ten = std::string(c.written_default ? c.written_default : "") == "hidden";
    EXPECT_EQ(ColumnWidthToPixels(ws.ColumnWidth(1)), c.default_pixels);
    // Saved unchanged, the sheet keeps the columns as the other program wrote them.
    EXPECT_EQ(SavedXlsx(Save(*loaded, dir, "kept.xlsx")).Part(SavedXlsx(file).SheetPart("UhourT")),
              SavedXlsx(file).Part(SavedXlsx(file).SheetPart("UhourT")));
    // Written into, the sheet's columns are written from what the model read.
    loaded->GetWorksheet("UhourT").SetValue(2, 1, "written");
    if (!hidden_after_ten) {
      EXPECT_EQ(ColumnWidthToPixels(ws.ColumnWidth(300)), c.default_pixels);
    }
    if (hidden_after_ten) {
      EXPECT_EQ(ColumnWidthToPixels(ws.ColumnWidth(10)), c.default_pixels);
      EXPECT_TRUE(ws.ColumnHidden(11));
      const auto cols = SavedXlsx(Save(*loaded, dir, "back.xlsx")).Cols("UhourT");
      ASSERT_EQ(cols.size(), 1u) << "columns 1 to 10 are the standard ones";
      EXPECT_EQ(cols[0].min, 11);
      EXPECT_TRUE(cols[0].hidden);
      continue;
    }
    if (*c.cols != '\0') {
      EXPECT_EQ(ColumnWidthToPixels(ws.ColumnWidth(26)), pixels(4.14));
    }

    const SavedXlsx back(Save(*loaded, dir, "back.xlsx"));
    const auto cols = back.Cols("UhourT");
    if (c.written_default == nullptr) {
      EXPECT_TRUE(cols.empty()) << cols.front().min << ".." << cols.front().max << " " << cols.front().width;
      continue;
    }
    ASSERT_FALSE(cols.empty());
    const double written = std::atof(c.written_default);
    for (const auto& col : cols) {
      if (col.min <= 26 && col.max >= 26 && *c.cols != '\0') continue;
      EXPECT_NEAR(col.width, written, 1.0 / 256) << col.min << ".." << col.max;
      EXPECT_EQ(pixels(col.width), pixels(written)) << col.min << ".." << col.max;
    }
    EXPECT_EQ(cols.front().min, 1);
    EXPECT_EQ(cols.back().max, kMaxColumns);
  }
}

// A picture and a chart over sized, hidden and standard columns and rows: the anchors must
// put their corners where the model places them, counted independently here.
TEST(XlsxSavedParts, AnchorsFollowTheRealColumnWidthsAndRowHeights) {
  testing::TempFolder dir;
  Workbook wb;
  Worksheet& ws = wb.AddWorksheet("Data");
  for (int r = 1; r <= 6; ++r) ws.SetValue(r, 1, r);
  ws.SetColumnWidth(2, 20);
  ws.SetColumnHidden(3, true);
  ws.SetRowHeight(2, 30);
  ws.SetRowHidden(4, true);
  // A picture from 10 points into column B, 5 points into row 3, 200 x 100 points.
  const double b = ColumnPoints(kDefaultColumnWidth);  // column A
  const double left = b + 10, top = ws.standard_height + 30 + 5;
  Shape& pic = ws.AddPictureData("pic.png", testing::SmallPngBytes(), left, top);
  pic.width = 200;
  pic.height = 100;
  ChartObject& chart = ws.AddChart(0, 0, 40, 20, "Small");
  chart.chart.AddSeries("S", "=Data!$A$1:$A$6");
  SavedXlsx saved(Save(wb, dir, "anchors.xlsx"));

  auto anchors = saved.Anchors("Data");
  ASSERT_EQ(anchors.size(), 2u);
  const auto& chart_anchor = anchors[0].kind == "graphicFrame" ? anchors[0] : anchors[1];
  const auto& p = anchors[0].kind == "pic" ? anchors[0] : anchors[1];
  EXPECT_EQ(p.name, "pic.png");
  // From: column B (index 1) 10 points in; row 3 (index 2) 5 points in.
  EXPECT_EQ(p.from_col, 1);
  EXPECT_EQ(p.from_row, 2);
  EXPECT_EQ(p.from_col_off, std::llround(10 * kEmu));
  EXPECT_EQ(p.from_row_off, std::llround(5 * kEmu));
  // To: walk the columns from B: B is 20 characters wide, C hidden (0), then standard ones.
  double right = 10 + 200;  // points from B's left edge
  int col = 2;
  double widths[] = {ColumnPoints(20), 0, ColumnPoints(kDefaultColumnWidth)};
  int k = 0;
  while (right >= (k < 3 ? widths[k] : widths[2])) {
    right -= k < 3 ? widths[k] : widths[2];
    ++col;
    ++k;
  }
  EXPECT_EQ(p.to_col, col - 1);
  EXPECT_EQ(p.to_col_off, std::llround(right * kEmu));
  // Rows: 5 points into row 3 (standard), row 4 hidden, then standard rows.
  double below = 5 + 100;
  int row = 3;
  while (true) {
    double h = row == 4 ? 0 : ws.standard_height;
    if (below < h) break;
    below -= h;
    ++row;
  }
  EXPECT_EQ(p.to_row, row - 1);
  EXPECT_EQ(p.to_row_off, std::llround(below * kEmu));
  EXPECT_EQ(chart_anchor.name, "Small");
  EXPECT_EQ(chart_anchor.from_col, 0);
  EXPECT_EQ(chart_anchor.to_col, 0);
  EXPECT_EQ(chart_anchor.to_col_off, std::llround(40 * kEmu));
  EXPECT_EQ(chart_anchor.to_row, 1);
  EXPECT_EQ(chart_anchor.to_row_off, std::llround((20 - ws.standard_height) * kEmu));
}

TEST(XlsxSavedParts, NoAnchorLiesBeyondTheLastColumnOrRow) {
  testing::TempFolder dir;
  Workbook wb;
  Worksheet& ws = wb.AddWorksheet("TScheck");
  ws.SetValue(1, 1, 1.0);
  for (int c = 11; c <= kMaxColumns; ++c) ws.SetColumnHidden(c, true);
  // Wider than the ten visible columns, and one placed near the sheet's last row.
  Shape& wide = ws.AddPictureData("wide.png", testing::SmallPngBytes(), 20, 0);
  wide.width = 2000;
  wide.height = 50;
  Shape& low = ws.AddPictureData("low.png", testing::SmallPngBytes(), 0, ws.RowTop(kMaxRows - 2));
  low.width = 30;
  low.height = 200;
  SavedXlsx saved(Save(wb, dir, "edge.xlsx"));
  auto anchors = saved.Anchors("TScheck");
  ASSERT_EQ(anchors.size(), 2u);
  for (const auto& a : anchors) {
    EXPECT_LT(a.to_col, kMaxColumns) << a.name;
    EXPECT_LT(a.to_row, kMaxRows) << a.name;
    EXPECT_LE(a.from_col, a.to_col) << a.name;
    EXPECT_LE(a.from_row, a.to_row) << a.name;
  }
  // The wide picture ends where the visible columns end (column K starts the hidden run).
  const auto& w = anchors[0].name == "wide.png" ? anchors[0] : anchors[1];
  EXPECT_EQ(w.to_col, 10);
  EXPECT_EQ(w.to_col_off, 0);
}

pugi::xml_node FindSavedPart(pugi::xml_node n, const char* local) {
  for (pugi::xml_node c : n.children()) {
    const char* colon = std::strrchr(c.name(), ':');
    if (std::strcmp(colon ? colon + 1 : c.name(), local) == 0) return c;
  }
  return {};
}

// Depth-first: the first descendant with that local name.
pugi::xml_node Deep(pugi::xml_node n, const char* local) {
  for (pugi::xml_node c : n.children()) {
    const char* colon = std::strrchr(c.name(), ':');
    if (std::strcmp(colon ? colon + 1 : c.name(), local) == 0) return c;
    if (pugi::xml_node d = Deep(c, local)) return d;
  }
  return {};
}

std::string SavedPartValOf(pugi::xml_node n, const char* local) { return FindSavedPart(n, local).attribute("val").value(); }

std::string Hex(int index) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%06X", unsigned(BgrToRgbHex(Colour::FromIndex(index).Resolve())));
  return buf;
}

TEST(XlsxSavedParts, ChartPartsCarryTitlesPointsLabelsAndAxes) {
  testing::TempFolder dir;
  Workbook wb;
  Worksheet& data = wb.AddWorksheet("TempData");
  for (int r = 2; r <= 9; ++r) {
    data.SetValue(r, 4, "S" + std::to_string(r - 1));
    data.SetValue(r, 5, r * 1.5);
    data.SetValue(r, 6, double(r));
  }
  data.SetValue(1, 16, "January 2013");
  Worksheet& pies = wb.AddWorksheet("12pie");
  ChartObject& pie = pies.AddChart(0, 0, 200, 200, "Pie1");
  Chart& c = pie.chart;
  c.type = ChartType::Pie;
  c.title.visible = true;
  c.title.link = SheetRangeRef{"TempData", RangeRef::Cell(1, 16)};
  Series& s = c.AddSeries("", "=TempData!$E$2:$E$9", "=TempData!$D$2:$D$9");
  s.fill = {true, Colour::FromIndex(37)};
  s.points[3] = PointFormat{Colour::FromIndex(31), 40};
  s.labels.visible = true;
  s.labels.show_percent = true;
  s.labels.show_value = false;

  ChartObject& line = pies.AddChart(0, 220, 300, 200, "Line");
  Chart& l = line.chart;
  l.type = ChartType::XYScatterLines;
  l.AddSeries("Speed", "=TempData!$E$2:$E$9", "=TempData!$F$2:$F$9");
  Axis& y = l.GetAxis(AxisKind::Value);
  y.minimum = 0;
  y.maximum = 20;
  y.major_unit = 5;
  y.number_format = "0.0";
  y.title.Set("Speed [m/s]");
  Axis& x = l.GetAxis(AxisKind::Category);
  x.reverse_order = true;
  y.crosses = AxisCrosses::Custom;
  y.crosses_at = 3;
  SavedXlsx saved(Save(wb, dir, "charts.xlsx"));

  auto anchors = saved.Anchors("12pie");
  ASSERT_EQ(anchors.size(), 2u);
  std::map<std::string, pugi::xml_document> docs;
  for (const auto& a : anchors) {
    std::string xml = saved.Part(a.chart_part);
    ASSERT_FALSE(xml.empty()) << a.name;
    ASSERT_TRUE(docs[a.name].load_buffer(xml.data(), xml.size())) << a.name;
  }
  pugi::xml_node pie_chart = FindSavedPart(docs["Pie1"].document_element(), "chart");
  // The title is the cell's, with the cell's text cached for programs that show the cache.
  pugi::xml_node title_ref = FindSavedPart(FindSavedPart(FindSavedPart(pie_chart, "title"), "tx"), "strRef");
  EXPECT_EQ(std::string(FindSavedPart(title_ref, "f").text().get()), "TempData!$P$1");
  EXPECT_EQ(std::string(Deep(FindSavedPart(title_ref, "strCache"), "v").text().get()), "January 2013");
  // One colour for the whole pie, the marked slice in its own colour and pulled out.
  pugi::xml_node plot = FindSavedPart(FindSavedPart(pie_chart, "plotArea"), "pieChart");
  EXPECT_EQ(SavedPartValOf(plot, "varyColors"), "0");
  pugi::xml_node ser = FindSavedPart(plot, "ser");
  EXPECT_EQ(Deep(FindSavedPart(ser, "spPr"), "srgbClr").attribute("val").value(), Hex(37));
  pugi::xml_node point = FindSavedPart(ser, "dPt");
  EXPECT_EQ(SavedPartValOf(point, "idx"), "2");
  EXPECT_EQ(SavedPartValOf(point, "explosion"), "40");
  EXPECT_EQ(Deep(point, "srgbClr").attribute("val").value(), Hex(31));
  pugi::xml_node labels = FindSavedPart(ser, "dLbls");
  EXPECT_EQ(SavedPartValOf(labels, "showPercent"), "1");
  EXPECT_EQ(SavedPartValOf(labels, "showVal"), "0");

  pugi::xml_node area = FindSavedPart(FindSavedPart(docs["Line"].document_element(), "chart"), "plotArea");
  std::vector<pugi::xml_node> axes;
  for (pugi::xml_node n : area.children())
    if (std::strcmp(n.name(), "c:valAx") == 0) axes.push_back(n);
  ASSERT_EQ(axes.size(), 2u);  // scatter: x and y are value axes
  pugi::xml_node xa = axes[0], ya = axes[1];
  EXPECT_EQ(SavedPartValOf(FindSavedPart(xa, "scaling"), "orientation"), "maxMin");
  EXPECT_EQ(SavedPartValOf(FindSavedPart(ya, "scaling"), "min"), "0");
  EXPECT_EQ(SavedPartValOf(FindSavedPart(ya, "scaling"), "max"), "20");
  EXPECT_EQ(SavedPartValOf(ya, "majorUnit"), "5");
  EXPECT_EQ(std::string(FindSavedPart(ya, "numFmt").attribute("formatCode").value()), "0.0");
  EXPECT_EQ(std::string(Deep(FindSavedPart(ya, "title"), "t").text().get()), "Speed [m/s]");
  // The host keeps the crossing on the axis crossed: the x axis stands at y = 3.
  EXPECT_EQ(SavedPartValOf(xa, "crossesAt"), "3");
}

// Drop-downs as any spreadsheet program shows them: the chosen text under the control with a
// list of the entries; the linked cell keeps the position the code reads.
struct DropDownCase {
  const char* name;
  std::vector<std::string> items;  // empty: the list comes from the range D1:D20
  int value;
  const char* shown_text;
};

class XlsxDropDowns : public ::testing::TestWithParam<DropDownCase> {};

TEST_P(XlsxDropDowns, ChoiceIsAListValidationUnderTheControlAndComesBack) {
  const DropDownCase& p = GetParam();
  testing::TempFolder dir;
  Workbook wb;
  Worksheet& ws = wb.AddWorksheet("Belvanne");
  ws.SetValue(1, 1, "Averaging");
  std::vector<std::string> entries = p.items;
  if (p.items.empty()) {
    for (int r = 1; r <= 20; ++r) {
      entries.push_back("Power curve number " + std::to_string(r) + " of the site list");
      ws.SetValue(r, 4, entries.back());
    }
  }
  Shape& d = ws.AddDropDown("Drop Down 2", ws.ColumnLeft(1), ws.RowTop(12), 140, 12);
  d.drop_down.items = p.items;
  if (p.items.empty()) d.drop_down.list_fill_range = "$D$1:$D$20";
  d.drop_down.linked_cell = "A100";
  d.drop_down.value = p.value;
  ws.SetValue(100, 1, double(p.value));
  fs::path file = Save(wb, dir, "dropdown.xlsx");
  SavedXlsx saved(file);

  auto validations = saved.Validations("Belvanne");
  ASSERT_EQ(validations.size(), 1u);
  EXPECT_EQ(validations[0].type, "list");
  EXPECT_EQ(validations[0].sqref, "A12");
  if (p.items.empty()) {
    EXPECT_EQ(validations[0].formula1, "Belvanne!$D$1:$D$20");
  } else {
    std::string list = "\"";
    for (std::size_t i = 0; i < p.items.size(); ++i) list += (i ? "," : "") + p.items[i];
    EXPECT_EQ(validations[0].formula1, list + "\"");
  }
  EXPECT_EQ(saved.CellText("Belvanne", "A12"), std::optional<std::string>(p.shown_text));
  EXPECT_EQ(saved.CellText("Belvanne", "A100"), std::optional<std::string>(std::to_string(p.value)));

  // Loaded back: the position in the control and in the linked cell, the cell under the control
  // empty again (the sheet itself has nothing there).
  auto loaded = LoadWorkbookXlsx(file.string());
  Worksheet& back = loaded->GetWorksheet("Belvanne");
  EXPECT_EQ(back.FindShape("Drop Down 2")->drop_down.value, p.value);
  EXPECT_EQ(back.Value(100, 1), CellValue(double(p.value)));
  EXPECT_TRUE(back.Value(12, 1).IsEmpty());
  SaveWorkbookXlsx(*loaded, file.string());
  EXPECT_EQ(SavedXlsx(file).CellText("Belvanne", "A12"), std::optional<std::string>(p.shown_text));
}

INSTANTIATE_TEST_SUITE_P(
    Lists, XlsxDropDowns,
    ::testing::Values(DropDownCase{"items", {"No averaging", "1 hour", "2 hours", "3 hours"}, 2, "1 hour"},
                      DropDownCase{"numbers", {"4", "8", "12", "16", "32", "64"}, 4, "16"},
                      DropDownCase{"long_range", {}, 7, "Power curve number 7 of the site list"}),
    [](const auto& info) { return std::string(info.param.name); });

// A list of texts and a list from a range on one sheet: both validations in one element, counted,
// and that element where the schema wants it (after the cells, before the page margins), so
// that other programs read the sheet.
TEST(XlsxSavedParts, ListsOfTextsAndFromRangesShareOneValidationsElement) {
  testing::TempFolder dir;
  Workbook wb;
  Worksheet& ws = wb.AddWorksheet("Belvanne");
  for (int r = 1; r <= 20; ++r) ws.SetValue(r, 4, "Power curve number " + std::to_string(r) + " of the site list");
  Shape& items = ws.AddDropDown("Drop Down 1", ws.ColumnLeft(1), ws.RowTop(5), 140, 12);
  items.drop_down.items = {"No averaging", "1 hour"};
  items.drop_down.value = 1;
  Shape& ranged = ws.AddDropDown("Drop Down 2", ws.ColumnLeft(1), ws.RowTop(12), 140, 12);
  ranged.drop_down.list_fill_range = "$D$1:$D$20";
  ranged.drop_down.value = 3;
  const fs::path file = Save(wb, dir, "lists.xlsx");
  const SavedXlsx saved(file);

  const auto validations = saved.Validations("Belvanne");
  ASSERT_EQ(validations.size(), 2u);
  EXPECT_EQ(validations[0].formula1, "\"No averaging,1 hour\"");
  EXPECT_EQ(validations[1].formula1, "Belvanne!$D$1:$D$20");
  const std::string xml = saved.Part(saved.SheetPart("Belvanne"));
  EXPECT_NE(xml.find("<dataValidations count=\"2\">"), std::string::npos);
  const std::size_t at = xml.find("<dataValidations");
  EXPECT_LT(xml.find("</sheetData>"), at);
  EXPECT_LT(at, xml.find("<pageMargins"));
  EXPECT_EQ(xml.find("<dataValidations", at + 1), std::string::npos);
}

// A choice made in another program: the cell under the control holds the new entry's text (a
// number for a list of numbers); loading turns it into the position.
TEST(XlsxSavedParts, ChoiceMadeInAnotherProgramBecomesThePosition) {
  Workbook wb;
  Worksheet& ws = wb.AddWorksheet("Belvanne");
  Shape& avg = ws.AddDropDown("Drop Down 2", ws.ColumnLeft(1), ws.RowTop(12), 140, 12);
  avg.drop_down.items = {"No averaging", "1 hour", "2 hours"};
  avg.drop_down.linked_cell = "A100";
  avg.drop_down.value = 2;
  Shape& sectors = ws.AddDropDown("Drop Down 3", ws.ColumnLeft(1), ws.RowTop(20), 140, 12);
  sectors.drop_down.items = {"4", "8", "12", "16"};
  sectors.drop_down.linked_cell = "A110";
  sectors.drop_down.value = 4;
  ws.SetValue(100, 1, 2.0);
  ws.SetValue(110, 1, 4.0);
  // What the other program leaves: the chosen entries in the cells under the controls.
  ws.SetValue(12, 1, "2 hours");
  ws.SetValue(20, 1, 8.0);
  EXPECT_TRUE(TakeShownChoice(wb, ws, avg));
  EXPECT_TRUE(TakeShownChoice(wb, ws, sectors));
  EXPECT_EQ(avg.drop_down.value, 3);
  EXPECT_EQ(ws.Value(100, 1), CellValue(3.0));
  EXPECT_EQ(sectors.drop_down.value, 2);
  EXPECT_EQ(ws.Value(110, 1), CellValue(2.0));
  EXPECT_TRUE(ws.Value(12, 1).IsEmpty());
  EXPECT_TRUE(ws.Value(20, 1).IsEmpty());
}

// The lists a file carries are read back with the sheet: they tell which cell shows a drop-down's
// choice, and a value there that is none of the entries is found (a script may write any value).
TEST(XlsxSavedParts, TheFilesListsAreReadAndAValueOffTheListIsFound) {
  const struct {
    const char* formula;
    std::vector<std::string> items;
    const char* range;
  } formulas[] = {
      {"\"4,8,12\"", {"4", "8", "12"}, ""},
      {"\"All directions included,Only:  N ,Only: NNE\"", {"All directions included", "Only:  N ", "Only: NNE"}, ""},
      {"\"say \"\"yes\"\",no\"", {"say \"yes\"", "no"}, ""},
      {"Belvanne!$A$127:$A$144", {}, "Belvanne!$A$127:$A$144"},
      {"=$D$1:$D$3", {}, "$D$1:$D$3"},
  };
  for (const auto& f : formulas) {
    const FileListValidation v = ListValidationOfFormula(f.formula);
    EXPECT_EQ(v.items, f.items) << f.formula;
    EXPECT_EQ(v.range, f.range) << f.formula;
  }

  testing::TempFolder dir;
  Workbook wb;
  Worksheet& ws = wb.AddWorksheet("Belvanne");
  for (int r = 1; r <= 3; ++r) ws.SetValue(r, 4, "Curve " + std::to_string(r));
  Shape& sectors = ws.AddDropDown("Drop Down 3", ws.ColumnLeft(1), ws.RowTop(20), 140, 12);
  sectors.drop_down.items = {"4", "8", "12", "16"};
  sectors.drop_down.linked_cell = "A110";
  sectors.drop_down.value = 2;
  ws.SetValue(110, 1, 2.0);
  Shape& curves = ws.AddDropDown("Drop Down 4", ws.ColumnLeft(2), ws.RowTop(20), 140, 12);
  curves.drop_down.list_fill_range = "$D$1:$D$3";
  curves.drop_down.value = 1;
  auto loaded = LoadWorkbookXlsx(Save(wb, dir, "lists.xlsx").string());
  Worksheet& back = loaded->GetWorksheet("Belvanne");
  ASSERT_EQ(back.file_list_validations.size(), 2u);
  EXPECT_TRUE(back.file_list_validations[0].Covers({20, 1}));
  EXPECT_EQ(back.file_list_validations[0].items, (std::vector<std::string>{"4", "8", "12", "16"}));
  EXPECT_EQ(FileListOf(back, *back.FindShape("Drop Down 4")), &back.file_list_validations[1]);
  EXPECT_TRUE(OffListChoices(*loaded).empty());

  back.SetValue(20, 1, 36.0);         // A20: no such sector count
  back.SetValue(20, 2, "Curve 2");    // B20: an entry
  const std::vector<OffListChoice> off = OffListChoices(*loaded);
  ASSERT_EQ(off.size(), 1u);
  EXPECT_EQ(off[0].cell, (CellRef{20, 1}));
  EXPECT_EQ(OffListChoiceMessage(off[0]),
            "The cell Belvanne!A20 holds \"36\", which is not one of the entries of its drop-down list.\r\n"
            "It takes \"4\", \"8\", \"12\", \"16\".\r\n\r\nPick one of them from the cell's list and start the "
            "command again.");
}

// A sheet that fills the cell under a control: the choice is shown in the linked cell instead.
TEST(XlsxSavedParts, FilledCellUnderTheControlLeavesTheChoiceToTheLinkedCell) {
  testing::TempFolder dir;
  Workbook wb;
  Worksheet& ws = wb.AddWorksheet("Input");
  ws.SetValue(11, 52, "Label under the control");
  Shape& d = ws.AddDropDown("Drop Down 8", ws.ColumnLeft(52), ws.RowTop(11), 160, 16);
  d.drop_down.items = {"Site elevation", "Lapse rate and mean temperature", "Monthly densities"};
  d.drop_down.linked_cell = "AW11";
  d.drop_down.value = 3;
  ws.SetValue(11, 49, 3.0);
  fs::path file = Save(wb, dir, "linked.xlsx");
  SavedXlsx saved(file);
  auto validations = saved.Validations("Input");
  ASSERT_EQ(validations.size(), 1u);
  EXPECT_EQ(validations[0].sqref, "AW11");
  EXPECT_EQ(saved.CellText("Input", "AW11"), std::optional<std::string>("Monthly densities"));
  EXPECT_EQ(saved.CellText("Input", "AZ11"), std::optional<std::string>("Label under the control"));
  auto loaded = LoadWorkbookXlsx(file.string());
  EXPECT_EQ(loaded->GetWorksheet("Input").Value(11, 49), CellValue(3.0));
  EXPECT_EQ(loaded->GetWorksheet("Input").FindShape("Drop Down 8")->drop_down.value, 3);
}

// An emptied linked cell is no choice (the run reads the empty cell as its own setting): it stays
// empty through a save and a load, whatever position the control held before; nothing is shown.
TEST(XlsxSavedParts, EmptiedLinkedCellStaysEmpty) {
  testing::TempFolder dir;
  Workbook wb;
  Worksheet& ws = wb.AddWorksheet("Input");
  ws.SetValue(11, 52, "Label under the control");
  Shape& d = ws.AddDropDown("Drop Down 8", ws.ColumnLeft(52), ws.RowTop(11), 160, 16);
  d.drop_down.items = {"Site elevation", "Lapse rate and mean temperature", "Monthly densities"};
  d.drop_down.linked_cell = "AW11";
  d.drop_down.value = 1;
  fs::path file = Save(wb, dir, "emptied.xlsx");
  SavedXlsx saved(file);
  EXPECT_EQ(saved.CellText("Input", "AW11"), std::nullopt);
  auto loaded = LoadWorkbookXlsx(file.string());
  EXPECT_TRUE(loaded->GetWorksheet("Input").Value(11, 49).IsEmpty());
}

}  // namespace
}  // namespace velantis

namespace velantis {
namespace {

// Charts read back from their own parts (no private part involved) equal the charts saved.
Chart PieChart() {
  Chart c;
  c.type = ChartType::Pie;
  c.title.visible = true;
  c.title.link = SheetRangeRef{"Data", RangeRef::Cell(1, 4)};
  c.title.text = "Main directions";
  c.first_slice_angle = 315;
  Series& s = c.AddSeries("", "=Data!$B$2:$B$9", "=Data!$A$2:$A$9");
  s.fill = {true, Colour::FromIndex(37)};
  s.points[2] = PointFormat{Colour::FromIndex(31), 40};
  s.points[5] = PointFormat{Colour::FromIndex(41), 40};
  s.labels.visible = true;
  s.labels.show_value = false;
  s.labels.show_percent = true;
  s.labels.number_format = "0%";
  s.labels.position = LabelPosition::OutsideEnd;
  return c;
}

Chart ScatterChart() {
  Chart c;
  c.type = ChartType::XYScatter;
  c.title.Set("Correlation\nsecond line");
  Series& s = c.AddSeries("Pairs", "=Data!$B$2:$B$9", "=Data!$C$2:$C$9");
  s.marker.style = MarkerStyle::Circle;
  s.marker.size = 3;
  s.marker.background = Colour::FromIndex(5);
  s.trendline = Trendline{TrendlineType::Linear, 2, true, true, "fit", {}, 0.0};
  Axis& x = c.GetAxis(AxisKind::Category);
  x.minimum = 0;
  x.maximum = 25;
  x.title.Set("Reference [m/s]");
  x.major_gridlines = true;
  Axis& y = c.GetAxis(AxisKind::Value);
  y.number_format = "0.0";
  y.major_unit = 5;
  y.crosses = AxisCrosses::Custom;
  y.crosses_at = 2;
  y.reverse_order = true;
  c.legend.visible = false;
  return c;
}

Chart ColumnsWithLine() {
  Chart c;
  c.type = ChartType::ColumnStacked;
  c.gap_width = 50;
  Series& a = c.AddSeries("A", "=Data!$B$2:$B$9", "=Data!$A$2:$A$9");
  a.fill = {true, Colour::FromRgb(Rgb(1, 2, 3))};
  a.name_ref = SheetRangeRef{"Data", RangeRef::Cell(1, 2)};
  a.name = "Speed";
  Series& l = c.AddSeries("Share", "=Data!$C$2:$C$9", "=Data!$A$2:$A$9");
  l.chart_type = ChartType::Line;
  l.axis_group = AxisGroup::Secondary;
  l.line = LineFormat{true, Colour::FromIndex(3), 2.25, LineStyle::Dash};
  c.GetAxis(AxisKind::Value, AxisGroup::Secondary).maximum = 100;
  c.legend.position = LegendPosition::Bottom;
  c.GetAxis(AxisKind::Category).tick_label_spacing = 2;
  return c;
}

// Dates along a time scale of days, labelled every two months.
Chart DailyLines() {
  Chart c;
  c.type = ChartType::Line;
  c.AddSeries("Mean", "=Data!$B$2:$B$9", "=Data!$C$2:$C$9");
  c.AddSeries("Max", "=Data!$C$2:$C$9", "=Data!$C$2:$C$9");
  Axis& x = c.GetAxis(AxisKind::Category);
  x.category_type = CategoryType::Time;
  x.base_unit = TimeUnit::Days;
  x.major_unit = 2;
  x.major_unit_scale = TimeUnit::Months;
  x.minor_unit = 7;
  x.minor_unit_scale = TimeUnit::Days;
  x.number_format = "mmm yy";
  x.minimum = 44197;
  c.GetAxis(AxisKind::Value).title.Set("Wind speed (m/s)");
  return c;
}

class ChartPartRoundTrip : public ::testing::TestWithParam<std::pair<const char*, Chart (*)()>> {};

TEST_P(ChartPartRoundTrip, ReadBackFromItsPartEqualsTheSavedChart) {
  testing::TempFolder dir;
  Workbook wb;
  Worksheet& ws = wb.AddWorksheet("Data");
  ws.SetValue(1, 2, "Speed");
  ws.SetValue(1, 4, "Main directions");
  for (int r = 2; r <= 9; ++r) {
    ws.SetValue(r, 1, "S" + std::to_string(r));
    ws.SetValue(r, 2, r * 1.5);
    ws.SetValue(r, 3, r * 0.5);
  }
  ChartObject& obj = ws.AddChart(30, 40, 300, 200, "Under test");
  obj.chart = GetParam().second();
  fs::path file = Save(wb, dir, "chart.xlsx");
  // Without the private part: what any program that keeps the chart parts hands back.
  {
    int err = 0;
    zip_t* z = zip_open(file.c_str(), 0, &err);
    ASSERT_NE(z, nullptr);
    zip_int64_t at = zip_name_locate(z, "velantis/model.json", 0);
    ASSERT_GE(at, 0);
    ASSERT_EQ(zip_delete(z, zip_uint64_t(at)), 0);
    ASSERT_EQ(zip_close(z), 0);
  }
  auto loaded = LoadWorkbookXlsx(file.string());
  const ChartObject* back = loaded->GetWorksheet("Data").FindChart("Under test");
  ASSERT_NE(back, nullptr);
  EXPECT_NEAR(back->left, 30, 0.01);
  EXPECT_NEAR(back->top, 40, 0.01);
  EXPECT_NEAR(back->width, 300, 0.01);
  EXPECT_NEAR(back->height, 200, 0.01);
  const Chart& want = obj.chart;
  const Chart& got = back->chart;
  EXPECT_EQ(got.type, want.type);
  EXPECT_EQ(got.title, want.title);
  EXPECT_EQ(got.legend, want.legend);
  EXPECT_EQ(got.first_slice_angle, want.first_slice_angle);
  EXPECT_EQ(got.gap_width, want.gap_width);
  ASSERT_EQ(got.series.size(), want.series.size());
  for (std::size_t i = 0; i < want.series.size(); ++i) {
    Series expected = want.series[i];
    if (expected.chart_type == want.type) expected.chart_type.reset();
    const Series& g = got.series[i];
    EXPECT_EQ(g.name, expected.name);
    EXPECT_EQ(g.name_ref, expected.name_ref);
    EXPECT_EQ(g.values, expected.values);
    EXPECT_EQ(g.categories, expected.categories);
    EXPECT_EQ(g.chart_type, expected.chart_type);
    EXPECT_EQ(g.axis_group, expected.axis_group);
    EXPECT_EQ(g.fill, expected.fill);
    EXPECT_EQ(g.line, expected.line);
    EXPECT_EQ(g.marker, expected.marker);
    EXPECT_EQ(g.labels, expected.labels);
    EXPECT_EQ(g.trendline, expected.trendline);
    // The default palette repeats some colours: a point's colour comes back as the same colour,
    // not always under the same index.
    ASSERT_EQ(g.points.size(), expected.points.size());
    for (const auto& [number, format] : expected.points) {
      ASSERT_TRUE(g.points.count(number)) << number;
      const PointFormat& p = g.points.at(number);
      EXPECT_EQ(p.explosion, format.explosion);
      ASSERT_EQ(p.fill.has_value(), format.fill.has_value());
      if (format.fill) {
        EXPECT_EQ(p.fill->Resolve(), format.fill->Resolve());
      }
    }
    EXPECT_EQ(g.smooth, expected.smooth);
    EXPECT_EQ(g.explosion, expected.explosion);
  }
  for (AxisGroup g : {AxisGroup::Primary, AxisGroup::Secondary})
    for (AxisKind k : {AxisKind::Category, AxisKind::Value})
      EXPECT_EQ(got.GetAxis(k, g), want.GetAxis(k, g)) << int(g) << int(k);
  EXPECT_EQ(got.chart_area, want.chart_area);
  EXPECT_EQ(got.plot_area, want.plot_area);
  EXPECT_EQ(got.vary_by_categories, want.vary_by_categories);
}

INSTANTIATE_TEST_SUITE_P(Charts, ChartPartRoundTrip,
                         ::testing::Values(std::make_pair("pie", &PieChart), std::make_pair("scatter", &ScatterChart),
                                           std::make_pair("columns_with_line", &ColumnsWithLine),
                                           std::make_pair("daily_lines", &DailyLines)),
                         [](const auto& info) { return std::string(info.param.first); });

}  // namespace
}  // namespace velantis

namespace velantis {
namespace {

// Settings a chart's part has no place for (pie settings on columns, a line series in a 3-D
// chart) stay with the workbook through its private part.
TEST(XlsxSavedParts, WhatAChartPartCannotHoldSurvivesSaveAndLoad) {
  testing::TempFolder dir;
  Workbook wb;
  Worksheet& ws = wb.AddWorksheet("Data");
  for (int r = 1; r <= 4; ++r) ws.SetValue(r, 1, r);
  ChartObject& columns = ws.AddChart(0, 0, 200, 150, "Columns");
  Series& s = columns.chart.AddSeries("S", "=Data!$A$1:$A$4");
  columns.chart.first_slice_angle = 315;
  s.points[2] = PointFormat{Colour::FromIndex(31), 40};
  ChartObject& three_d = ws.AddChart(0, 200, 200, 150, "ThreeD");
  three_d.chart.type = ChartType::Column3D;
  three_d.chart.AddSeries("A", "=Data!$A$1:$A$4");
  Series& line = three_d.chart.AddSeries("B", "=Data!$A$1:$A$4");
  line.chart_type = ChartType::Line;
  EXPECT_FALSE(ChartPartHoldsAll(columns.chart));
  EXPECT_FALSE(ChartPartHoldsAll(three_d.chart));
  fs::path file = Save(wb, dir, "kept.xlsx");
  auto loaded = LoadWorkbookXlsx(file.string());
  const Worksheet& back = loaded->GetWorksheet("Data");
  ASSERT_NE(back.FindChart("Columns"), nullptr);
  EXPECT_EQ(back.FindChart("Columns")->chart.first_slice_angle, 315);
  EXPECT_EQ(back.FindChart("Columns")->chart.series.at(0).points.at(2).explosion, 40);
  EXPECT_NEAR(back.FindChart("ThreeD")->top, 200, 0.01);  // placed where the drawing puts it
  EXPECT_EQ(back.FindChart("ThreeD")->chart.series.at(1).chart_type, ChartType::Line);
  EXPECT_EQ(back.ChartCount(), 2);
}

// A time scale on a chart kept in the private part comes back with its units.
TEST(XlsxSavedParts, ATimeScaleKeptInThePrivatePartSurvivesSaveAndLoad) {
  testing::TempFolder dir;
  Workbook wb;
  Worksheet& ws = wb.AddWorksheet("Data");
  for (int r = 1; r <= 4; ++r) ws.SetValue(r, 1, 44197 + 40 * r);
  ChartObject& lines = ws.AddChart(0, 0, 200, 150, "Lines");
  lines.chart.type = ChartType::Line;
  lines.chart.AddSeries("S", "=Data!$A$1:$A$4", "=Data!$A$1:$A$4").explosion = 10;  // no place in its part
  Axis& x = lines.chart.GetAxis(AxisKind::Category);
  x.category_type = CategoryType::Time;
  x.base_unit = TimeUnit::Months;
  x.major_unit = 1;
  x.major_unit_scale = TimeUnit::Years;
  x.minor_unit = 3;
  x.minor_unit_scale = TimeUnit::Months;
  ASSERT_FALSE(ChartPartHoldsAll(lines.chart));
  auto loaded = LoadWorkbookXlsx(Save(wb, dir, "kept.xlsx").string());
  const ChartObject* back = loaded->GetWorksheet("Data").FindChart("Lines");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->chart.GetAxis(AxisKind::Category), x);
}

// The children of a date axis in the order the chart schema gives them, so that every
// spreadsheet program opens the part.
TEST(XlsxSavedParts, ADateAxisListsItsElementsInTheSchemasOrder) {
  const char* order[] = {"axId", "scaling", "delete", "axPos", "majorGridlines", "minorGridlines", "title",
                         "numFmt", "majorTickMark", "minorTickMark", "tickLblPos", "spPr", "txPr", "crossAx",
                         "crosses", "crossesAt", "auto", "lblOffset", "baseTimeUnit", "majorUnit",
                         "majorTimeUnit", "minorUnit", "minorTimeUnit", "extLst"};
  const char* scaling_order[] = {"logBase", "orientation", "max", "min"};
  Chart c;
  c.type = ChartType::Line;
  c.AddSeries("Mean", "=Data!$B$2:$B$9", "=Data!$A$2:$A$9");
  Axis& x = c.GetAxis(AxisKind::Category);
  x.category_type = CategoryType::Time;
  x.major_unit = 2;
  x.major_unit_scale = TimeUnit::Months;
  x.minor_unit = 1;
  x.minor_unit_scale = TimeUnit::Months;
  x.minimum = 44197;
  x.maximum = 44561;
  x.major_gridlines = true;
  x.title.Set("Date");
  x.number_format = "mmm yy";
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(ChartPartXml(c).c_str()));
  const pugi::xml_node area = doc.child("c:chartSpace").child("c:chart").child("c:plotArea");
  const pugi::xml_node date_axis = area.child("c:dateAx");
  ASSERT_TRUE(date_axis) << "no date axis";
  EXPECT_FALSE(area.child("c:catAx"));
  auto in_order = [](const pugi::xml_node& parent, const auto& names) {
    std::vector<std::string> seen;
    std::size_t at = 0;
    for (pugi::xml_node n : parent.children()) {
      const std::string local = std::string(n.name()).substr(2);
      seen.push_back(local);
      while (at < std::size(names) && local != names[at]) ++at;
      if (at == std::size(names)) return "out of order or unknown: " + local;
      ++at;
    }
    return std::string();
  };
  EXPECT_EQ(in_order(date_axis, order), "");
  EXPECT_EQ(in_order(date_axis.child("c:scaling"), scaling_order), "");
  for (const char* needed : {"baseTimeUnit", "majorUnit", "majorTimeUnit", "minorUnit", "minorTimeUnit"})
    EXPECT_TRUE(date_axis.child((std::string("c:") + needed).c_str())) << needed;
  EXPECT_STREQ(date_axis.child("c:majorTimeUnit").attribute("val").value(), "months");
  EXPECT_STREQ(date_axis.child("c:numFmt").attribute("formatCode").value(), "mmm yy");
}

}  // namespace
}  // namespace velantis
