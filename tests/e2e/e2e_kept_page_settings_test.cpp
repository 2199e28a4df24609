// What a user set on the Input sheet in another spreadsheet program and a command that writes into
// Input keeps: its page settings beyond the program's own (print gridlines and headings, header
// and footer margins, page order, black and white, first page number, a first-page header, the
// page-layout view, a header whose text holds "&&G") and its row groups, closed with their button. The settings are put into the
// sheet part of a new workbook as such a program saves them; `clear` then writes into Input.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "e2e/e2e_sandbox.h"
#include "host/xlsx/xlsx_sheet_order.h"
#include "support/xlsx_parts.h"
#include "support/zip_part_edit.h"

namespace velantis::e2e {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;

pugi::xml_node ChildBefore(pugi::xml_node sheet, const char* name, const char* before) {
  if (pugi::xml_node n = sheet.child(name)) return n;
  pugi::xml_node next = sheet.child(before);
  EXPECT_TRUE(next) << before;
  return sheet.insert_child_before(name, next);
}

void Set(pugi::xml_node n, const char* name, const char* value) {
  (n.attribute(name) ? n.attribute(name) : n.append_attribute(name)).set_value(value);
}

// The attributes of an element as name -> value.
std::map<std::string, std::string> AttributesOf(pugi::xml_node n) {
  std::map<std::string, std::string> out;
  for (pugi::xml_attribute a : n.attributes()) out[a.name()] = a.value();
  return out;
}

// The rows 60..64 of Input grouped and closed (hidden) with the summary row 65 collapsed.
constexpr int kGroupFirst = 60, kGroupLast = 64, kSummaryRow = 65;

void AddUsersSettings(pugi::xml_node sheet) {
  Set(sheet.child("sheetViews").child("sheetView"), "view", "pageLayout");
  Set(ChildBefore(sheet, "sheetFormatPr", "sheetData"), "outlineLevelRow", "1");
  pugi::xml_node data = sheet.child("sheetData");
  for (int r = kGroupFirst; r <= kSummaryRow; ++r) {
    pugi::xml_node row;
    for (pugi::xml_node existing : data.children("row"))
      if (existing.attribute("r").as_int() == r) row = existing;
    if (!row) {
      pugi::xml_node after;
      for (pugi::xml_node existing : data.children("row"))
        if (existing.attribute("r").as_int() < r) after = existing;
      row = after ? data.insert_child_after("row", after) : data.prepend_child("row");
      row.append_attribute("r") = r;
    }
    if (r == kSummaryRow) {
      Set(row, "collapsed", "1");
    } else {
      Set(row, "hidden", "1");
      Set(row, "outlineLevel", "1");
    }
  }
  pugi::xml_node print = ChildBefore(sheet, "printOptions", "pageMargins");
  Set(print, "gridLines", "1");
  Set(print, "headings", "1");
  pugi::xml_node margins = sheet.child("pageMargins");
  Set(margins, "header", "0.5");
  Set(margins, "footer", "0.6");
  pugi::xml_node setup = sheet.child("pageSetup");
  ASSERT_TRUE(setup);
  Set(setup, "pageOrder", "overThenDown");
  Set(setup, "blackAndWhite", "1");
  Set(setup, "firstPageNumber", "4");
  Set(setup, "useFirstPageNumber", "1");
  pugi::xml_node header = sheet.child("headerFooter");
  if (!header) header = sheet.insert_child_after("headerFooter", setup);
  Set(header, "differentFirst", "1");
  // A company's name with an ampersand before a G ("&&G" in the codes): text, not a picture's "&G".
  pugi::xml_node odd = header.child("oddHeader") ? header.child("oddHeader") : header.prepend_child("oddHeader");
  odd.text().set("&LR&&G Wind Ltd&CSite survey");
  header.append_child("firstHeader").text().set("&CSite survey &P");
}

TEST(KeptPageSettings, ClearKeepsTheUsersPageSettingsAndRowGroupsOnInput) {
  Sandbox sandbox;
  const CommandResult made = sandbox.Velantis({"new", "book.xlsx"});
  ASSERT_EQ(made.exit_code, 0) << made.Describe();
  const fs::path book = sandbox / "book.xlsx";
  const std::string part = testing::SavedXlsx(book).SheetPart("Input");
  ASSERT_FALSE(part.empty());
  pugi::xml_document doc;
  const std::string original = testing::SavedXlsx(book).Part(part);
  ASSERT_TRUE(doc.load_buffer(original.data(), original.size()));
  ASSERT_NO_FATAL_FAILURE(AddUsersSettings(doc.document_element()));
  std::ostringstream edited;
  doc.save(edited, "", pugi::format_raw);
  ASSERT_NO_FATAL_FAILURE(testing::EditZipPart(book, part, [&](std::string& text) { text = edited.str(); }));
  const pugi::xml_node before = doc.document_element();

  const CommandResult cleared = sandbox.Velantis({"--batch", "clear", "book.xlsx"});
  ASSERT_EQ(cleared.exit_code, 0) << cleared.Describe();

  const testing::SavedXlsx saved(book);
  const std::string xml = saved.Part(saved.SheetPart("Input"));
  pugi::xml_document after_doc;
  ASSERT_TRUE(after_doc.load_buffer(xml.data(), xml.size()));
  const pugi::xml_node after = after_doc.document_element();

  // Every setting, the user's and the program's, as the file held it before the command.
  for (const char* element : {"printOptions", "pageMargins", "pageSetup", "headerFooter"}) {
    SCOPED_TRACE(element);
    std::map<std::string, std::string> want = AttributesOf(before.child(element));
    want.erase("r:id");  // the printer's settings are the printer's
    EXPECT_EQ(AttributesOf(after.child(element)), want);
  }
  EXPECT_STREQ(after.child("headerFooter").child_value("firstHeader"), "&CSite survey &P");
  EXPECT_STREQ(after.child("headerFooter").child_value("oddHeader"), "&LR&&G Wind Ltd&CSite survey");
  EXPECT_STREQ(after.child("sheetViews").child("sheetView").attribute("view").value(), "pageLayout");

  // The closed group with its button.
  EXPECT_EQ(after.child("sheetFormatPr").attribute("outlineLevelRow").as_int(), 1);
  std::map<int, std::string> rows;
  for (pugi::xml_node row : after.child("sheetData").children("row")) {
    const int r = row.attribute("r").as_int();
    if (r >= kGroupFirst && r <= kSummaryRow)
      rows[r] = std::string(row.attribute("hidden").value()) + "/" + row.attribute("outlineLevel").value() + "/" +
                row.attribute("collapsed").value();
  }
  std::map<int, std::string> want_rows;
  for (int r = kGroupFirst; r <= kGroupLast; ++r) want_rows[r] = "1/1/";
  want_rows[kSummaryRow] = "//1";
  EXPECT_EQ(rows, want_rows);

  // The sheet's elements in the file format's order.
  int last = -1;
  for (pugi::xml_node c : after.children()) {
    const int rank = WorksheetChildRank(c.name());
    EXPECT_GE(rank, last) << c.name() << " out of its place";
    last = std::max(last, rank);
  }
}

}  // namespace
}  // namespace velantis::e2e
