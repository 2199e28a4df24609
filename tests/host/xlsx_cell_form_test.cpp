// A cell is written when a command changes what it holds. On a sheet the command writes into, a
// cell it leaves as it was (or sets to what it held) keeps the file's form of it (an array or
// data-table formula, rich text, an error constant); a cell given only a new format keeps that form
// with the new format; a number the reader derives from what a cell shows is saved.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "host/model/drop_down_choice.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "host/xlsx/xlsx_reader.h"
#include "host/xlsx/xlsx_sheet_data.h"
#include "host/xlsx/xlsx_writer.h"
#include "support/temp_folder.h"
#include "support/xlsx_parts.h"
#include "support/zip_part_edit.h"

namespace velantis {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// The whole <c> element of a cell in a sheet part's text; empty when there is none.
std::string CellElement(const std::string& xml, const std::string& address) {
  const std::size_t at = xml.find("<c r=\"" + address + "\"");
  if (at == std::string::npos) return {};
  const std::size_t tag_end = xml.find('>', at);
  if (xml[tag_end - 1] == '/') return xml.substr(at, tag_end + 1 - at);
  const std::size_t end = xml.find("</c>", at);
  return xml.substr(at, end + 4 - at);
}

// A book with a number in Inputs!A1 and a text in B2 that a case replaces with its own cell; the
// sheet's part.
std::string SaveStandInBook(const fs::path& file) {
  Workbook wb;
  Worksheet& ws = wb.AddWorksheet("Inputs");
  ws.SetValue(1, 1, 1.0);
  ws.SetValue(2, 2, "stand-in");
  SaveWorkbookXlsx(wb, file.string());
  return testing::SavedXlsx(file).SheetPart("Inputs");
}

CellStyle Bold() {
  CellStyle s;
  s.font.bold = true;
  return s;
}

// Sets B2 to the formula or value it holds, as a builder that writes its cells again does.
void SetWhatItHolds(Worksheet& ws, bool as_block) {
  const std::string formula = ws.Formula(2, 2);
  if (!formula.empty()) ws.SetFormula(2, 2, formula, ws.Value(2, 2));
  else if (as_block) ws.SetValues(2, 2, {{ws.Value(2, 2)}});
  else ws.SetValue(2, 2, ws.Value(2, 2));
}

TEST(CellForm, ACellKeepsTheFilesFormUnlessWhatItHoldsChanges) {
  struct Kind {
    const char* name;
    const char* element;  // B2 as another program wrote it
    const char* form;     // what shows that form
  };
  const Kind kinds[] = {
      {"array formula", "<c r=\"B2\"><f t=\"array\" ref=\"B2\">A1*2</f><v>2</v></c>", "<f t=\"array\" ref=\"B2\">A1*2</f>"},
      {"rich text",
       "<c r=\"B2\" t=\"inlineStr\"><is><r><rPr><b/></rPr><t>Bold</t></r><r><t xml:space=\"preserve\"> plain</t></r></is></c>",
       "<r><rPr><b/></rPr><t>Bold</t></r>"},
      {"data table", "<c r=\"B2\"><f t=\"dataTable\" ref=\"B2\" dt2D=\"0\" dtr=\"0\" r1=\"A1\"/><v>3</v></c>",
       "t=\"dataTable\""},
      {"error constant", "<c r=\"B2\" t=\"e\"><v>#N/A</v></c>", "t=\"e\""},
      // A reader takes a carriage return written as the byte itself for a line feed.
      {"carriage return in its text", "<c r=\"B2\" t=\"inlineStr\"><is><t>a&#13;b</t></is></c>", "<t>a&#13;b</t>"},
      {"carriage return in its formula", "<c r=\"B2\" t=\"str\"><f>\"a&#13;\"&amp;A1</f><v>a&#13;1</v></c>",
       "<f>\"a&#13;\"&amp;A1</f>"},
  };
  enum class Kept { Whole, WithNewFormat, No };
  struct Action {
    const char* name;
    std::function<void(Worksheet&)> apply;
    Kept kept;
  };
  const Action actions[] = {
      {"nothing", [](Worksheet&) {}, Kept::Whole},
      {"what it holds", [](Worksheet& ws) { SetWhatItHolds(ws, false); }, Kept::Whole},
      {"what it holds, as a block", [](Worksheet& ws) { SetWhatItHolds(ws, true); }, Kept::Whole},
      {"the format it has", [](Worksheet& ws) { ws.SetStyleIndex(2, 2, ws.StyleIndex(2, 2)); }, Kept::Whole},
      {"formats cleared (it has none)", [](Worksheet& ws) { ws.ClearCells(RangeRef::Cell(2, 2), false, true, false); },
       Kept::Whole},
      {"a new format", [](Worksheet& ws) { ws.SetStyle(2, 2, Bold()); }, Kept::WithNewFormat},
      {"a new value", [](Worksheet& ws) { ws.SetValue(2, 2, 42.0); }, Kept::No},
      {"contents cleared", [](Worksheet& ws) { ws.ClearCell(2, 2, true, false, false); }, Kept::No},
  };
  TempFolder folder;
  for (const Kind& kind : kinds) {
    for (const Action& action : actions) {
      SCOPED_TRACE(std::string(kind.name) + ", given " + action.name);
      const fs::path file = folder / "cells.xlsx";
      const std::string part = SaveStandInBook(file);
      testing::EditZipPart(file, part, [&](std::string& xml) {
        const std::string stand_in = CellElement(xml, "B2");
        ASSERT_FALSE(stand_in.empty()) << xml;
        xml.replace(xml.find(stand_in), stand_in.size(), kind.element);
      });
      {
        std::unique_ptr<Workbook> wb = LoadWorkbookXlsx(file.string());
        Worksheet& ws = wb->GetWorksheet("Inputs");
        action.apply(ws);
        ws.SetValue(3, 3, "written");  // the command writes into the sheet
        SaveWorkbookXlsx(*wb, file.string());
      }
      const testing::SavedXlsx saved(file);
      const std::string xml = saved.Part(part);
      ASSERT_EQ(saved.CellText("Inputs", "C3"), std::optional<std::string>("written"));
      const std::string b2 = CellElement(xml, "B2");
      switch (action.kept) {
        case Kept::Whole: EXPECT_EQ(b2, kind.element); break;
        case Kept::WithNewFormat: {
          EXPECT_NE(b2.find(kind.form), std::string::npos) << b2;
          EXPECT_NE(b2.find(" s=\""), std::string::npos) << b2;
          std::unique_ptr<Workbook> back = LoadWorkbookXlsx(file.string());
          EXPECT_TRUE(back->GetWorksheet("Inputs").Style(2, 2).font.bold) << b2;
          break;
        }
        case Kept::No: EXPECT_EQ(b2.find(kind.form), std::string::npos) << b2; break;
      }
    }
  }
}

// A file's <c> element with its format index replaced: everything else as it was.
TEST(CellForm, AFormatReplacesOnlyTheStyleIndex) {
  const struct {
    const char* cell;
    std::int32_t xf;
    const char* expected;
  } cases[] = {
      {"<c r=\"A1\" s=\"3\" t=\"e\"><v>#N/A</v></c>", 7, "<c r=\"A1\" s=\"7\" t=\"e\"><v>#N/A</v></c>"},
      {"<c r=\"A1\" t=\"e\"><v>#N/A</v></c>", 7, "<c r=\"A1\" t=\"e\" s=\"7\"><v>#N/A</v></c>"},
      {"<c r=\"A1\" s=\"3\"/>", 12, "<c r=\"A1\" s=\"12\"/>"},
      {"<c r=\"A1\" s=\"3\"><f t=\"array\" ref=\"A1\">B1&gt;2</f></c>", 0, "<c r=\"A1\"><f t=\"array\" ref=\"A1\">B1&gt;2</f></c>"},
      {"<c r=\"A1\" cm=\"1\" s=\"3\"><v>1</v></c>", -1, "<c r=\"A1\" cm=\"1\"><v>1</v></c>"},
      // '>' in a value before the index; the spreadsheet namespace under a prefix
      {"<c r=\"A1\" xmlns:x=\"urn:x\" x:foo=\"a>b\" s=\"3\"/>", 7, "<c r=\"A1\" xmlns:x=\"urn:x\" x:foo=\"a>b\" s=\"7\"/>"},
      {"<m:c xmlns:m=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" r=\"A1\"><m:v>1</m:v></m:c>", 9,
       "<m:c xmlns:m=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" r=\"A1\" s=\"9\"><m:v>1</m:v></m:c>"},
  };
  for (const auto& c : cases) {
    std::string out;
    AppendWithCellFormat(out, c.cell, c.xf);
    EXPECT_EQ(out, c.expected) << c.cell;
  }
}

// ---- A kept cell read with its namespaces ------------------------------------------------------
constexpr const char* kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// The cell `address` of a sheet part as a namespace-aware reader sees it: names as
// "{namespace}local", and the first fault that makes such a reader refuse the part.
struct NamespacedCell {
  std::string fault;  // empty: none
  std::string name;
  std::map<std::string, std::string> attributes;  // declarations left out
  std::vector<std::string> children;
  std::string value;                           // the text of its <v>
  std::map<std::string, std::string> texts;  // the text of each child, by name
};

NamespacedCell ReadNamespaced(const std::string& xml, const std::string& address) {
  NamespacedCell out;
  pugi::xml_document doc;
  if (const pugi::xml_parse_result parsed = doc.load_string(xml.c_str()); !parsed) {
    out.fault = std::string("not well-formed: ") + parsed.description();
    return out;
  }
  std::function<std::string(pugi::xml_node, const std::map<std::string, std::string>&, bool)> walk;
  walk = [&](pugi::xml_node n, const std::map<std::string, std::string>& outer, bool in_cell) -> std::string {
    std::map<std::string, std::string> scope = outer;
    for (pugi::xml_attribute a : n.attributes()) {
      const std::string name = a.name();
      if (name == "xmlns") scope[""] = a.value();
      else if (name.rfind("xmlns:", 0) == 0) scope[name.substr(6)] = a.value();
    }
    auto expand = [&](const std::string& qualified, bool attribute, std::string& fault) {
      const std::size_t colon = qualified.find(':');
      if (colon == std::string::npos) return attribute ? qualified : "{" + scope[""] + "}" + qualified;
      const std::string prefix = qualified.substr(0, colon);
      if (prefix == "xml") return "{xml}" + qualified.substr(colon + 1);
      auto it = scope.find(prefix);
      if (it == scope.end() || it->second.empty()) fault = "the prefix of " + qualified + " is not declared";
      return it == scope.end() ? qualified : "{" + it->second + "}" + qualified.substr(colon + 1);
    };
    std::string fault;
    const std::string name = expand(n.name(), false, fault);
    std::map<std::string, std::string> attributes;
    for (pugi::xml_attribute a : n.attributes()) {
      const std::string qualified = a.name();
      if (qualified == "xmlns" || qualified.rfind("xmlns:", 0) == 0) continue;
      if (!attributes.emplace(expand(qualified, true, fault), a.value()).second) fault = qualified + " is given twice";
    }
    if (!fault.empty()) return fault;
    if (in_cell) {
      out.children.push_back(name);
      out.texts[name] = n.text().get();
      if (name == std::string("{") + kMainNs + "}v") out.value = n.text().get();
    }
    const bool wanted = name == std::string("{") + kMainNs + "}c" && n.attribute("r").value() == address;
    if (wanted) {
      out.name = name;
      out.attributes = attributes;
    }
    for (pugi::xml_node k : n.children())
      if (k.type() == pugi::node_element)
        if (std::string f = walk(k, scope, wanted); !f.empty()) return f;
    return {};
  };
  out.fault = walk(doc.document_element(), {}, false);
  return out;
}

// A cell of the file with what another namespace adds (an attribute, a child), or in the
// spreadsheet namespace written otherwise, keeps it and its namespaces through a save that keeps
// it, gives it a new format alone or writes it anew.
TEST(CellForm, AKeptCellKeepsItsNamespaces) {
  const std::string x = "{urn:example:x}";
  const std::string v = std::string("{") + kMainNs + "}v";
  struct Kind {
    const char* name;
    const char* element;  // B2 as another program wrote it; the sheet's root declares x
    std::map<std::string, std::string> attributes;  // what B2 keeps beside r and s
    std::vector<std::string> children;
    bool main_under_prefix = false;  // every element of the sheet in the spreadsheet namespace as m:
    std::map<std::string, std::string> texts = {};  // the texts of children that a case checks
  };
  const Kind kinds[] = {
      {"a foreign attribute", "<c r=\"B2\" x:foo=\"ab\"><v>7</v></c>", {{x + "foo", "ab"}}, {v}},
      {"'>' in it", "<c r=\"B2\" x:foo=\"a&gt;b\"><v>7</v></c>", {{x + "foo", "a>b"}}, {v}},
      {"'<' in it", "<c r=\"B2\" x:foo=\"a&lt;b\"><v>7</v></c>", {{x + "foo", "a<b"}}, {v}},
      {"'&' in it", "<c r=\"B2\" x:foo=\"a&amp;b\"><v>7</v></c>", {{x + "foo", "a&b"}}, {v}},
      {"quotes in it", "<c r=\"B2\" x:foo='a\"b&apos;c'><v>7</v></c>", {{x + "foo", "a\"b'c"}}, {v}},
      {"a foreign child element", "<c r=\"B2\"><v>7</v><x:mark x:level=\"1\">m</x:mark></c>", {}, {v, x + "mark"}},
      {"a foreign child under a default namespace", "<c r=\"B2\"><v>7</v><mark xmlns=\"urn:example:x\"><v/></mark></c>",
       {}, {v, x + "mark"}},
      {"the spreadsheet namespace under a prefix", "<c r=\"B2\" x:foo=\"a&gt;b\"><v>7</v></c>", {{x + "foo", "a>b"}}, {v},
       true},
      {"the default namespace declared again on the cell",
       "<c xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" r=\"B2\" x:foo=\"ab\"><v>7</v></c>",
       {{x + "foo", "ab"}}, {v}},
      {"carriage returns, line feeds and tabs written as references",
       "<c r=\"B2\" x:foo=\"a&#13;b&#10;c&#9;d\"><v>7</v><x:mark>e&#13;f&#10;g&#9;h</x:mark></c>",
       {{x + "foo", "a\rb\nc\td"}}, {v, x + "mark"}, false, {{x + "mark", "e\rf\ng\th"}}},
  };
  enum class Given { Nothing, Format, Value };
  TempFolder folder;
  for (const Kind& kind : kinds) {
    for (Given given : {Given::Nothing, Given::Format, Given::Value}) {
      SCOPED_TRACE(std::string(kind.name) + ", given " +
                   (given == Given::Nothing ? "nothing" : given == Given::Format ? "a format" : "a value"));
      const fs::path file = folder / "namespaces.xlsx";
      const std::string part = SaveStandInBook(file);
      testing::EditZipPart(file, part, [&](std::string& xml) {
        pugi::xml_document doc, cell;
        ASSERT_TRUE(doc.load_string(xml.c_str()));
        ASSERT_TRUE(cell.load_string(kind.element));
        pugi::xml_node root = doc.document_element();
        pugi::xml_node b2 = root.select_node("//c[@r='B2']").node();
        ASSERT_TRUE(b2) << xml;
        b2.parent().insert_copy_after(cell.document_element(), b2);
        b2.parent().remove_child(b2);
        root.append_attribute("xmlns:x") = "urn:example:x";
        if (kind.main_under_prefix) {
          std::function<void(pugi::xml_node)> prefix = [&](pugi::xml_node n) {
            if (!std::strchr(n.name(), ':') && !n.attribute("xmlns")) n.set_name(("m:" + std::string(n.name())).c_str());
            else if (n.attribute("xmlns")) return;
            for (pugi::xml_node k : n.children())
              if (k.type() == pugi::node_element) prefix(k);
          };
          root.remove_attribute("xmlns");
          root.append_attribute("xmlns:m") = kMainNs;
          prefix(root);
        }
        std::ostringstream text;
        doc.save(text, "", pugi::format_raw);
        // pugixml prints a carriage return in text as the byte itself, which a reader takes for a
        // line feed; the file holds a reference.
        xml.clear();
        for (const char c : text.str()) xml += c == '\r' ? std::string("&#13;") : std::string(1, c);
      });
      {
        std::unique_ptr<Workbook> wb = LoadWorkbookXlsx(file.string());
        Worksheet& ws = wb->GetWorksheet("Inputs");
        ASSERT_EQ(ws.Value(2, 2), CellValue(7.0));
        if (given == Given::Format) ws.SetStyle(2, 2, Bold());
        if (given == Given::Value) ws.SetValue(2, 2, 42.0);
        ws.SetValue(3, 3, "written");  // the command writes into the sheet
        SaveWorkbookXlsx(*wb, file.string());
      }
      const std::string xml = testing::SavedXlsx(file).Part(part);
      const NamespacedCell b2 = ReadNamespaced(xml, "B2");
      EXPECT_EQ(b2.fault, "") << xml;
      EXPECT_EQ(b2.name, std::string("{") + kMainNs + "}c") << xml;
      if (!b2.fault.empty() || b2.name.empty()) continue;
      std::map<std::string, std::string> attributes = b2.attributes;
      EXPECT_EQ(attributes["r"], "B2");
      if (given == Given::Value) {
        EXPECT_EQ(b2.value, "42");
        continue;
      }
      EXPECT_EQ(attributes.count("s"), given == Given::Format ? 1U : 0U) << xml;
      attributes.erase("r");
      attributes.erase("s");
      EXPECT_EQ(attributes, kind.attributes);
      EXPECT_EQ(b2.children, kind.children);
      for (const auto& [child, text] : kind.texts) {
        const auto read = b2.texts.find(child);
        EXPECT_EQ(read == b2.texts.end() ? "(none)" : read->second, text) << xml;
      }
      EXPECT_EQ(b2.value, "7");
      std::unique_ptr<Workbook> back = LoadWorkbookXlsx(file.string());
      EXPECT_EQ(back->GetWorksheet("Inputs").Value(2, 2), CellValue(7.0));
      EXPECT_EQ(back->GetWorksheet("Inputs").Style(2, 2).font.bold, given == Given::Format);
    }
  }
}

// A drop-down's entry written into the cell under it (as a script that edits the package does),
// with the program's own part kept: the linked number follows the entry in the saved file, also
// when nothing else on the sheet changes.
TEST(CellForm, ALinkedNumberTakenFromTheShownEntryIsSaved) {
  TempFolder folder;
  const fs::path file = folder / "choice.xlsx";
  {
    Workbook wb;
    Worksheet& ws = wb.AddWorksheet("Belvanne");
    Shape& avg = ws.AddDropDown("Drop Down 2", ws.ColumnLeft(1), ws.RowTop(12), 140, 12);
    avg.drop_down.items = {"No averaging", "1 hour", "2 hours"};
    avg.drop_down.linked_cell = "A100";
    avg.drop_down.value = 2;
    ws.SetValue(100, 1, 2.0);
    ws.SetFormula(101, 1, "=A100*10", CellValue(20.0));
    SaveWorkbookXlsx(wb, file.string());
  }
  const testing::SavedXlsx before(file);
  ASSERT_TRUE(before.Has("velantis/model.json"));
  ASSERT_EQ(before.CellText("Belvanne", "A12"), std::optional<std::string>("1 hour"));
  testing::ReplaceInZipPart(file, before.SheetPart("Belvanne"), ">1 hour<", ">2 hours<");
  {
    std::unique_ptr<Workbook> wb = LoadWorkbookXlsx(file.string());
    EXPECT_EQ(wb->GetWorksheet("Belvanne").Value(100, 1), CellValue(3.0));
    SaveWorkbookXlsx(*wb, file.string());
  }
  const testing::SavedXlsx saved(file);
  EXPECT_EQ(saved.CellText("Belvanne", "A100"), std::optional<std::string>("3"));
  EXPECT_EQ(saved.CellText("Belvanne", "A12"), std::optional<std::string>("2 hours"));
}

// A fill the model's styles do not hold (a gradient): the cell counts as formatted (an empty one
// too), and on a sheet the command writes into it keeps the file's format until a new one is given.
TEST(CellForm, AGradientFillOfTheFileStaysWithItsCell) {
  TempFolder folder;
  const fs::path file = folder / "gradient.xlsx";
  {
    Workbook wb;
    Worksheet& ws = wb.AddWorksheet("Inputs");
    ws.SetValue(1, 1, 1.0);
    ws.SetValue(2, 2, "stand-in");
    ws.SetValue(3, 3, "stand-in");
    SaveWorkbookXlsx(wb, file.string());
  }
  int gradient_xf = 0;
  testing::EditZipPart(file, "xl/styles.xml", [&](std::string& xml) {
    const std::size_t fills_end = xml.find("</fills>");
    ASSERT_NE(fills_end, std::string::npos) << xml;
    int fills = 0;
    for (std::size_t at = xml.find("<fill>"); at < fills_end; at = xml.find("<fill>", at + 1)) ++fills;
    xml.insert(fills_end, "<fill><gradientFill degree=\"90\"><stop position=\"0\"><color rgb=\"FFFFFFFF\"/></stop>"
                          "<stop position=\"1\"><color rgb=\"FF4F81BD\"/></stop></gradientFill></fill>");
    const std::size_t xfs_end = xml.find("</cellXfs>");
    ASSERT_NE(xfs_end, std::string::npos) << xml;
    const std::size_t xfs = xml.find("<cellXfs");
    for (std::size_t at = xml.find("<xf ", xfs); at < xfs_end; at = xml.find("<xf ", at + 1)) ++gradient_xf;
    xml.insert(xfs_end, "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"" + std::to_string(fills) +
                            "\" borderId=\"0\" xfId=\"0\" applyFill=\"1\"/>");
  });
  const std::string part = testing::SavedXlsx(file).SheetPart("Inputs");
  const std::string filled = "<c r=\"B2\" s=\"" + std::to_string(gradient_xf) + "\"><v>7</v></c>";
  const std::string empty = "<c r=\"C3\" s=\"" + std::to_string(gradient_xf) + "\"/>";
  testing::EditZipPart(file, part, [&](std::string& xml) {
    for (const auto& [address, element] : {std::pair{"B2", filled}, std::pair{"C3", empty}}) {
      const std::string stand_in = CellElement(xml, address);
      ASSERT_FALSE(stand_in.empty()) << xml;
      xml.replace(xml.find(stand_in), stand_in.size(), element);
    }
  });
  {
    std::unique_ptr<Workbook> wb = LoadWorkbookXlsx(file.string());
    Worksheet& ws = wb->GetWorksheet("Inputs");
    EXPECT_TRUE(ws.HasFileFormat(2, 2));
    EXPECT_TRUE(ws.HasFileFormat(3, 3));
    ASSERT_NE(ws.FindCell(3, 3), nullptr);
    EXPECT_FALSE(ws.FindCell(3, 3)->IsBlank());
    ws.SetValue(1, 1, 2.0);  // the command writes into the sheet
    ws.SetValue(2, 2, 8.0);  // and into the cell (its format stays)
    SaveWorkbookXlsx(*wb, file.string());
  }
  {
    const testing::SavedXlsx saved(file);
    const std::string xml = saved.Part(part);
    const std::string b2 = CellElement(xml, "B2"), c3 = CellElement(xml, "C3");
    ASSERT_FALSE(b2.empty()) << xml;
    ASSERT_FALSE(c3.empty()) << xml;
    EXPECT_EQ(saved.CellText("Inputs", "B2"), std::optional<std::string>("8"));
    // The same written format for both, which holds the gradient.
    const std::string s = b2.substr(b2.find(" s=\""), b2.find('"', b2.find(" s=\"") + 4) - b2.find(" s=\"") + 1);
    EXPECT_NE(c3.find(s), std::string::npos) << c3;
    const std::string styles = saved.Part("xl/styles.xml");
    EXPECT_NE(styles.find("<gradientFill"), std::string::npos);
    std::unique_ptr<Workbook> back = LoadWorkbookXlsx(file.string());
    EXPECT_TRUE(back->GetWorksheet("Inputs").HasFileFormat(2, 2)) << b2;
    EXPECT_TRUE(back->GetWorksheet("Inputs").HasFileFormat(3, 3)) << c3;
    // A new format replaces it.
    back->GetWorksheet("Inputs").SetStyle(2, 2, Bold());
    EXPECT_FALSE(back->GetWorksheet("Inputs").HasFileFormat(2, 2));
  }
}

}  // namespace
}  // namespace velantis
