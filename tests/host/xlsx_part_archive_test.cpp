// A package is read one way by the reader and by the save that keeps its parts: a part is found by
// its name whatever its letter case, or by a relationship target's escaped form; an entry whose
// name is no part name is no part (never found, never copied) and is named as left out. The text of
// a kept sheet has its numbers mapped as XML reads them, and every other byte as it was.

#include <gtest/gtest.h>
#include <zip.h>

#include <map>
#include <string>
#include <vector>

#include "host/model/host_error.h"
#include "host/xlsx/xlsx_kept_sheet_text.h"
#include "host/xlsx/xlsx_part_archive.h"
#include "support/temp_folder.h"

namespace velantis {
namespace {

// A zip at `file` holding `entries` (name, text) in that order.
void WriteZip(const std::filesystem::path& file, const std::vector<std::pair<std::string, std::string>>& entries) {
  int err = 0;
  // The two flags together make the file when it is missing and drop the entries of one already
  // there, so the archive ends up holding `entries` and nothing else.
  zip_t* z = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  // A fatal assertion returns from this helper alone, not from the test that called it, so a
  // caller has to check for one itself before it uses the file.
  ASSERT_NE(z, nullptr);
  for (const auto& [name, text] : entries) {
    // With a last argument of 0 the library neither copies nor frees the text. The bytes are read
    // when the archive is closed, so the loop binds references into `entries`; a copy made in each
    // round would be gone by then.
    zip_source_t* src = zip_source_buffer(z, text.data(), text.size(), 0);
    // Names are compared exactly here, so two that differ just in letter case become two entries.
    // On success the archive takes over the source.
    ASSERT_GE(zip_file_add(z, name.c_str(), src, 0), 0) << name;
  }
  // The file is written at this point, and errors in reading the sources or writing to disk show
  // up here, not in the calls before.
  ASSERT_EQ(zip_close(z), 0);
}

// Judges names on their own, with no archive open.
TEST(PartArchive, OnlyPartNamesNamePartsAndTheyIgnoreLetterCase) {
  struct Case {
    const char* name;
    bool part;
  };
  // A space or square brackets do not stop a name from being a part's. What does: a step up or a
  // "." segment, a leading slash, an empty segment, a backslash, a segment ending in a dot, a
  // trailing slash, a control character, an empty name. An escaped separator counts too: "%2F" is
  // "/" and "%5c" is "\", and decoding them would change the segments.
  const Case cases[] = {
      {"xl/worksheets/sheet1.xml", true}, {"[Content_Types].xml", true}, {"_rels/.rels", true},
      {"my notes.xml", true},             {"../x", false},               {"xl/../../x", false},
      {"/etc/x", false},                  {"xl\\x.xml", false},          {"xl//x.xml", false},
      {"xl/./x.xml", false},              {"xl/x.", false},              {"xl/", false},
      {"xl/a%2Fb.xml", false},            {"xl/a%5cb.xml", false},       {"xl/a\tb.xml", false},
      {"", false},
  };
  // The check goes on after a failure, so one run shows each name judged wrongly.
  for (const Case& c : cases) EXPECT_EQ(IsPartName(c.name), c.part) << c.name;
}

// Of the nine entries written, three are parts, five are listed as left out, and the folder entry
// "xl/media/" is in neither list.
TEST(PartArchive, FindsAPartByAnySpellingOfItsNameAndLeavesOutWhatIsNoPart) {
  testing::TempFolder dir;
  const auto file = dir / "book.zip";
  // The literal "a\x01" "b.txt" is split because a hex escape takes each hex digit that follows:
  // unsplit, "\x01b" would be the one character 0x1b. The last entry repeats table1.xml in other
  // letters and must stay behind it, as the order decides which of the two is the part.
  ASSERT_NO_FATAL_FAILURE(WriteZip(file, {{"xl/worksheets/sheet19.xml", "sheet"},
                                          {"xl/tables/table1.xml", "table"},
                                          {"xl/my notes.xml", "notes"},
                                          {"xl/media/", ""},
                                          {"../x", "outside"},
                                          {"/etc/x", "root"},
                                          {"xl\\y.xml", "backslash"},
                                          {"custom/a\x01" "b.txt", "control character"},
                                          {"XL/Tables/TABLE1.xml", "same part again"}}));
  const auto archive = PartArchive::Open(file.string());
  ASSERT_TRUE(archive);
  struct Lookup {
    const char* asked;
    const char* found;  // nullptr: none
  };
  // The name found is the spelling stored in the zip, not the one asked for: "xl/My%20Notes.xml"
  // gives "xl/my notes.xml". The names that find nothing include entries the zip does hold under
  // exactly that spelling, and one well-formed name, sheet1.xml, that it does not hold.
  const Lookup lookups[] = {
      {"xl/worksheets/sheet19.xml", "xl/worksheets/sheet19.xml"},
      {"xl/worksheets/Sheet19.xml", "xl/worksheets/sheet19.xml"},
      {"XL/WORKSHEETS/SHEET19.XML", "xl/worksheets/sheet19.xml"},
      {"xl/tables/Table1.xml", "xl/tables/table1.xml"},
      {"xl/my%20notes.xml", "xl/my notes.xml"},
      {"xl/My%20Notes.xml", "xl/my notes.xml"},
      {"../x", nullptr},
      {"/etc/x", nullptr},
      {"xl\\y.xml", nullptr},
      {"xl/media/", nullptr},
      {"xl/worksheets/sheet1.xml", nullptr},
  };
  for (const Lookup& l : lookups) {
    SCOPED_TRACE(l.asked);
    const std::optional<std::string> name = archive->NameOf(l.asked);
    // Has, NameOf and Read have to agree on each spelling; a name one of them finds and another
    // misses would let the reader and the save see different packages.
    EXPECT_EQ(archive->Has(l.asked), l.found != nullptr);
    if (!l.found) {
      EXPECT_FALSE(name);
      // A part that is not there gives an empty result, not an exception, even with room for
      // 1048576 bytes.
      EXPECT_FALSE(archive->Read(l.asked, 1 << 20));
      continue;
    }
    // The fallback turns a missing name into a failed comparison, so the empty optional is not
    // dereferenced.
    EXPECT_EQ(name.value_or(""), l.found);
  }
  // The text tells the two entries of this name apart: "table" is the first one's, while the later
  // one holds "same part again".
  EXPECT_EQ(archive->Read("xl/Tables/Table1.XML", 1 << 20).value_or(""), "table");
  // Parts are listed in the order of the zip and in their stored spelling.
  EXPECT_EQ(archive->PartNames(),
            (std::vector<std::string>{"xl/worksheets/sheet19.xml", "xl/tables/table1.xml", "xl/my notes.xml"}));
  // (the zip library reads a control character of a name as a symbol: the name stored is the one named)
  EXPECT_EQ(archive->LeftOut(),
            (std::vector<std::string>{"../x", "/etc/x", "xl\\y.xml", "custom/a\x01" "b.txt", "XL/Tables/TABLE1.xml"}));
  // The part holds "sheet", 5 bytes, over the limit of 2. That throws, where a missing part gives
  // an empty result, so a caller can tell too large from absent, and no cut text is handed out.
  EXPECT_THROW(archive->Read("xl/worksheets/sheet19.xml", 2), PartArchive::ReadFault);
}

// The maps of the cases below: cell formats +100, differential formats +10, shared strings +1000.
KeptSheetMaps TestMaps(std::optional<bool> tab_selected = std::nullopt) {
  KeptSheetMaps maps;
  // Each kind of number has its own shift, so a wrong result shows which map was used: 43 becomes
  // 143 as a cell format but would be 53 as a differential one.
  maps.cell_format = [](unsigned n) { return n + 100; };
  maps.dxf = [](unsigned n) { return n + 10; };
  maps.shared_string_offset = 1000;
  // Without a value here the sheet views are left as they are.
  maps.tab_selected = tab_selected;
  return maps;
}

// Elements are matched by this namespace, not by their prefix, so the cases declare it as the
// default, under a prefix, and on an inner element.
constexpr const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

TEST(KeptSheetText, NumbersAreMappedAsXmlReadsThemAndEveryOtherByteStays) {
  const std::string ns = std::string("xmlns=\"") + kMain + "\"";
  const std::string x_ns = std::string("xmlns:x=\"") + kMain + "\"";
  struct Case {
    const char* what;
    std::string in;
    std::string out;
  };
  // In the first case the row's style 2 becomes 102, the cell's 43 becomes 143 and string 5
  // becomes 1005. A mapped value is written anew in plain digits, so "&#52;&#51;" (43) comes out
  // as 143 and " 7 " loses its spaces, while t="&#x73;" is read as "s" but keeps its spelling. A v
  // is mapped just where its cell has type s: B1 keeps its 7.
  const Case cases[] = {
      {"plain numbers", "<worksheet " + ns + "><sheetData><row r=\"1\" s=\"2\"><c r=\"A1\" s=\"43\" t=\"s\"><v>5</v></c></row></sheetData></worksheet>",
       "<worksheet " + ns + "><sheetData><row r=\"1\" s=\"102\"><c r=\"A1\" s=\"143\" t=\"s\"><v>1005</v></c></row></sheetData></worksheet>"},
      {"character references", "<worksheet " + ns + "><sheetData><row r=\"1\"><c r=\"A1\" s=\"&#52;&#51;\" t=\"&#x73;\"><v>&#53;</v></c></row></sheetData></worksheet>",
       "<worksheet " + ns + "><sheetData><row r=\"1\"><c r=\"A1\" s=\"143\" t=\"&#x73;\"><v>1005</v></c></row></sheetData></worksheet>"},
      {"the main namespace under a prefix",
       "<x:worksheet " + x_ns + "><x:cols><x:col min='1' max='2' style='7'/></x:cols><x:sheetData><x:row r='1'>"
       "<x:c r='A1' s='3' t='s'><x:v>0</x:v></x:c></x:row></x:sheetData></x:worksheet>",
       "<x:worksheet " + x_ns + "><x:cols><x:col min='1' max='2' style='107'/></x:cols><x:sheetData><x:row r='1'>"
       "<x:c r='A1' s='103' t='s'><x:v>1000</x:v></x:c></x:row></x:sheetData></x:worksheet>"},
      {"another namespace's elements of the same names",
       "<worksheet " + ns + " xmlns:o=\"urn:other\"><o:c s=\"3\" t=\"s\"><o:v>4</o:v></o:c><c xmlns=\"urn:other\" s=\"3\"/>"
       "<conditionalFormatting><cfRule dxfId=\"&#50;\"/><o:cfRule dxfId=\"2\"/></conditionalFormatting></worksheet>",
       "<worksheet " + ns + " xmlns:o=\"urn:other\"><o:c s=\"3\" t=\"s\"><o:v>4</o:v></o:c><c xmlns=\"urn:other\" s=\"3\"/>"
       "<conditionalFormatting><cfRule dxfId=\"12\"/><o:cfRule dxfId=\"2\"/></conditionalFormatting></worksheet>"},
      {"namespaces declared inside, no references",
       "<worksheet " + ns + " xmlns:o=\"urn:other\"><o:c s=\"3\"/><c xmlns=\"urn:other\" s=\"3\"><c s=\"3\"/></c>"
       "<sheetData xmlns:m=\"" + kMain + "\"><m:row r=\"1\"><m:c r=\"A1\" s=\"4\"/></m:row></sheetData></worksheet>",
       "<worksheet " + ns + " xmlns:o=\"urn:other\"><o:c s=\"3\"/><c xmlns=\"urn:other\" s=\"3\"><c s=\"3\"/></c>"
       "<sheetData xmlns:m=\"" + kMain + "\"><m:row r=\"1\"><m:c r=\"A1\" s=\"104\"/></m:row></sheetData></worksheet>"},
      {"comments, CDATA, processing instructions and spacing as they were",
       "<?xml version=\"1.0\"?>\r\n<!-- s=\"1\" --><worksheet " + ns + "  >\n <sheetData ><?pi s=\"1\"?><row  r = \"1\" ><c r=\"B1\"  s = \"1\" >"
       "<is><t><![CDATA[<c s=\"9\">]]></t></is></c></row></sheetData></worksheet>",
       "<?xml version=\"1.0\"?>\r\n<!-- s=\"1\" --><worksheet " + ns + "  >\n <sheetData ><?pi s=\"1\"?><row  r = \"1\" ><c r=\"B1\"  s = \"101\" >"
       "<is><t><![CDATA[<c s=\"9\">]]></t></is></c></row></sheetData></worksheet>"},
      {"a shared string's number with spaces; a number that is none stays",
       "<worksheet " + ns + "><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v> 7 </v></c><c r=\"B1\" s=\"x\"><v>7</v></c></row></sheetData></worksheet>",
       "<worksheet " + ns + "><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>1007</v></c><c r=\"B1\" s=\"x\"><v>7</v></c></row></sheetData></worksheet>"},
  };
  for (const Case& c : cases) {
    // Text that maps must also pass the check made beforehand, which gets no maps; if the two
    // disagreed, a save would be refused for nothing or fail halfway.
    EXPECT_EQ(MapKeptSheetText(c.in, TestMaps()), c.out) << c.what;
    EXPECT_EQ(WhyKeptSheetTextCannotBeMapped(c.in), "") << c.what;  // nothing refused before the save
  }
}

TEST(KeptSheetText, TheSelectedTabFollowsTheSave) {
  const std::string head = std::string("<worksheet xmlns=\"") + kMain + "\"><sheetViews>";
  struct Case {
    const char* view;
    std::optional<bool> selected;
    const char* out;
  };
  // A present attribute has its value changed in place. A missing one is added at the end of the
  // tag for a selected sheet, but not for an unselected one, since absent already means not
  // selected. With no choice given, even "&#49;" keeps its spelling.
  const Case cases[] = {
      {"<sheetView tabSelected=\"1\" workbookViewId=\"0\"/>", false, "<sheetView tabSelected=\"0\" workbookViewId=\"0\"/>"},
      {"<sheetView workbookViewId=\"0\"/>", true, "<sheetView workbookViewId=\"0\" tabSelected=\"1\"/>"},
      {"<sheetView workbookViewId=\"0\"/>", false, "<sheetView workbookViewId=\"0\"/>"},
      {"<sheetView tabSelected=\"&#49;\"/>", std::nullopt, "<sheetView tabSelected=\"&#49;\"/>"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MapKeptSheetText(head + c.view + "</sheetViews></worksheet>", TestMaps(c.selected)),
              head + c.out + "</sheetViews></worksheet>")
        << c.view;
}

// A text the save cannot map is refused, before the save as at it, with what the user can do.
TEST(KeptSheetText, TextItCannotMapIsRefusedNotCopiedWrong) {
  const std::string ns = std::string("xmlns=\"") + kMain + "\"";
  const std::string rewrite = "Have the program that made the file write this sheet again as plain XML, or delete the sheet";
  // The cause and the advice are looked for inside the message, so each holds just the part that
  // tells its case from the others. In the last case a comment splits the number 12 into two
  // pieces of text.
  const struct {
    std::string in;
    std::string cause;
    std::string advice;
  } cases[] = {
      {"<worksheet " + ns + "><sheetData><row r=\"1\"><c s=\"1\"></row></sheetData></worksheet>", "not well-formed", rewrite},
      {"<worksheet " + ns + "><sheetData><row r=\"1\"><c s=\"1\"", "not well-formed", rewrite},  // ends in a tag
      {"<!DOCTYPE worksheet [<!ENTITY f \"43\">]><worksheet " + ns + "><sheetData><row r=\"1\"><c s=\"&f;\"/></row></sheetData></worksheet>",
       "(the value of s on <c> is an entity). ",
       "LibreOffice opens it empty, and a save there keeps it empty): have the program that made the file write the "
       "sheet without the entities of a document type, then run the command again"},
      {"<worksheet " + ns + "><sheetData><row r=\"1\"><c t=\"s\"><v>1<!-- x -->2</v></c></row></sheetData></worksheet>",
       "(a shared string's number is not plain text). ", rewrite},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    // Stays empty when nothing is thrown, so the checks after the try block fail as well.
    std::string refused;
    try {
      MapKeptSheetText(c.in, TestMaps());
      ADD_FAILURE() << "mapped";
    } catch (const HostError& e) {
      refused = e.what();
    }
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // prefix.
    EXPECT_EQ(refused.rfind("its text cannot be mapped (", 0), 0u) << refused;
    EXPECT_NE(refused.find(c.cause), std::string::npos) << refused;
    EXPECT_NE(refused.find(c.advice), std::string::npos) << refused;
    // The check before the save must give the same message, word for word, as the mapping itself.
    EXPECT_EQ(WhyKeptSheetTextCannotBeMapped(c.in), refused);
  }
}

}  // namespace
}  // namespace velantis
