// Every part of the file a workbook was read from is accounted for in the saved one: kept as it
// is, rewritten by the program, or gone with a sheet the command deleted or made anew. A part of a
// kind no one listed, on a sheet kept whole, on a sheet written into, of the workbook or of no one,
// is kept; one of a deleted sheet goes with it.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <string>

#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "host/xlsx/xlsx_package_names.h"
#include "host/xlsx/xlsx_part_editor.h"
#include "host/xlsx/xlsx_reader.h"
#include "host/xlsx/xlsx_writer.h"
#include "host/xlsx/xlsx_zip_package.h"
#include "support/temp_folder.h"
#include "support/xlsx_parts.h"
#include "support/zip_part_edit.h"

namespace velantis {
namespace {

namespace fs = std::filesystem;

constexpr const char* kGadgetType = "urn:example:relationships/gadget";
constexpr const char* kGadgetContent = "application/vnd.example.gadget+xml";

// Gives `owner` a relationship of a kind this program does not know to a new part `gadget`.
void AddGadget(const fs::path& file, const std::string& owner, const std::string& gadget, const std::string& target) {
  const std::size_t slash = owner.rfind('/');
  const std::string rels = slash == std::string::npos ? "_rels/" + owner + ".rels"
                                                      : owner.substr(0, slash) + "/_rels/" + owner.substr(slash + 1) + ".rels";
  testing::EditZipPart(file, rels, [&](std::string& text) {
    if (text.empty())
      text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
             "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"></Relationships>";
    text.insert(text.rfind("</Relationships>"), std::string("<Relationship Id=\"rIdGadget\" Type=\"") + kGadgetType +
                                                    "\" Target=\"" + target + "\"/>");
  });
  testing::EditZipPart(file, gadget, [&](std::string& text) { text = "<gadget xmlns=\"urn:example\">" + gadget + "</gadget>"; });
  testing::ReplaceInZipPart(file, "[Content_Types].xml", "</Types>",
                            "<Override PartName=\"/" + gadget + "\" ContentType=\"" + kGadgetContent + "\"/></Types>");
}

TEST(PartAccount, EveryPartIsKeptRewrittenOrGoneAndNoneOfAnUnknownKindIsDropped) {
  testing::TempFolder dir;
  const fs::path file = dir / "book.xlsx";
  {
    Workbook wb;
    wb.AddWorksheet("Mine").SetValue(1, 1, "the user's");
    wb.AddWorksheet("Input").SetValue(1, 1, 10.0);
    wb.AddWorksheet("Old").SetValue(1, 1, "goes");
    wb.AddWorksheet("Cased").SetValue(1, 1, "named in capitals");
    SaveWorkbookXlsx(wb, file.string());
  }
  const testing::SavedXlsx first(file);
  AddGadget(file, first.SheetPart("Mine"), "gadgets/mine.xml", "../../gadgets/mine.xml");
  AddGadget(file, first.SheetPart("Input"), "gadgets/input.xml", "/gadgets/input.xml");
  AddGadget(file, first.SheetPart("Old"), "gadgets/old.xml", "../../gadgets/old.xml");
  AddGadget(file, "xl/workbook.xml", "gadgets/book.xml", "../gadgets/book.xml");
  testing::EditZipPart(file, "gadgets/stray.xml",
                       [](std::string& text) { text = "<gadget xmlns=\"urn:example\">gadgets/stray.xml</gadget>"; });
  testing::ReplaceInZipPart(file, "[Content_Types].xml", "</Types>",
                            std::string("<Override PartName=\"/gadgets/stray.xml\" ContentType=\"") + kGadgetContent +
                                "\"/></Types>");

  // Part names ignore letter case: the workbook names the sheet Cased and the sheet its gadget in
  // capitals, the file holds them in small letters.
  const std::string cased = first.SheetPart("Cased");
  AddGadget(file, cased, "gadgets/cased.xml", "../../GADGETS/Cased.XML");
  const std::string cased_target = cased.substr(std::string("xl/").size());
  std::string cased_capitals = cased_target;
  for (char& c : cased_capitals) c = char(std::toupper(static_cast<unsigned char>(c)));
  testing::ReplaceInZipPart(file, "xl/_rels/workbook.xml.rels", "\"" + cased_target + "\"", "\"" + cased_capitals + "\"");
  // Entries whose names are no part names: left out, never written back.
  for (const char* entry : {"../outside.xml", "/etc/outside.xml", "xl\\outside.xml"})
    testing::EditZipPart(file, entry, [](std::string& text) { text = "<outside/>"; });

  auto wb = LoadWorkbookXlsx(file.string());
  wb->GetWorksheet("Input").SetValue(2, 1, 20.0);
  wb->DeleteSheet(*wb->FindSheet("Old"));
  std::map<std::string, PartFate> account;
  SaveWorkbookXlsx(*wb, file.string(), nullptr, SaveTarget::Replace, nullptr, &account);

  const std::map<std::string, PartFate> expected_gadgets = {
      {"gadgets/mine.xml", PartFate::Kept},  {"gadgets/input.xml", PartFate::Kept},
      {"gadgets/book.xml", PartFate::Kept},  {"gadgets/stray.xml", PartFate::Kept},
      {"gadgets/old.xml", PartFate::GoneWithSheet},  {"gadgets/cased.xml", PartFate::Kept},
      {"../outside.xml", PartFate::LeftOut},         {"/etc/outside.xml", PartFate::LeftOut},
      {"xl\\outside.xml", PartFate::LeftOut}};
  for (const auto& [part, fate] : expected_gadgets) {
    ASSERT_TRUE(account.count(part)) << part << " is not accounted for";
    EXPECT_EQ(int(account[part]), int(fate)) << part;
  }
  EXPECT_EQ(int(account[first.SheetPart("Mine")]), int(PartFate::Kept));
  EXPECT_EQ(int(account[first.SheetPart("Input")]), int(PartFate::Rewritten));
  EXPECT_EQ(int(account[first.SheetPart("Old")]), int(PartFate::GoneWithSheet));
  EXPECT_EQ(int(account[cased]), int(PartFate::Kept));
  EXPECT_FALSE(account.count(cased_capitals)) << "a part is accounted for under the file's name only";
  // Every part of the file read is in the account (its relationship parts aside).
  for (const std::string& part : first.PartNames("")) {
    if (part.find("_rels/") == std::string::npos) {
      EXPECT_TRUE(account.count(part)) << part << " is not accounted for";
    }
  }

  // The saved file holds what was kept, each reached as before, with its content type.
  const testing::SavedXlsx saved(file);
  for (const char* part : {"gadgets/mine.xml", "gadgets/input.xml", "gadgets/book.xml", "gadgets/stray.xml"}) {
    EXPECT_EQ(saved.Part(part), std::string("<gadget xmlns=\"urn:example\">") + part + "</gadget>") << part;
    EXPECT_NE(saved.Part("[Content_Types].xml").find(std::string("/") + part + "\" ContentType=\"" + kGadgetContent),
              std::string::npos)
        << part;
  }
  EXPECT_FALSE(saved.Has("gadgets/old.xml"));
  for (const char* entry : {"../outside.xml", "/etc/outside.xml", "xl\\outside.xml"}) EXPECT_FALSE(saved.Has(entry)) << entry;
  // The sheet named in capitals is kept whole, and its gadget is reached under its saved name.
  EXPECT_EQ(saved.CellText("Cased", "A1"), std::optional<std::string>("named in capitals"));
  EXPECT_EQ(saved.Part("gadgets/cased.xml"), "<gadget xmlns=\"urn:example\">gadgets/cased.xml</gadget>");
  std::string cased_saved = saved.SheetPart("Cased");
  const std::string cased_rels = saved.Part(cased_saved.insert(std::string("xl/worksheets/").size(), "_rels/") + ".rels");
  EXPECT_NE(cased_rels.find("Target=\"/gadgets/cased.xml\""), std::string::npos) << cased_rels;
  const std::string input_rels = saved.Part(saved.SheetPart("Input").insert(std::string("xl/worksheets/").size(), "_rels/") + ".rels");
  EXPECT_NE(input_rels.find(kGadgetType), std::string::npos) << input_rels;
  EXPECT_NE(saved.Part("xl/_rels/workbook.xml.rels").find(kGadgetType), std::string::npos);
  EXPECT_EQ(saved.CellText("Input", "A2"), std::optional<std::string>("20"));
  EXPECT_EQ(saved.CellText("Mine", "A1"), std::optional<std::string>("the user's"));
}

// A part kept under another name names what it names from its new place: the relative target from
// any folder to a part resolves to that part again.
TEST(PartNames, ARelativeTargetFromAFolderNamesThePartAgain) {
  const struct {
    const char* folder;
    const char* part;
    const char* target;
  } cases[] = {
      {"xl/worksheets", "xl/comments1.xml", "../comments1.xml"},
      {"xl/worksheets/sub", "xl/comments_mine.xml", "../../comments_mine.xml"},
      {"", "xl/tables/table1.xml", "xl/tables/table1.xml"},
      {"xl/drawings", "xl/drawings/sub/drawing1.xml", "sub/drawing1.xml"},
      {"xl/work", "xl/worksheets/sheet1.xml", "../worksheets/sheet1.xml"},
      {"book/worksheets", "xl/media/my picture.png", "../../xl/media/my%20picture.png"},
      {"xl/charts", "mine.xml", "../../mine.xml"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PartTargetFrom(c.folder, c.part), c.target) << c.folder << " -> " << c.part;
    EXPECT_EQ(ResolvePartTarget(c.folder, c.target), c.part) << c.folder << " -> " << c.target;
  }
}

// The save's account of the written package: a relationship (not external) whose target names no
// part of the package is found, whatever form its target takes.
TEST(PartAccount, ARelationshipThatNamesNoPartOfThePackageIsFound) {
  const struct {
    const char* rels;
    const char* target;
    const char* mode;
    const char* dangling;  // "" when the target names a part
  } cases[] = {
      {"xl/worksheets/_rels/sheet1.xml.rels", "../comments1.xml", "", ""},
      {"xl/worksheets/_rels/sheet1.xml.rels", "/xl/comments1.xml", "", ""},
      {"xl/worksheets/_rels/sheet1.xml.rels", "../my%20notes.xml", "", ""},
      {"xl/worksheets/_rels/sheet1.xml.rels", "https://example.org/a.xml", "External", ""},
      {"xl/worksheets/_rels/sheet1.xml.rels", "../../comments1.xml", "", "comments1.xml"},
      {"xl/worksheets/_rels/sheet1.xml.rels", "comments1.xml", "", "xl/worksheets/comments1.xml"},
      {"_rels/.rels", "xl/comments1.xml", "", ""},
      {"_rels/.rels", "book/workbook.xml", "", "book/workbook.xml"},
  };
  for (const auto& c : cases) {
    ZipPackage package;
    package.Put("xl/worksheets/sheet1.xml", "<worksheet/>");
    package.Put("xl/comments1.xml", "<comments/>");
    package.Put("xl/my notes.xml", "<comments/>");
    package.Put(c.rels, std::string("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                    "<Relationship Id=\"rId1\" Type=\"urn:example:kind\" Target=\"") +
                            c.target + "\"" + (*c.mode ? std::string(" TargetMode=\"") + c.mode + "\"" : "") +
                            "/></Relationships>");
    PartEditor editor(package);
    EXPECT_EQ(editor.DanglingTarget(), *c.dangling ? std::string(c.rels) + " to " + c.dangling : "") << c.target;
  }
}

}  // namespace
}  // namespace velantis
