// Sheets protected by another program (with a hashed password or without one): the program writes
// their cells, and the saved workbook keeps each sheet's protection as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "host/xlsx/xlsx_reader.h"
#include "host/xlsx/xlsx_writer.h"
#include "support/temp_folder.h"
#include "support/xlsx_parts.h"
#include "support/zip_part_edit.h"

namespace velantis {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

using ProtectionAttributes = std::vector<std::pair<std::string, std::string>>;

// The protections as other programs write them: a modern hashed password, the legacy 16-bit
// hash, and none (everything else still locked).
const ProtectionAttributes kHashedPassword = {
    {"algorithmName", "SHA-512"},
    {"hashValue", "Xk7aU9V1m2Z3q4R5s6T7u8V9w0X1y2Z3a4B5c6D7e8F9g0H1i2J3k4L5m6N7o8P9q0R1s2T3u4V5w6X7y8Z9aA=="},
    {"saltValue", "c2FsdHNhbHRzYWx0c2FsdA=="},
    {"spinCount", "100000"},
    {"sheet", "1"},
    {"objects", "1"},
    {"scenarios", "1"},
    {"formatColumns", "0"}};
const ProtectionAttributes kLegacyPassword = {{"password", "CC3D"}, {"sheet", "1"}, {"selectLockedCells", "1"}};
const ProtectionAttributes kNoPassword = {{"sheet", "1"}};

std::string ProtectionElement(const ProtectionAttributes& attributes) {
  std::string xml = "<sheetProtection";
  for (const auto& [name, value] : attributes) xml += " " + name + "=\"" + value + "\"";
  return xml + "/>";
}

// Puts the element right after the cell table of a saved sheet part, as another program saves it.
void ProtectSavedSheet(const fs::path& file, const std::string& part, const ProtectionAttributes& attributes) {
  testing::EditZipPart(file, part, [&](std::string& text) {
    const std::size_t at = text.find("</sheetData>");
    ASSERT_NE(at, std::string::npos) << part;
    text.insert(at + std::strlen("</sheetData>"), ProtectionElement(attributes));
  });
}

// The attributes of the sheet's protection element in their order, and whether it stands where
// the schema places it (right after the cell table, before the merged cells and the page).
struct SavedProtection {
  bool present = false;
  bool in_place = false;
  ProtectionAttributes attributes;
};
SavedProtection ProtectionOfSavedSheet(const testing::SavedXlsx& saved, const std::string& sheet) {
  SavedProtection out;
  const std::string xml = saved.Part(saved.SheetPart(sheet));
  pugi::xml_document doc;
  EXPECT_TRUE(doc.load_buffer(xml.data(), xml.size())) << sheet;
  pugi::xml_node protection = doc.document_element().child("sheetProtection");
  if (!protection) return out;
  out.present = true;
  out.in_place = std::string(protection.previous_sibling().name()) == "sheetData";
  for (pugi::xml_attribute a : protection.attributes()) out.attributes.emplace_back(a.name(), a.value());
  return out;
}

TEST(SheetProtection, EachSheetKeepsItsProtectionAsItWasWhileItsCellsAreWritten) {
  TempFolder folder;
  const fs::path file = folder / "protected.xlsx";
  struct Case {
    const char* sheet;
    const ProtectionAttributes* protection;  // nullptr: not protected
  };
  const Case cases[] = {{"Input", &kHashedPassword}, {"Results", &kLegacyPassword}, {"TempData", &kNoPassword}, {"Notes", nullptr}};
  {
    Workbook wb;
    for (const Case& c : cases) {
      Worksheet& ws = wb.AddWorksheet(c.sheet);
      ws.SetValue(1, 1, "before");
      // What follows the protection in the part: merged cells and the page.
      ws.GetRange("B2:C2").Merge();
      ws.page_setup.left_footer = "&D";
    }
    SaveWorkbookXlsx(wb, file.string());
    const testing::SavedXlsx saved(file);
    for (const Case& c : cases)
      if (c.protection) ProtectSavedSheet(file, saved.SheetPart(c.sheet), *c.protection);
  }
  // Opened, written and saved twice, as two commands do.
  for (int command = 1; command <= 2; ++command) {
    std::unique_ptr<Workbook> wb = LoadWorkbookXlsx(file.string());
    for (const Case& c : cases) wb->GetWorksheet(c.sheet).SetValue(3, 1, command);
    SaveWorkbookXlsx(*wb, file.string());
    const testing::SavedXlsx saved(file);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.sheet) + " after command " + std::to_string(command));
      EXPECT_EQ(saved.CellText(c.sheet, "A3"), std::optional<std::string>(std::to_string(command)));
      const SavedProtection kept = ProtectionOfSavedSheet(saved, c.sheet);
      ASSERT_EQ(kept.present, c.protection != nullptr);
      if (!c.protection) continue;
      EXPECT_TRUE(kept.in_place);
      EXPECT_EQ(kept.attributes, *c.protection);
    }
  }
}

}  // namespace
}  // namespace velantis
