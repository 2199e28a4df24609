// What another program put in a workbook beside the cells (conditional formats, validations,
// links, the workbook's protection, named cell styles) joins the parts a save writes as XML: every
// namespace prefix it uses stays bound, whatever its attributes' values hold.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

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

constexpr const char* kKeptForeignNs = "urn:example:x";
constexpr const char* kKeptMarkupCompatibilityNs = "http://schemas.openxmlformats.org/markup-compatibility/2006";
constexpr const char* kKeptMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// The foreign attribute, with every character that has a meaning in markup in its value.
constexpr const char* kKeptForeignAttribute = "x:foo=\"a&gt;b&lt;c&amp;d&quot;e\"";
constexpr const char* kKeptForeignValue = "a>b<c&d\"e";

// What a namespace-aware parser reads of a part: for each element with the foreign attribute, its
// local name and the attribute's value ("hyperlink=a>b..."); nothing when it refuses the part.
std::optional<std::set<std::string>> ForeignAttributesRead(const TempFolder& folder, const std::string& xml) {
  const fs::path file = folder.WriteFile("part.xml", xml);
  const std::string command =
      "/usr/bin/python3 -c 'import sys, xml.etree.ElementTree as E\n"
      "for e in E.parse(sys.argv[1]).iter():\n"
      "    v = e.get(\"{" + std::string(kKeptForeignNs) + "}foo\")\n"
      "    if v is not None: print(e.tag.split(\"}\")[-1] + \"=\" + v)' '" + file.string() + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return std::nullopt;
  std::string out;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  if (pclose(pipe) != 0) return std::nullopt;
  std::set<std::string> lines;
  for (std::size_t at = 0; at < out.size();) {
    const std::size_t end = out.find('\n', at);
    lines.insert(out.substr(at, end - at));
    at = end == std::string::npos ? out.size() : end + 1;
  }
  return lines;
}

// The namespaces the root of a part lets a reader ignore (its mc:Ignorable, each prefix resolved).
std::set<std::string> RootIgnorableNamespaces(const std::string& xml) {
  pugi::xml_document doc;
  EXPECT_TRUE(doc.load_string(xml.c_str()));
  const pugi::xml_node root = doc.document_element();
  auto bound = [&](const std::string& prefix) {
    return root.attribute((prefix.empty() ? std::string("xmlns") : "xmlns:" + prefix).c_str()).value();
  };
  std::set<std::string> out;
  for (pugi::xml_attribute a : root.attributes()) {
    const std::string_view name = a.name();
    const std::size_t colon = name.find(':');
    if (colon == std::string_view::npos || name.substr(colon + 1) != "Ignorable") continue;
    if (std::string(bound(std::string(name.substr(0, colon)))) != kKeptMarkupCompatibilityNs) continue;
    std::string_view list = a.value();
    while (!list.empty()) {
      const std::size_t space = list.find(' ');
      if (space != 0) out.insert(bound(std::string(list.substr(0, space))));
      list = space == std::string_view::npos ? std::string_view() : list.substr(space + 1);
    }
  }
  return out;
}

// A book of one sheet, "Inputs", with a number in A1.
void SaveSmallBook(const fs::path& file) {
  Workbook wb;
  wb.AddWorksheet("Inputs").SetValue(1, 1, 1.0);
  SaveWorkbookXlsx(wb, file.string());
}

// What a command does to the book: it writes a cell of "Inputs" and saves.
void WriteIntoInputs(const fs::path& file) {
  std::unique_ptr<Workbook> wb = LoadWorkbookXlsx(file.string());
  wb->GetWorksheet("Inputs").SetValue(3, 3, "written");
  SaveWorkbookXlsx(*wb, file.string());
}

// `what` put into `xml` right after the first `at`; the part must hold `at`.
void InsertAfterText(std::string& xml, const std::string& at, const std::string& what) {
  const std::size_t found = xml.find(at);
  ASSERT_NE(found, std::string::npos) << at << " in " << xml;
  xml.insert(found + at.size(), what);
}

TEST(KeptSheetElements, ForeignAttributesStayBoundWhateverTheirValuesHold) {
  const std::string declared = std::string(" xmlns:x=\"") + kKeptForeignNs + "\"";
  const std::string attribute = std::string(" ") + kKeptForeignAttribute;
  struct Case {
    const char* what;
    const char* part;  // "sheet", "workbook" or "styles": the part edited and checked
    std::function<void(std::string&)> edit;
    std::set<std::string> read;  // what a namespace-aware reader finds in the saved part
    bool ignorable = false;      // the saved part lets readers ignore the foreign namespace
  };
  const std::string value = kKeptForeignValue;
  const Case cases[] = {
      {"a conditional format and its rule", "sheet",
       [&](std::string& xml) {
         InsertAfterText(xml, "<worksheet", declared);
         InsertAfterText(xml, "</sheetData>",
                     "<conditionalFormatting sqref=\"A1\"" + attribute + "><cfRule type=\"expression\" priority=\"1\"" +
                         attribute + "><formula>A1&gt;0</formula></cfRule></conditionalFormatting>");
       },
       {"conditionalFormatting=" + value, "cfRule=" + value}},
      {"a validation", "sheet",
       [&](std::string& xml) {
         InsertAfterText(xml, "<worksheet", declared);
         InsertAfterText(xml, "</sheetData>",
                     "<dataValidations count=\"1\"><dataValidation type=\"whole\" sqref=\"D4\"" + attribute +
                         "><formula1>1</formula1></dataValidation></dataValidations>");
       },
       {"dataValidation=" + value}},
      {"a link within the workbook", "sheet",
       [&](std::string& xml) {
         InsertAfterText(xml, "<worksheet", declared);
         InsertAfterText(xml, "</sheetData>",
                     "<hyperlinks><hyperlink ref=\"D5\" location=\"Inputs!A1\"" + attribute + "/></hyperlinks>");
       },
       {"hyperlink=" + value}},
      {"a namespace the file lets readers ignore stays one to ignore", "sheet",
       [&](std::string& xml) {
         InsertAfterText(xml, "<worksheet",
                     declared + " xmlns:mc=\"" + kKeptMarkupCompatibilityNs + "\" mc:Ignorable=\"x\"");
         InsertAfterText(xml, "</sheetData>", "<hyperlinks><hyperlink ref=\"D5\" location=\"Inputs!A1\"" + attribute +
                                              "/></hyperlinks>");
       },
       {"hyperlink=" + value}, true},
      {"the main namespace under a prefix", "sheet",
       [&](std::string& xml) {
         xml = std::string("<m:worksheet xmlns:m=\"") + kKeptMainNs + "\"" + declared +
               "><m:sheetData><m:row r=\"1\"><m:c r=\"A1\"><m:v>1</m:v></m:c></m:row></m:sheetData>"
               "<m:conditionalFormatting sqref=\"A1\"" + attribute + "><m:cfRule type=\"expression\" priority=\"1\">"
               "<m:formula>A1&gt;0</m:formula></m:cfRule></m:conditionalFormatting>"
               "<m:hyperlinks><m:hyperlink ref=\"D5\" location=\"Inputs!A1\"" + attribute + "/></m:hyperlinks>"
               "</m:worksheet>";
       },
       {"conditionalFormatting=" + value, "hyperlink=" + value}},
      {"the workbook's protection", "workbook",
       [&](std::string& xml) {
         InsertAfterText(xml, "<workbook", declared);
         const std::size_t views = xml.find("<bookViews");
         ASSERT_NE(views, std::string::npos) << xml;
         xml.insert(views, "<workbookProtection lockStructure=\"1\"" + attribute + "/>");
       },
       {"workbookProtection=" + value}},
      {"a named cell style with its font", "styles",
       [&](std::string& xml) {
         InsertAfterText(xml, "<styleSheet", declared);
         const auto before = [&](const std::string& at, const std::string& what) {
           const std::size_t found = xml.find(at);
           ASSERT_NE(found, std::string::npos) << at << " in " << xml;
           xml.insert(found, what);
         };
         // The font after those the writer wrote (each <font>...</font>).
         std::size_t fonts = 0;
         for (std::size_t at = xml.find("</font>"); at < xml.find("</fonts>"); at = xml.find("</font>", at + 1)) ++fonts;
         before("</fonts>", "<font" + attribute + "><sz val=\"13\"/><name val=\"Courier New\"/></font>");
         before("</cellStyleXfs>", "<xf numFmtId=\"0\" fontId=\"" + std::to_string(fonts) + "\" fillId=\"0\" borderId=\"0\"" +
                                       attribute + "/>");
         before("</cellStyles>", "<cellStyle name=\"Mine\" xfId=\"1\"" + attribute + "/>");
       },
       {"font=" + value, "xf=" + value, "cellStyle=" + value}},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = folder / "kept.xlsx";
    SaveSmallBook(file);
    const std::string part = std::string(c.part) == "sheet"      ? testing::SavedXlsx(file).SheetPart("Inputs")
                             : std::string(c.part) == "workbook" ? std::string("xl/workbook.xml")
                                                                 : std::string("xl/styles.xml");
    testing::EditZipPart(file, part, c.edit);
    WriteIntoInputs(file);
    const testing::SavedXlsx saved(file);
    ASSERT_EQ(saved.CellText("Inputs", "C3"), std::optional<std::string>("written"));
    const std::string xml = saved.Part(part);
    const std::optional<std::set<std::string>> read = ForeignAttributesRead(folder, xml);
    ASSERT_TRUE(read) << "a namespace-aware reader refuses " << part << ": " << xml;
    EXPECT_EQ(*read, c.read) << xml;
    EXPECT_EQ(RootIgnorableNamespaces(xml).count(kKeptForeignNs) > 0, c.ignorable) << xml;
  }
}

// A carriage return the file writes as a reference stays one in the parts the save edits as
// documents (a reader takes the byte itself for a line feed).
TEST(KeptSheetElements, ACarriageReturnStaysOneInThePartsTheSaveEdits) {
  struct Case {
    const char* what;
    const char* part;  // "sheet" or "workbook"
    std::string at;    // what the addition follows in the part
    std::string addition;
    const char* element;  // the local name of the element whose text is read back
    std::string text;
  };
  const Case cases[] = {
      {"a conditional format's formula", "sheet", "</sheetData>",
       "<conditionalFormatting sqref=\"A1\"><cfRule type=\"expression\" priority=\"1\"><formula>A1=\"a&#13;b\"</formula>"
       "</cfRule></conditionalFormatting>",
       "formula", "A1=\"a\rb\""},
      {"a defined name", "workbook", "</sheets>",
       "<definedNames><definedName name=\"Mine\">\"a&#13;b\"</definedName></definedNames>", "definedName", "\"a\rb\""},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = folder / "kept.xlsx";
    SaveSmallBook(file);
    const std::string part =
        std::string(c.part) == "sheet" ? testing::SavedXlsx(file).SheetPart("Inputs") : std::string("xl/workbook.xml");
    testing::EditZipPart(file, part, [&](std::string& xml) { InsertAfterText(xml, c.at, c.addition); });
    WriteIntoInputs(file);
    const std::string xml = testing::SavedXlsx(file).Part(part);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(xml.c_str())) << xml;
    std::set<std::string> texts;
    for (pugi::xpath_node n : doc.select_nodes(("//*[local-name()='" + std::string(c.element) + "']").c_str()))
      texts.insert(n.node().text().get());
    EXPECT_EQ(texts.count(c.text), 1U) << xml;
  }
}

}  // namespace
}  // namespace velantis
