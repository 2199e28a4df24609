// The headers and footers a user gave Input, PowerCurve and Belvanne in another spreadsheet
// program, through `run` and `correlate`: every part comes back as the user wrote it (literal
// ampersands before L, C and R, codes, Greek text, texts longer than the file format's limit, a
// first-page header); where the program's version footer would take a footer over the limit, the
// footer stays the user's and the command says so.

#include <gtest/gtest.h>

#include <filesystem>
#include <pugixml.hpp>
#include <sstream>
#include <string>

#include "e2e/e2e_sandbox.h"
#include "host/xlsx/xlsx_sheet_order.h"
#include "support/xlsx_parts.h"
#include "support/zip_part_edit.h"

namespace velantis::e2e {
namespace {

namespace fs = std::filesystem;

std::string RepeatText(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

struct UsersText {
  const char* sheet;
  const char* element;
  std::string text;
};

const std::string kLongCentre = "&CT&&C " + std::string(237, 'c');

const UsersText kTexts[] = {
    {"Input", "oddHeader", "&LR&&D Ltd. &&Co&C&P of &N&RΣταθμός Άλφα"},
    {"Input", "oddFooter", "&C" + std::string(308, 'y')},
    {"PowerCurve", "oddHeader", "&C&\"Arial,Bold\"&12" + RepeatText("Ω", 146)},
    {"PowerCurve", "oddFooter", "&L50&&50 &CTurbine T&&C&R&&R report &"},
    {"Belvanne", "oddHeader", "&CP&&L statement &&G test"},
    {"Belvanne", "oddFooter", kLongCentre},
    {"Belvanne", "firstHeader", "&LA&&&CFirst &&R page &P"},
};

// The sheet part with the user's headers and footers in its headerFooter element.
void GiveUsersTexts(const fs::path& book, const std::string& sheet) {
  const std::string part = testing::SavedXlsx(book).SheetPart(sheet);
  ASSERT_FALSE(part.empty()) << sheet;
  testing::EditZipPart(book, part, [&](std::string& xml) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_buffer(xml.data(), xml.size()));
    pugi::xml_node root = doc.document_element();
    pugi::xml_node hf = root.child("headerFooter");
    if (hf) root.remove_child(hf);
    pugi::xml_node before;
    for (pugi::xml_node c : root.children())
      if (!before && WorksheetChildRank(c.name()) > WorksheetChildRank("headerFooter")) before = c;
    hf = before ? root.insert_child_before("headerFooter", before) : root.append_child("headerFooter");
    for (const char* element : {"oddHeader", "oddFooter", "evenHeader", "evenFooter", "firstHeader", "firstFooter"})
      for (const UsersText& t : kTexts)
        if (sheet == t.sheet && std::string(element) == t.element) {
          if (std::string(element).rfind("first", 0) == 0) hf.append_attribute("differentFirst") = "1";
          hf.append_child(element).text().set(t.text.c_str());
        }
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw);
    xml = out.str();
  });
}

void ExpectUsersTexts(const fs::path& book) {
  const testing::SavedXlsx saved(book);
  for (const UsersText& t : kTexts) {
    SCOPED_TRACE(std::string(t.sheet) + " " + t.element);
    pugi::xml_document doc;
    const std::string xml = saved.Part(saved.SheetPart(t.sheet));
    ASSERT_TRUE(doc.load_buffer(xml.data(), xml.size()));
    EXPECT_EQ(std::string(doc.document_element().child("headerFooter").child_value(t.element)), t.text);
  }
}

TEST(UsersHeaders, RunAndCorrelateKeepEveryPartTheUserGave) {
  Sandbox sandbox;
  ASSERT_EQ(sandbox.Velantis({"new", "book.xlsx", "--sample"}).exit_code, 0);
  const fs::path book = sandbox / "book.xlsx";
  for (const char* sheet : {"Input", "PowerCurve", "Belvanne"}) ASSERT_NO_FATAL_FAILURE(GiveUsersTexts(book, sheet));

  const CommandResult run = sandbox.Velantis({"run", "book.xlsx", "--batch"});
  ASSERT_EQ(run.exit_code, 0) << run.Describe();
  ExpectUsersTexts(book);
  EXPECT_NE(run.err.find("The page footer of the sheet \"Belvanne\" was kept "
                         "as it was, without the program's name "
                         "and version"),
            std::string::npos)
      << run.Describe();
  // A sheet whose footer has room takes the program's version stamp as before.
  {
    const testing::SavedXlsx saved(book);
    pugi::xml_document doc;
    const std::string xml = saved.Part(saved.SheetPart("Results"));
    ASSERT_TRUE(doc.load_buffer(xml.data(), xml.size()));
    EXPECT_EQ(std::string(doc.document_element().child("headerFooter").child_value("oddFooter"))
                  .rfind("&L&\"Arial\" &8 &IVelantis v.", 0),
              0u);
  }

  const CommandResult correlate = sandbox.Velantis({"--yes", "correlate", "book.xlsx"});
  ASSERT_EQ(correlate.exit_code, 0) << correlate.Describe();
  ExpectUsersTexts(book);

  // A footer over the limit that an earlier version stamped keeps that stamp, and the note says so.
  const std::string earlier = "&L&\"Arial\" &8 &IVelantis v.0.9-1.00&C" + std::string(230, 'c');
  const std::string belvanne = testing::SavedXlsx(book).SheetPart("Belvanne");
  testing::EditZipPart(book, belvanne, [&](std::string& xml) {
    const std::size_t from = xml.find("<oddFooter>"), to = xml.find("</oddFooter>");
    ASSERT_TRUE(from != std::string::npos && to != std::string::npos) << xml;
    xml.replace(from, to - from, "<oddFooter>" + earlier);
  });
  const CommandResult again = sandbox.Velantis({"run", "book.xlsx", "--batch"});
  ASSERT_EQ(again.exit_code, 0) << again.Describe();
  EXPECT_NE(again.err.find("The page footer of the sheet \"Belvanne\" was kept as it was, with the program's name and "
                           "version that an earlier save gave it (\"Velantis v.0.9-1.00\"), not this version's"),
            std::string::npos)
      << again.Describe();
  EXPECT_EQ(again.err.find("without the program's name"), std::string::npos) << again.Describe();
  pugi::xml_document doc;
  const testing::SavedXlsx saved(book);
  const std::string xml = saved.Part(saved.SheetPart("Belvanne"));
  ASSERT_TRUE(doc.load_buffer(xml.data(), xml.size()));
  EXPECT_EQ(std::string(doc.document_element().child("headerFooter").child_value("oddFooter")), earlier);
}

}  // namespace
}  // namespace velantis::e2e
