/*
 * Checks how KeepNotesForm gives a sheet's notes back the form they had in the file read, using
 * small XML texts and no workbook. The Notes fixture parses the source and written parts, runs the
 * merge once in its constructor, and reads the result back from text; its lookups then find a note
 * by cell reference or a box by row and column. One test follows the notes whose text is the same
 * in both parts, B2 and D7, which regain author, runs and box. The other follows those changed,
 * new or deleted, which must stay as the writer left them. Cell references count from one and the
 * box coordinates from zero, so B2 is row 1, column 1.
 */
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "host/xlsx/xlsx_keep_notes.h"

namespace velantis {
namespace {

// The notes as the file held them: two authors, rich text, an identifier of a newer version.
const char* kSourceComments = R"(<comments xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" mc:Ignorable="xr" xmlns:xr="http://schemas.microsoft.com/office/spreadsheetml/2014/revision">
<authors><author>Ann Example</author><author>Bo Sample</author></authors><commentList>
<comment ref="B2" authorId="1" shapeId="0" xr:uid="{6A1D0000-0000-0000-0000-000000000001}"><text><r><rPr><b/><sz val="9"/><color rgb="FF000000"/><rFont val="Arial"/></rPr><t>Bo:</t></r><r><rPr><sz val="9"/><rFont val="Arial"/></rPr><t xml:space="preserve"> check the height</t></r></text></comment>
<comment ref="C5" authorId="0"><text><r><rPr><i/></rPr><t>Old text</t></r></text></comment>
<comment ref="D7" authorId="0"><text><t>Plain and kept</t></text></comment>
<comment ref="F9" authorId="0"><text><t>The program deleted this one</t></text></comment>
</commentList></comments>)";

// The same notes as the writer writes them from their plain text, C5 changed, E8 new.
const char* kWrittenComments = R"(<comments xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><authors><author></author></authors><commentList>
<comment ref="B2" authorId="0"><text><r><rPr><sz val="8"/><color indexed="81"/><rFont val="Tahoma"/><family val="2"/></rPr><t>Bo: check the height</t></r></text></comment>
<comment ref="C5" authorId="0"><text><r><rPr><sz val="8"/><color indexed="81"/><rFont val="Tahoma"/><family val="2"/></rPr><t>New text</t></r></text></comment>
<comment ref="D7" authorId="0"><text><r><rPr><sz val="8"/><color indexed="81"/><rFont val="Tahoma"/><family val="2"/></rPr><t>Plain and kept</t></r></text></comment>
<comment ref="E8" authorId="0"><text><r><rPr><sz val="8"/><color indexed="81"/><rFont val="Tahoma"/><family val="2"/></rPr><t>The program's note</t></r></text></comment>
</commentList></comments>)";

// The boxes as the file held them: B2 shown always in green and large, of a shape type of
// another id; its shape numbers are not the writer's.
const char* kSourceVml = R"(<xml xmlns:v="urn:schemas-microsoft-com:vml" xmlns:o="urn:schemas-microsoft-com:office:office" xmlns:x="urn:schemas-microsoft-com:office:excel">
<o:shapelayout v:ext="edit"><o:idmap v:ext="edit" data="3"/></o:shapelayout>
<v:shapetype id="_x0000_t202" coordsize="21600,21600" o:spt="202" path="m,l,21600r21600,l21600,xe"><v:stroke joinstyle="miter"/><v:path gradientshapeok="t" o:connecttype="rect"/></v:shapetype>
<v:shapetype id="note_box" coordsize="21600,21600" o:spt="202" path="m,l,21600r21600,l21600,xe"><v:path gradientshapeok="t" o:connecttype="rect"/></v:shapetype>
<v:shape id="_x0000_s3073" o:spid="_x0000_s3073" type="#note_box" style="position:absolute;margin-left:200pt;margin-top:30pt;width:240pt;height:120pt;z-index:1;visibility:visible" fillcolor="#ccffcc" o:insetmode="auto"><v:fill color2="#ccffcc"/><v:textbox style="mso-direction-alt:auto"><div style="text-align:left"></div></v:textbox><x:ClientData ObjectType="Note"><x:MoveWithCells/><x:Anchor>3, 15, 1, 2, 7, 15, 9, 4</x:Anchor><x:AutoFill>False</x:AutoFill><x:Row>1</x:Row><x:Column>1</x:Column><x:Visible/></x:ClientData></v:shape>
<v:shape id="_x0000_s3074" type="#_x0000_t202" style="position:absolute;margin-left:300pt;margin-top:80pt;width:100pt;height:50pt;z-index:2;visibility:hidden" fillcolor="#ffcccc"><x:ClientData ObjectType="Note"><x:Row>4</x:Row><x:Column>2</x:Column></x:ClientData></v:shape>
<v:shape id="_x0000_s3075" type="#_x0000_t202" style="position:absolute;margin-left:10pt;margin-top:90pt;width:99pt;height:33pt;z-index:3;visibility:hidden" fillcolor="#ffff00"><x:ClientData ObjectType="Note"><x:Row>6</x:Row><x:Column>3</x:Column></x:ClientData></v:shape>
</xml>)";

// The writer's boxes (libxlsxwriter's form).
std::string WrittenShape(int n, int row, int col) {
  // n counts the boxes from one and gives both the shape id and the z-index: n = 1 makes
  // _x0000_s1025. Colour, size and anchor are the same in each box and differ from those in
  // kSourceVml, so a box that took the file's form can be told from one left alone.
  return "<v:shape id=\"_x0000_s" + std::to_string(1024 + n) +
         "\" type=\"#_x0000_t202\" style=\"position:absolute;margin-left:107.25pt;margin-top:7.5pt;width:96pt;height:55.5pt;z-index:" +
         std::to_string(n) +
         ";visibility:hidden\" fillcolor=\"#ffffe1\" o:insetmode=\"auto\"><v:fill color2=\"#ffffe1\"/><v:shadow on=\"t\" "
         "color=\"black\" obscured=\"t\"/><v:path o:connecttype=\"none\"/><v:textbox style=\"mso-direction-alt:auto\"><div "
         "style=\"text-align:left\"></div></v:textbox><x:ClientData ObjectType=\"Note\"><x:MoveWithCells/><x:SizeWithCells/>"
         "<x:Anchor>2, 15, 0, 10, 4, 15, 4, 4</x:Anchor><x:AutoFill>False</x:AutoFill><x:Row>" +
         std::to_string(row) + "</x:Row><x:Column>" + std::to_string(col) + "</x:Column></x:ClientData></v:shape>";
}

std::string WrittenVml() {
  // The four boxes belong to the cells of kWrittenComments in the same order: B2, C5, D7 and E8. A
  // note added to one text needs its box here too.
  return R"(<xml xmlns:v="urn:schemas-microsoft-com:vml" xmlns:o="urn:schemas-microsoft-com:office:office" xmlns:x="urn:schemas-microsoft-com:office:excel"><o:shapelayout v:ext="edit"><o:idmap v:ext="edit" data="1"/></o:shapelayout><v:shapetype id="_x0000_t202" coordsize="21600,21600" o:spt="202" path="m,l,21600r21600,l21600,xe"><v:stroke joinstyle="miter"/><v:path gradientshapeok="t" o:connecttype="rect"/></v:shapetype>)" +
         WrittenShape(1, 1, 1) + WrittenShape(2, 4, 2) + WrittenShape(3, 6, 3) + WrittenShape(4, 7, 4) + "</xml>";
}

// Each test makes its own Notes, so the merge runs on fresh documents every time. The merge alters
// written_comments and written_vml in place, so they no longer show what the writer wrote; a test
// that needs that must parse the constants again.
struct Notes {
  pugi::xml_document source_comments, written_comments, source_vml, written_vml;
  pugi::xml_document comments, vml;  // the written parts as saved and read back
  Notes() {
    // EXPECT is used because the ASSERT macros return from the function, which a constructor does
    // not allow.
    EXPECT_TRUE(source_comments.load_string(kSourceComments));
    EXPECT_TRUE(written_comments.load_string(kWrittenComments));
    EXPECT_TRUE(source_vml.load_string(kSourceVml));
    EXPECT_TRUE(written_vml.load_string(WrittenVml().c_str()));
    KeepNotesForm(source_comments.document_element(), written_comments.document_element(), source_vml.document_element(),
                  written_vml.document_element());
    // Saves a document to text and parses it again, so the tests look at what a reader of the
    // saved part would get, and a result that is not well-formed fails here. The raw format adds
    // no indentation.
    auto reread = [](const pugi::xml_document& from, pugi::xml_document& to) {
      std::ostringstream text;
      from.save(text, "", pugi::format_raw);
      EXPECT_TRUE(to.load_string(text.str().c_str())) << text.str();
    };
    reread(written_comments, comments);
    reread(written_vml, vml);
  }

  // Gives a null node when no comment has this reference. pugixml lets further calls on a null
  // node pass and yield empty values, so a missing note fails a check and does not crash.
  pugi::xml_node Comment(const char* ref) const {
    return comments.document_element().child("commentList").find_child_by_attribute("comment", "ref", ref);
  }
  std::string Author(const char* ref) const {
    // authorId is a position in the authors list, so the loop counts it down to zero. With id 1,
    // the first author lowers it to 0 and the second is returned. "(none)" marks an id past the
    // end and cannot be confused with the writer's author, whose name is empty.
    unsigned id = Comment(ref).attribute("authorId").as_uint();
    for (pugi::xml_node a : comments.document_element().child("authors").children("author"))
      if (id-- == 0) return a.text().get();
    return "(none)";
  }
  // Finds a box by the cell named in its client data, not by its shape id or its position in the
  // part. Row and column count from zero, and a null node means there is no such box.
  pugi::xml_node Box(int row, int col) const {
    for (pugi::xml_node s : vml.document_element().children("v:shape")) {
      pugi::xml_node data = s.child("x:ClientData");
      if (data.child("x:Row").text().as_int() == row && data.child("x:Column").text().as_int() == col) return s;
    }
    return {};
  }
};

// Turns an element into text without indentation, so that two elements can be compared whole. The
// order of attributes counts in the comparison too.
std::string Canonical(pugi::xml_node n) {
  std::ostringstream text;
  n.print(text, "", pugi::format_raw);
  return text.str();
}

TEST(KeepNotesForm, ANoteTheProgramLeftTakesBackItsAuthorTextAndBox) {
  Notes n;
  const pugi::xml_document& src = n.source_comments;
  // B2: the source's runs (bold "Bo:"), its identifier, its author.
  pugi::xml_node b2 = n.Comment("B2");
  ASSERT_TRUE(b2);
  EXPECT_EQ(Canonical(b2.child("text")),
            Canonical(src.document_element().child("commentList").find_child_by_attribute("comment", "ref", "B2").child("text")));
  // Checked by name because the number belongs to each part's own list: in the source, position 0
  // is Ann Example, while the written list starts with an empty author.
  EXPECT_EQ(n.Author("B2"), "Bo Sample");
  pugi::xml_attribute uid = b2.attribute("xr:uid");
  EXPECT_STREQ(uid.value(), "{6A1D0000-0000-0000-0000-000000000001}");
  // Its namespace may be ignored by a reader that does not know it, as the file said.
  pugi::xml_node root = n.comments.document_element();
  // pugixml treats namespace declarations as plain attributes and would read the part without
  // them. They are checked one by one, since a reader that knows namespaces would refuse an
  // undeclared xr prefix.
  EXPECT_STREQ(root.attribute("xmlns:xr").value(), "http://schemas.microsoft.com/office/spreadsheetml/2014/revision");
  EXPECT_STREQ(root.attribute("xmlns:mc").value(), "http://schemas.openxmlformats.org/markup-compatibility/2006");
  EXPECT_STREQ(root.attribute("mc:Ignorable").value(), "xr");
  EXPECT_FALSE(b2.attribute("xmlns:xr")) << "declared once, on the root";
  // D7: plain in the file, so plain again, its author Ann.
  EXPECT_STREQ(n.Comment("D7").child("text").child("t").text().get(), "Plain and kept");
  EXPECT_EQ(n.Author("D7"), "Ann Example");
  // Its box: the file's colour, size, place and "always show", under the writer's shape id.
  pugi::xml_node box = n.Box(1, 1);
  ASSERT_TRUE(box);
  EXPECT_STREQ(box.attribute("fillcolor").value(), "#ccffcc");
  EXPECT_NE(std::string(box.attribute("style").value()).find("width:240pt;height:120pt"), std::string::npos);
  EXPECT_NE(std::string(box.attribute("style").value()).find("visibility:visible"), std::string::npos);
  EXPECT_TRUE(box.child("x:ClientData").child("x:Visible"));
  EXPECT_STREQ(box.child("x:ClientData").child("x:Anchor").text().get(), "3, 15, 1, 2, 7, 15, 9, 4");
  // The file's box had the id _x0000_s3073. Taking that over would bring in a number from outside
  // the writer's series, which starts at 1025.
  EXPECT_STREQ(box.attribute("id").value(), "_x0000_s1025");
  EXPECT_STREQ(box.attribute("o:spid").value(), "") << "the writer gave its box no o:spid";
  // Row 6, column 3 is D7, the writer's third box, hence the id 1024 + 3 = 1027.
  EXPECT_EQ(n.Box(6, 3).attribute("fillcolor").value(), std::string("#ffff00"));
  EXPECT_STREQ(n.Box(6, 3).attribute("id").value(), "_x0000_s1027");
  // The shape type the box draws from is there once; the writer's own once too.
  int note_box = 0, t202 = 0;
  // The kept B2 box refers to #note_box, so that type must come along or the reference would lead
  // nowhere. _x0000_t202 exists in both parts and must not be doubled. Each comparison adds 1 when
  // it is true.
  for (pugi::xml_node t : n.vml.document_element().children("v:shapetype")) {
    note_box += std::string(t.attribute("id").value()) == "note_box";
    t202 += std::string(t.attribute("id").value()) == "_x0000_t202";
  }
  EXPECT_EQ(note_box, 1);
  EXPECT_EQ(t202, 1);
  // Every shape id once.
  std::set<std::string> ids;
  for (pugi::xml_node s : n.vml.document_element().children("v:shape"))
    EXPECT_TRUE(ids.insert(s.attribute("id").value()).second) << s.attribute("id").value();
  // insert reports a repeated id as it happens; the total then confirms the writer's four boxes,
  // none lost and none added.
  EXPECT_EQ(ids.size(), 4u);
}

// Compares against new copies parsed from the constants, because the fixture's written documents
// have been through the merge.
TEST(KeepNotesForm, ANoteTheProgramWroteOrChangedStaysAsWritten) {
  Notes n;
  pugi::xml_document written;
  ASSERT_TRUE(written.load_string(kWrittenComments));
  pugi::xml_document written_vml;
  ASSERT_TRUE(written_vml.load_string(WrittenVml().c_str()));
  auto written_comment = [&](const char* ref) {
    return written.document_element().child("commentList").find_child_by_attribute("comment", "ref", ref);
  };
  for (const char* ref : {"C5", "E8"}) {
    SCOPED_TRACE(ref);
    EXPECT_EQ(Canonical(n.Comment(ref)), Canonical(written_comment(ref)));
    // The number still has to lead to the writer's empty author, even though the merge brought the
    // file's authors into the part.
    EXPECT_EQ(n.Author(ref), "");
  }
  // Row 4, column 2 is C5 and row 7, column 4 is E8. The source has a box of its own for C5, in
  // #ffcccc, which must not replace the written one.
  for (auto [row, col] : {std::pair{4, 2}, std::pair{7, 4}}) {
    pugi::xml_node before;
    // The row alone is enough to find the box, since the four written boxes lie in different rows.
    for (pugi::xml_node s : written_vml.document_element().children("v:shape"))
      if (s.child("x:ClientData").child("x:Row").text().as_int() == row) before = s;
    EXPECT_EQ(Canonical(n.Box(row, col)), Canonical(before)) << row;
  }
  // The note the program deleted does not come back.
  EXPECT_FALSE(n.Comment("F9"));
  // F9 in coordinates that count from zero.
  EXPECT_FALSE(n.Box(8, 5));
  // The notes keep the writer's order.
  std::string order;
  for (pugi::xml_node c : n.comments.document_element().child("commentList").children("comment"))
    order += std::string(c.attribute("ref").value()) + " ";
  // Each reference is followed by a space, the last one included, so the expected text ends with
  // one.
  EXPECT_EQ(order, "B2 C5 D7 E8 ");
}

}  // namespace
}  // namespace velantis
