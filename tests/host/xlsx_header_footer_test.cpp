// A sheet's header and footer read from the file into their three parts and written again when the
// sheet is saved: "&&" is a literal ampersand wherever it stands, only an unescaped "&L", "&C" or
// "&R" begins a part, other codes are kept as they are, the limit is counted in characters, and a
// text the program leaves as it was is written back exactly as the file held it.

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <pugixml.hpp>
#include <string>

#include "host/model/header_footer.h"
#include "host/model/workbook.h"
#include "host/xlsx/xlsx_reader.h"
#include "host/xlsx/xlsx_writer.h"
#include "support/temp_folder.h"
#include "support/xlsx_parts.h"
#include "support/zip_part_edit.h"

namespace velantis {

void PrintTo(const HeaderFooterParts& p, std::ostream* os) {
  *os << "{left \"" << p.left << "\", centre \"" << p.center << "\", right \"" << p.right << "\"}";
}

namespace {

namespace fs = std::filesystem;

std::string RepeatText(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The text between the tags, with the XML's escapes.
std::string XmlEscaped(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
  return out;
}

const std::string kStamp = "&\"Arial\" &8 &IVelantis v.4.37-2.10";

struct HeaderCase {
  const char* what;
  const char* element;  // "oddHeader", or "oddFooter", which gets the program's version stamp
  std::string file;     // the text the file holds
  HeaderFooterParts parts;
  bool stamped;         // the footer takes the program's part
  std::string written;  // the text of the saved file
};

TEST(HeaderFooterText, ReadIntoItsPartsAndWrittenAgain) {
  const std::string greek = RepeatText("Ω", 146);
  const std::string ascii253 = std::string(253, 'x');
  const std::string ascii308 = std::string(308, 'y');
  const std::string centre237 = std::string(237, 'c');
  const HeaderCase cases[] = {
      {"&&C is text",
       "oddHeader",
       "&CTerms T&&C&RR&&R report",
       {"", "Terms T&&C", "R&&R report"},
       false,
       "&CTerms T&&C&RR&&R report"},
      {"&&L is text",
       "oddHeader",
       "&CP&&L statement &&G test",
       {"", "P&&L statement &&G test", ""},
       false,
       "&CP&&L statement &&G test"},
      {"&&R is text",
       "oddHeader",
       "&L50&&50 &CTurbine T&&C&R&&R report",
       {"50&&50 ", "Turbine T&&C", "&&R report"},
       false,
       "&L50&&50 &CTurbine T&&C&R&&R report"},
      {"&&&C: a literal ampersand, then the centre", "oddHeader", "&LA&&&CB", {"A&&", "B", ""}, false, "&LA&&&CB"},
      {"&& at the end", "oddHeader", "&RAT&&T &&", {"", "", "AT&&T &&"}, false, "&RAT&&T &&"},
      {"a lone & at the end", "oddHeader", "&LLeft&RRight &", {"Left", "", "Right &"}, false, "&LLeft&RRight &"},
      {"font, size and colour codes",
       "oddHeader",
       "&L&\"Arial,Bold\"&12Site &\"-,Regular\"&10&D&C&\"Times New "
       "Roman,Italic\"&KFF0000Red&R&A &T",
       {"&\"Arial,Bold\"&12Site &\"-,Regular\"&10&D", "&\"Times New Roman,Italic\"&KFF0000Red", "&A &T"},
       false,
       "&L&\"Arial,Bold\"&12Site &\"-,Regular\"&10&D&C&\"Times New "
       "Roman,Italic\"&KFF0000Red&R&A &T"},
      {"&P of &N after a company's name",
       "oddHeader",
       "&LR&&D Ltd. &&Co&C&P of &N&RΆλφα",
       {"R&&D Ltd. &&Co", "&P of &N", "Άλφα"},
       false,
       "&LR&&D Ltd. &&Co&C&P of &N&RΆλφα"},
      {"parts out of order kept as the file has them",
       "oddHeader",
       "&RRight&LLeft",
       {"Left", "", "Right"},
       false,
       "&RRight&LLeft"},
      {"148 Greek characters (294 bytes)", "oddHeader", "&C" + greek, {"", greek, ""}, false, "&C" + greek},
      {"255 ASCII characters", "oddHeader", "&L" + ascii253, {ascii253, "", ""}, false, "&L" + ascii253},
      {"310 ASCII characters, over the limit already",
       "oddHeader",
       "&C" + ascii308,
       {"", ascii308, ""},
       false,
       "&C" + ascii308},
      {"a footer the program's part fits",
       "oddFooter",
       "&LMine&RPage &P of &N",
       {"Mine", "", "Page &P of &N"},
       true,
       "&L" + kStamp + "&RPage &P of &N"},
      {"a footer the program's part would take over the limit",
       "oddFooter",
       "&CT&&C " + centre237,
       {"", "T&&C " + centre237, ""},
       false,
       "&CT&&C " + centre237},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempFolder dir;
    const fs::path file = dir / "book.xlsx";
    {
      Workbook wb;
      wb.AddWorksheet("Input").SetValue(1, 1, "x");
      SaveWorkbookXlsx(wb, file.string());
    }
    const std::string part = testing::SavedXlsx(file).SheetPart("Input");
    testing::EditZipPart(file, part, [&](std::string& xml) {
      const std::size_t at = xml.find("</worksheet>");
      ASSERT_NE(at, std::string::npos);
      xml.insert(at, "<headerFooter><" + std::string(c.element) + ">" + XmlEscaped(c.file) + "</" + c.element +
                         "></headerFooter>");
    });

    auto wb = LoadWorkbookXlsx(file.string());
    Worksheet& ws = wb->GetWorksheet("Input");
    const PageSetup& p = ws.page_setup;
    const bool footer = std::string(c.element) == "oddFooter";
    const HeaderFooterParts read = footer ? HeaderFooterParts{p.left_footer, p.center_footer, p.right_footer}
                                          : HeaderFooterParts{p.left_header, p.center_header, p.right_header};
    EXPECT_EQ(read, c.parts);
    // The text the program writes of the parts reads as the same parts.
    EXPECT_EQ(SplitHeaderFooter(JoinHeaderFooter(read)), c.parts);
    if (footer) {
      EXPECT_EQ(SetProgramsLeftFooter(ws.page_setup, kStamp), c.stamped);
    }

    ws.SetValue(2, 1, "written");
    wb->Save();
    pugi::xml_document saved;
    const std::string xml = testing::SavedXlsx(file).Part(part);
    ASSERT_TRUE(saved.load_buffer(xml.data(), xml.size()));
    const pugi::xml_node hf = saved.document_element().child("headerFooter");
    EXPECT_EQ(std::string(hf.child_value(c.element)), c.written);
    EXPECT_EQ(hf.child(footer ? "oddHeader" : "oddFooter"), pugi::xml_node());
  }
}

}  // namespace
}  // namespace velantis
