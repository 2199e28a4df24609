// Row and column groups (the sheet's outline): their levels, the collapsed summary rows and
// columns, the hidden rows and columns of a closed group and where the summaries lie, as the saved
// sheet part holds them, read back, and opened by LibreOffice.

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "host/model/workbook.h"
#include "host/xlsx/xlsx_reader.h"
#include "host/xlsx/xlsx_writer.h"
#include "support/fixed_fonts.h"
#include "support/temp_folder.h"
#include "support/xlsx_parts.h"

namespace velantis {
namespace {

namespace fs = std::filesystem;

std::string GroupsSheetXml(const fs::path& file) {
  const testing::SavedXlsx saved(file);
  return saved.Part(saved.SheetPart("Groups"));
}

// A sheet of monthly rows in two levels of groups: rows 3..14 (level 1) with two groups inside
// (level 2), 3..5 closed (hidden, its summary row 6 below it collapsed) and 7..9 open; columns
// C..E grouped and closed, with their summary column left of them (B, collapsed) and a width of
// their own on D; H..J grouped and open.
void BuildGroups(Worksheet& ws) {
  for (int r = 1; r <= 16; ++r) ws.SetValue(r, 1, r);
  for (int r = 3; r <= 14; ++r) ws.SetRowOutline(r, Outline{1, false});
  for (int r : {3, 4, 5, 7, 8, 9}) ws.SetRowOutline(r, Outline{2, false});
  for (int r = 3; r <= 5; ++r) ws.SetRowHidden(r, true);
  ws.SetRowOutline(6, Outline{1, true});
  ws.SetRowHeight(10, 30);
  ws.SetColumnsOutline(3, 5, Outline{1, false});
  ws.SetColumnsHidden(3, 5, true);
  ws.SetColumnsOutline(2, 2, Outline{0, true});
  ws.SetColumnWidth(4, 20);
  ws.SetColumnsOutline(8, 10, Outline{1, false});
  ws.outline_summary_right = false;
}

// What a sheet part holds of the outline: each row's and column range's attributes of it, the
// sheet's deepest levels and where its summaries lie.
struct OutlineXml {
  std::map<int, std::string> rows;  // row -> "hidden=1 outlineLevel=2 collapsed=1"
  std::vector<std::string> cols;    // "3-5 hidden=1 outlineLevel=1"
  std::string levels;               // "outlineLevelRow=2 outlineLevelCol=1"
  std::string summary;              // "summaryBelow=1 summaryRight=0"
};

bool IsOutlineFlagOn(const pugi::xml_attribute& a) { return a && (std::string(a.value()) == "1" || std::string(a.value()) == "true"); }

std::string OutlineAttributes(const pugi::xml_node& n) {
  std::string s;
  auto add = [&](const char* what, const std::string& value) { s += (s.empty() ? "" : " ") + std::string(what) + "=" + value; };
  if (IsOutlineFlagOn(n.attribute("hidden"))) add("hidden", "1");
  if (n.attribute("outlineLevel").as_int() > 0) add("outlineLevel", n.attribute("outlineLevel").value());
  if (IsOutlineFlagOn(n.attribute("collapsed"))) add("collapsed", "1");
  return s;
}

OutlineXml OutlineInPart(const std::string& sheet_xml) {
  pugi::xml_document doc;
  EXPECT_TRUE(doc.load_string(sheet_xml.c_str()));
  const pugi::xml_node root = doc.document_element();
  OutlineXml o;
  for (pugi::xml_node row : root.child("sheetData").children("row"))
    if (std::string a = OutlineAttributes(row); !a.empty()) o.rows[row.attribute("r").as_int()] = a;
  for (pugi::xml_node col : root.child("cols").children("col"))
    if (std::string a = OutlineAttributes(col); !a.empty())
      o.cols.push_back(std::string(col.attribute("min").value()) + "-" + col.attribute("max").value() + " " + a);
  const pugi::xml_node format = root.child("sheetFormatPr");
  o.levels = "outlineLevelRow=" + std::to_string(format.attribute("outlineLevelRow").as_int()) +
             " outlineLevelCol=" + std::to_string(format.attribute("outlineLevelCol").as_int());
  const pugi::xml_node pr = root.child("sheetPr").child("outlinePr");
  o.summary = std::string("summaryBelow=") + (pr.attribute("summaryBelow").as_bool(true) ? "1" : "0") +
              " summaryRight=" + (pr.attribute("summaryRight").as_bool(true) ? "1" : "0");
  return o;
}

void ExpectGroups(const OutlineXml& o) {
  const std::map<int, std::string> rows = {
      {3, "hidden=1 outlineLevel=2"}, {4, "hidden=1 outlineLevel=2"}, {5, "hidden=1 outlineLevel=2"},
      {6, "outlineLevel=1 collapsed=1"}, {7, "outlineLevel=2"},        {8, "outlineLevel=2"},
      {9, "outlineLevel=2"},            {10, "outlineLevel=1"},          {11, "outlineLevel=1"},
      {12, "outlineLevel=1"},           {13, "outlineLevel=1"},          {14, "outlineLevel=1"}};
  EXPECT_EQ(o.rows, rows);
  // D's own width splits the group's columns; the summary column B is collapsed; columns alike
  // are one range.
  EXPECT_EQ(o.cols, (std::vector<std::string>{"2-2 collapsed=1", "3-3 hidden=1 outlineLevel=1",
                                               "4-4 hidden=1 outlineLevel=1", "5-5 hidden=1 outlineLevel=1",
                                               "8-10 outlineLevel=1"}));
  EXPECT_EQ(o.levels, "outlineLevelRow=2 outlineLevelCol=1");
  EXPECT_EQ(o.summary, "summaryBelow=1 summaryRight=0");
}

void ExpectModelGroups(const Worksheet& ws) {
  EXPECT_EQ(ws.RowOutline(2), Outline{});
  EXPECT_EQ(ws.RowOutline(4), (Outline{2, false}));
  EXPECT_EQ(ws.RowOutline(6), (Outline{1, true}));
  EXPECT_EQ(ws.RowOutline(12), (Outline{1, false}));
  EXPECT_EQ(ws.RowOutline(15), Outline{});
  EXPECT_TRUE(ws.RowHidden(4));
  EXPECT_FALSE(ws.RowHidden(6));
  EXPECT_EQ(ws.ColumnOutline(2), (Outline{0, true}));
  EXPECT_EQ(ws.ColumnOutline(4), (Outline{1, false}));
  EXPECT_EQ(ws.ColumnOutline(6), Outline{});
  EXPECT_EQ(ws.ColumnOutline(9), (Outline{1, false}));
  EXPECT_EQ(ws.ColumnOutline(11), Outline{});
  EXPECT_TRUE(ws.ColumnHidden(5));
  EXPECT_DOUBLE_EQ(ws.ColumnWidth(4), 20);
  EXPECT_DOUBLE_EQ(ws.RowHeight(10), 30);
  EXPECT_TRUE(ws.outline_summary_below);
  EXPECT_FALSE(ws.outline_summary_right);
}

TEST(XlsxOutline, GroupsAreSavedReadBackAndSavedAgainAlike) {
  testing::TempFolder dir;
  Workbook wb;
  BuildGroups(wb.AddWorksheet("Groups"));
  const fs::path first = dir / "groups.xlsx";
  SaveWorkbookXlsx(wb, first.string());
  const std::string part = GroupsSheetXml(first);
  {
    SCOPED_TRACE("saved");
    ExpectGroups(OutlineInPart(part));
  }
  auto loaded = LoadWorkbookXlsx(first.string());
  {
    SCOPED_TRACE("read back");
    ExpectModelGroups(loaded->GetWorksheet("Groups"));
  }
  const fs::path second = dir / "again.xlsx";
  SaveWorkbookXlsx(*loaded, second.string());
  SCOPED_TRACE("saved again");
  ExpectGroups(OutlineInPart(GroupsSheetXml(second)));
}

// A copy of a sheet carries its groups; a sheet made anew has none.
TEST(XlsxOutline, ACopiedSheetKeepsItsGroupsAndAResetSheetLosesThem) {
  Workbook wb;
  Worksheet& ws = wb.AddWorksheet("Groups");
  BuildGroups(ws);
  ExpectModelGroups(wb.CopyWorksheet(ws, "Copy", SheetPosition{}));
  ws.Reset();
  EXPECT_TRUE(ws.RowOutlines().empty());
  EXPECT_TRUE(ws.ColumnOutlines().empty());
  EXPECT_TRUE(ws.outline_summary_right);
}

// LibreOffice opens the saved groups as groups: it writes them back, closed where they were.
TEST(XlsxOutline, LibreOfficeKeepsTheGroups) {
  if (!fs::exists("/usr/bin/soffice")) GTEST_SKIP() << "LibreOffice is not installed";
  testing::TempFolder dir;
  Workbook wb;
  BuildGroups(wb.AddWorksheet("Groups"));
  const fs::path file = dir / "groups.xlsx";
  SaveWorkbookXlsx(wb, file.string());
  const fs::path out = dir / "out";
  fs::create_directories(out);
  // A private profile: LibreOffice must not touch (or wait for) the user's own.
  const std::string cmd = "cd '" + dir.path().string() + "' && " + testing::FixedFontsShellPrefix(dir.path()) +
                          "timeout 900 /usr/bin/soffice -env:UserInstallation=file://" + (dir / "lo-profile").string() +
                          " --headless --norestore --convert-to xlsx --outdir '" + out.string() + "' '" +
                          file.string() + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  ASSERT_TRUE(fs::exists(out / "groups.xlsx"));
  auto resaved = LoadWorkbookXlsx((out / "groups.xlsx").string());
  const Worksheet& ws = resaved->GetWorksheet("Groups");
  for (int r = 3; r <= 14; ++r) EXPECT_EQ(ws.RowOutline(r).level, r <= 9 && r != 6 ? 2 : 1) << "row " << r;
  for (int r = 3; r <= 5; ++r) EXPECT_TRUE(ws.RowHidden(r)) << "row " << r;
  for (int c = 3; c <= 5; ++c) {
    EXPECT_EQ(ws.ColumnOutline(c).level, 1) << "column " << c;
    EXPECT_TRUE(ws.ColumnHidden(c)) << "column " << c;
  }
  EXPECT_EQ(ws.RowOutline(2).level, 0);
  // (LibreOffice places every summary below and right: it writes no summary position back.)
}

}  // namespace
}  // namespace velantis
