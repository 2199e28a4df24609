// A sheet's drawing and notes written by the program, given back what the file held of the
// user's (xlsx_keep_drawing, xlsx_keep_notes), opened by LibreOffice: the package is the writer's
// own, the kept objects and note forms go in as the save would put them.

#include <cairo.h>
#include <gtest/gtest.h>

#include "support/png_pixels.h"

#include <pugixml.hpp>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "host/xlsx/xlsx_keep_drawing.h"
#include "host/xlsx/xlsx_keep_notes.h"
#include "host/xlsx/xlsx_part_editor.h"
#include "host/xlsx/xlsx_writer.h"
#include "host/xlsx/xlsx_zip_package.h"
#include "support/fixed_fonts.h"
#include "support/temp_folder.h"

namespace velantis {
namespace {

namespace fs = std::filesystem;

std::string CairoPngBytes(int width, int height) {
  return testing::BlankPng(width, height);
}

// A picture of another format than PNG: a GIF of one pixel.
const std::string kGif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04\x01\x00\x00\x00\x00,"
                       "\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
                       43);

// What the file held: the program's picture with the user's link and alternative text, and the
// user's rectangle, text box, GIF picture (cropped, linked), group with a connector and a shape
// of a newer version's alternate content.
const char* kFileKeptDrawing = R"(<xdr:wsDr xmlns:xdr="http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing" xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" xmlns:a14="http://schemas.microsoft.com/office/drawing/2010/main">
<xdr:twoCellAnchor editAs="oneCell"><xdr:from><xdr:col>1</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>5</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:to><xdr:col>3</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>9</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:to>
<xdr:pic><xdr:nvPicPr><xdr:cNvPr id="2" name="WindRose.png" descr="Wind rose of mast 1"><a:hlinkClick r:id="rId20"/></xdr:cNvPr><xdr:cNvPicPr/></xdr:nvPicPr><xdr:blipFill><a:blip r:embed="rId21"/><a:srcRect l="10000"/><a:stretch><a:fillRect/></a:stretch></xdr:blipFill><xdr:spPr><a:prstGeom prst="rect"><a:avLst/></a:prstGeom></xdr:spPr></xdr:pic><xdr:clientData/></xdr:twoCellAnchor>
<xdr:twoCellAnchor><xdr:from><xdr:col>5</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>1</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:to><xdr:col>7</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>4</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:to>
<xdr:sp macro="" textlink=""><xdr:nvSpPr><xdr:cNvPr id="3" name="Rectangle 1"/><xdr:cNvSpPr/></xdr:nvSpPr><xdr:spPr><a:xfrm><a:off x="3048000" y="190500"/><a:ext cx="1219200" cy="571500"/></a:xfrm><a:prstGeom prst="rect"><a:avLst/></a:prstGeom><a:solidFill><a:srgbClr val="4472C4"/></a:solidFill></xdr:spPr></xdr:sp><xdr:clientData/></xdr:twoCellAnchor>
<xdr:oneCellAnchor><xdr:from><xdr:col>5</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>6</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:ext cx="1800000" cy="400000"/>
<xdr:sp macro="" textlink=""><xdr:nvSpPr><xdr:cNvPr id="4" name="TextBox 2"/><xdr:cNvSpPr txBox="1"/></xdr:nvSpPr><xdr:spPr><a:xfrm><a:off x="3048000" y="1143000"/><a:ext cx="1800000" cy="400000"/></a:xfrm><a:prstGeom prst="rect"><a:avLst/></a:prstGeom></xdr:spPr><xdr:txBody><a:bodyPr wrap="square"/><a:lstStyle/><a:p><a:r><a:rPr lang="en-GB" b="1"/><a:t>Mast 2 moved in May</a:t></a:r></a:p></xdr:txBody></xdr:sp><xdr:clientData/></xdr:oneCellAnchor>
<xdr:twoCellAnchor editAs="absolute"><xdr:from><xdr:col>8</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>1</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:to><xdr:col>10</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>5</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:to>
<xdr:pic><xdr:nvPicPr><xdr:cNvPr id="5" name="Picture 3" descr="The mast from the south"><a:hlinkClick r:id="rId24"/></xdr:cNvPr><xdr:cNvPicPr><a:picLocks noChangeAspect="1"/></xdr:cNvPicPr></xdr:nvPicPr><xdr:blipFill><a:blip r:embed="rId25"/><a:srcRect l="5000" r="7000"/><a:stretch><a:fillRect/></a:stretch></xdr:blipFill><xdr:spPr><a:xfrm><a:off x="4876800" y="190500"/><a:ext cx="1219200" cy="762000"/></a:xfrm><a:prstGeom prst="rect"><a:avLst/></a:prstGeom></xdr:spPr></xdr:pic><xdr:clientData/></xdr:twoCellAnchor>
<xdr:twoCellAnchor><xdr:from><xdr:col>8</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>8</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:to><xdr:col>11</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>12</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:to>
<xdr:grpSp><xdr:nvGrpSpPr><xdr:cNvPr id="6" name="Group 8"/><xdr:cNvGrpSpPr/></xdr:nvGrpSpPr><xdr:grpSpPr><a:xfrm><a:off x="4876800" y="1524000"/><a:ext cx="1828800" cy="762000"/><a:chOff x="4876800" y="1524000"/><a:chExt cx="1828800" cy="762000"/></a:xfrm></xdr:grpSpPr>
<xdr:sp macro="" textlink=""><xdr:nvSpPr><xdr:cNvPr id="7" name="Oval 9"/><xdr:cNvSpPr/></xdr:nvSpPr><xdr:spPr><a:xfrm><a:off x="4876800" y="1524000"/><a:ext cx="457200" cy="457200"/></a:xfrm><a:prstGeom prst="ellipse"><a:avLst/></a:prstGeom></xdr:spPr></xdr:sp>
<xdr:sp macro="" textlink=""><xdr:nvSpPr><xdr:cNvPr id="8" name="Oval 10"/><xdr:cNvSpPr/></xdr:nvSpPr><xdr:spPr><a:xfrm><a:off x="6248400" y="1828800"/><a:ext cx="457200" cy="457200"/></a:xfrm><a:prstGeom prst="ellipse"><a:avLst/></a:prstGeom></xdr:spPr></xdr:sp>
<xdr:cxnSp macro=""><xdr:nvCxnSpPr><xdr:cNvPr id="9" name="Straight Connector 11"/><xdr:cNvCxnSpPr><a:stCxn id="7" idx="6"/><a:endCxn id="8" idx="2"/></xdr:cNvCxnSpPr></xdr:nvCxnSpPr><xdr:spPr><a:xfrm><a:off x="5334000" y="1752600"/><a:ext cx="914400" cy="304800"/></a:xfrm><a:prstGeom prst="line"><a:avLst/></a:prstGeom></xdr:spPr></xdr:cxnSp></xdr:grpSp><xdr:clientData/></xdr:twoCellAnchor>
<mc:AlternateContent><mc:Choice Requires="a14"><xdr:twoCellAnchor><xdr:from><xdr:col>1</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>12</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:to><xdr:col>3</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>15</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:to>
<xdr:sp macro="" textlink=""><xdr:nvSpPr><xdr:cNvPr id="10" name="Cloud 12"/><xdr:cNvSpPr/></xdr:nvSpPr><xdr:spPr><a:xfrm><a:off x="609600" y="2286000"/><a:ext cx="1219200" cy="571500"/></a:xfrm><a:prstGeom prst="cloud"><a:avLst/></a:prstGeom><a:extLst><a:ext uri="{909E8E84-426E-40DD-AFC4-6F175D3DCCD1}"><a14:hiddenFill><a:noFill/></a14:hiddenFill></a:ext></a:extLst></xdr:spPr></xdr:sp><xdr:clientData/></xdr:twoCellAnchor></mc:Choice>
<mc:Fallback><xdr:twoCellAnchor><xdr:from><xdr:col>1</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>12</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:to><xdr:col>3</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>15</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:to>
<xdr:sp macro="" textlink=""><xdr:nvSpPr><xdr:cNvPr id="10" name="Cloud 12"/><xdr:cNvSpPr/></xdr:nvSpPr><xdr:spPr><a:xfrm><a:off x="609600" y="2286000"/><a:ext cx="1219200" cy="571500"/></a:xfrm><a:prstGeom prst="cloud"><a:avLst/></a:prstGeom></xdr:spPr></xdr:sp><xdr:clientData/></xdr:twoCellAnchor></mc:Fallback></mc:AlternateContent>
</xdr:wsDr>)";

// authorId counts from zero into the authors list, so B2 (authorId 1) belongs to Bo Sample and D4
// (authorId 0) to Ann Example. The two runs of B2 join to "Bo: check the height", the same text
// the test gives the program's note, while D4's "Old text" differs from the program's "New text".
// Changing either string changes which note gets its form back.
const char* kFileKeptComments = R"(<comments xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><authors><author>Ann Example</author><author>Bo Sample</author></authors><commentList>
<comment ref="B2" authorId="1"><text><r><rPr><b/><sz val="9"/><rFont val="Arial"/></rPr><t>Bo:</t></r><r><rPr><sz val="9"/><rFont val="Arial"/></rPr><t xml:space="preserve"> check the height</t></r></text></comment>
<comment ref="D4" authorId="0"><text><t>Old text</t></text></comment></commentList></comments>)";

// x:Row and x:Column count from zero, so 1 and 1 mean B2, 3 and 3 mean D4. Both boxes are marked
// as shown, by x:Visible and by visibility:visible, so a D4 that is not shown in the result means
// the file's box was not put on the changed note.
const char* kFileKeptVml = R"(<xml xmlns:v="urn:schemas-microsoft-com:vml" xmlns:o="urn:schemas-microsoft-com:office:office" xmlns:x="urn:schemas-microsoft-com:office:excel">
<o:shapelayout v:ext="edit"><o:idmap v:ext="edit" data="1"/></o:shapelayout>
<v:shapetype id="_x0000_t202" coordsize="21600,21600" o:spt="202" path="m,l,21600r21600,l21600,xe"><v:stroke joinstyle="miter"/><v:path gradientshapeok="t" o:connecttype="rect"/></v:shapetype>
<v:shape id="_x0000_s1025" type="#_x0000_t202" style="position:absolute;margin-left:150pt;margin-top:10pt;width:240pt;height:120pt;z-index:1;visibility:visible" fillcolor="#ccffcc" o:insetmode="auto"><v:fill color2="#ccffcc"/><v:textbox style="mso-direction-alt:auto"><div style="text-align:left"></div></v:textbox><x:ClientData ObjectType="Note"><x:MoveWithCells/><x:SizeWithCells/><x:Anchor>3, 15, 0, 10, 7, 15, 8, 4</x:Anchor><x:AutoFill>False</x:AutoFill><x:Row>1</x:Row><x:Column>1</x:Column><x:Visible/></x:ClientData></v:shape>
<v:shape id="_x0000_s1026" type="#_x0000_t202" style="position:absolute;margin-left:300pt;margin-top:80pt;width:100pt;height:50pt;z-index:2;visibility:visible" fillcolor="#ffcccc"><x:ClientData ObjectType="Note"><x:Row>3</x:Row><x:Column>3</x:Column><x:Visible/></x:ClientData></v:shape>
</xml>)";

// An absent attribute gives an empty string, since pugixml's null attribute has an empty value.
// Callers can therefore compare the result without asking first whether the attribute is there.
std::string Attribute(pugi::xml_node n, const char* name) { return n.attribute(name).value(); }

// Runs in three stages: the writer saves a workbook, the two Keep functions merge the source parts
// above into that package, and LibreOffice converts the result to one XML file that is searched
// with XPath. What is checked is thus what LibreOffice understood, not the XML that was put in.
TEST(KeepFormsInLibreOffice, LibreOfficeShowsTheKeptShapesAndNotes) {
  // A machine without LibreOffice at this path skips the test instead of failing it, so a green
  // run there says nothing about the kept forms.
  if (!fs::exists("/usr/bin/soffice")) GTEST_SKIP() << "LibreOffice is not installed";
  testing::TempFolder dir;
  // The program's sheet: its picture and its notes, B2 as the file had it, D4 changed.
  Workbook wb;
  // The one sheet of the workbook, hence xl/worksheets/sheet1.xml below.
  Worksheet& ws = wb.AddWorksheet("Input");
  // The picture has the same name as the first anchor of kFileKeptDrawing. The later check wants
  // that name exactly once, so the file's anchor must not come in as a second picture beside this
  // one.
  ws.AddPictureData("WindRose.png", CairoPngBytes(40, 30), 50, 80);
  // Rows and columns count from one here, from zero in the VML: (2, 2) is B2, which the VML gives
  // as row 1, column 1.
  ws.SetNote(2, 2, "Bo: check the height");
  ws.SetNote(4, 4, "New text");
  const fs::path file = dir / "book.xlsx";
  SaveWorkbookXlsx(wb, file.string());

  // The saved file is read back as a package, so the merge starts from the parts the writer really
  // made. The edits go through the part editor, and the package is written again under another
  // name.
  ZipPackage package = ZipPackage::Read(file.string());
  PartEditor parts(package);
  const std::string sheet = "xl/worksheets/sheet1.xml";
  const std::string drawing = parts.DrawingOf(sheet);
  // The sheet has a picture, so the writer must have made a drawing part. Stopping here keeps the
  // steps below from loading a part with an empty name.
  ASSERT_FALSE(drawing.empty());
  // Each entry's second value is the name of the related part. The size checks must come before
  // the uses of begin() below, which would be invalid on an empty result.
  const auto comments = parts.Relations(sheet, "/comments");
  const auto vml = parts.Relations(sheet, "/vmlDrawing");
  ASSERT_EQ(comments.size(), 1u);
  ASSERT_EQ(vml.size(), 1u);

  // The callback the save gives: the source's relationships (two links, a picture) added to the
  // written drawing, the picture's part copied.
  struct SourceRel {
    const char* type;
    const char* target;
  };
  // Keyed by the relationship ids used in kFileKeptDrawing. rId21, the image of the program's own
  // picture as the file held it, has no entry, so asking for it yields an empty id.
  const std::map<std::string, SourceRel> source_rels = {
      {"rId20", {"hyperlink", "https://example.com/rose"}},
      {"rId24", {"hyperlink", "https://example.com/photos"}},
      {"rId25", {"image", "../media/user_photo.gif"}},
  };
  // Captured by reference, so the count goes on from call to call and no two carried relationships
  // share an id.
  int made = 0;
  // Takes a relationship id of the source drawing and returns the id that stands for it in the
  // written drawing. If rId20 is asked for first, a relationship rIdKept1 with the same link is
  // added and "rIdKept1" comes back for the kept XML to use.
  auto carry = [&](const std::string& id) -> std::string {
    auto it = source_rels.find(id);
    // An unknown id gives an empty string and leaves the package untouched, because this test
    // stands before the first change.
    if (it == source_rels.end()) return {};
    const std::string rels = RelsPartOf(drawing);
    pugi::xml_node root = parts.Load(rels).document_element();
    parts.MarkChanged(rels);
    // The word in the prefix keeps the new ids apart from ids of the plain form rId1.
    const std::string new_id = "rIdKept" + std::to_string(++made);
    pugi::xml_node r = root.append_child("Relationship");
    r.append_attribute("Id") = new_id.c_str();
    // The table holds just the last word of the type, such as "hyperlink", and the common start is
    // put before it. pugixml copies the text, so the temporary string may end with the statement.
    r.append_attribute("Type") = (std::string("http://schemas.openxmlformats.org/officeDocument/2006/relationships/") +
                                  it->second.type)
                                     .c_str();
    r.append_attribute("Target") = it->second.target;
    if (std::strcmp(it->second.type, "hyperlink") == 0) {
      // A link leads out of the package. Without this mode its target would be taken for the name
      // of a part inside it. The image has no such mode, and its target ../media/user_photo.gif,
      // taken from a drawing in xl/drawings, is the part stored below.
      r.append_attribute("TargetMode") = "External";
    } else {
      package.Put("xl/media/user_photo.gif", kGif);
      // A part in the package needs a content type, given here for the file extension. The
      // program's own picture is a PNG, so gif has to be declared together with the new part.
      pugi::xml_node types = parts.Load("[Content_Types].xml").document_element();
      parts.MarkChanged("[Content_Types].xml");
      pugi::xml_node d = types.prepend_child("Default");
      d.append_attribute("Extension") = "gif";
      d.append_attribute("ContentType") = "image/gif";
    }
    return new_id;
  };
  pugi::xml_document source_drawing, source_comments, source_vml;
  ASSERT_TRUE(source_drawing.load_string(kFileKeptDrawing));
  ASSERT_TRUE(source_comments.load_string(kFileKeptComments));
  ASSERT_TRUE(source_vml.load_string(kFileKeptVml));
  // The callback changes the drawing's relationships and the content types while the anchors are
  // merged, and marks those parts itself. The drawing is changed through its root element, so it
  // is marked here.
  KeepUsersAnchors(source_drawing.document_element(), parts.Load(drawing).document_element(), carry);
  parts.MarkChanged(drawing);
  // Comments and VML are merged in one call because a note is spread over both: text and author in
  // the comments part, box and visibility in the VML. Each source root stands before the written
  // root it is merged into.
  KeepNotesForm(source_comments.document_element(), parts.Load(comments.begin()->second).document_element(),
                source_vml.document_element(), parts.Load(vml.begin()->second).document_element());
  parts.MarkChanged(comments.begin()->second);
  parts.MarkChanged(vml.begin()->second);
  // Must come after the last MarkChanged and before package.Write, so that the edited XML is in
  // the package when the file is made.
  parts.Save();
  const fs::path kept = dir / "kept.xlsx";
  package.Write(kept.string(), 1);

  // LibreOffice opens it and writes it as a flat document, whose drawing objects and notes are
  // read here.
  const fs::path out = dir / "out";
  fs::create_directories(out);
  // The profile lies in the temporary folder, so the run neither uses nor disturbs the profile of
  // a LibreOffice already open for the same user. timeout ends a hanging conversion after 900
  // seconds with a status other than zero, which fails the check below. The format fods is a
  // single XML file that pugixml can load without unzipping.
  const std::string cmd = "cd '" + dir.path().string() + "' && " + testing::FixedFontsShellPrefix(dir.path()) +
                          "timeout 900 /usr/bin/soffice -env:UserInstallation=file://" + (dir / "lo-profile").string() +
                          " --headless --norestore --convert-to fods --outdir '" + out.string() + "' '" + kept.string() +
                          "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  pugi::xml_document flat;
  // A zero exit status alone does not show that a file came out, so loading it is the real test.
  // The name follows the input: kept.xlsx becomes kept.fods.
  ASSERT_TRUE(flat.load_file((out / "kept.fods").c_str())) << "LibreOffice wrote nothing";

  // The multiset counts how often a name occurs, which shows doubled objects. The map keeps one
  // node for each name, the last one met.
  std::multiset<std::string> names;
  std::map<std::string, pugi::xml_node> objects;
  // pugixml knows no namespaces, so draw:name is matched as written, prefix included.
  for (pugi::xpath_node x : flat.select_nodes("//*[@draw:name]")) {
    names.insert(Attribute(x.node(), "draw:name"));
    objects[Attribute(x.node(), "draw:name")] = x.node();
  }
  // A count of 0 means a lost object, 2 a doubled one. Cloud 12 stands in both the Choice and the
  // Fallback of the alternate content, so one hit also shows that just one branch was drawn.
  for (const char* name : {"WindRose.png", "Rectangle 1", "TextBox 2", "Picture 3", "Group 8", "Oval 9", "Oval 10",
                           "Straight Connector 11", "Cloud 12"})
    EXPECT_EQ(names.count(name), 1u) << name;
  // The text box's text, the group's members, the GIF picture itself.
  EXPECT_TRUE(objects["TextBox 2"].find_node([](pugi::xml_node n) {
    // The text sits some levels below the shape, so the whole subtree is searched. The comparison
    // is with one text node, so the sentence must come through in one piece.
    return n.type() == pugi::node_pcdata && std::strcmp(n.value(), "Mast 2 moved in May") == 0;
  })) << "the text box lost its text";
  // A draw:g parent means the oval is still a member of a group and was not taken apart into a
  // loose shape.
  EXPECT_STREQ(objects["Oval 9"].parent().name(), "draw:g");
  const pugi::xml_node gif = objects["Picture 3"].child("draw:image");
  ASSERT_TRUE(gif) << "the picture lost its image";
  // The image may be held in the file as binary data or be named by a link; either will do.
  EXPECT_TRUE(gif.child("office:binary-data") || *gif.attribute("xlink:href").value());
  EXPECT_STREQ(objects["Picture 3"].child("svg:desc").child_value(), "The mast from the south");

  // The notes: B2 shown always, in the file's colour and size, its first word bold; D4 as the
  // program wrote it. (This LibreOffice does not take a note's author from the file; the comments
  // part's authors are checked in xlsx_keep_notes_test.)
  std::map<std::string, pugi::xml_node> styles;
  // A note names its style instead of holding its colour, so the styles are indexed by name for
  // the fill check below.
  for (pugi::xpath_node x : flat.select_nodes("//style:style")) styles[Attribute(x.node(), "style:name")] = x.node();
  pugi::xml_node kept_note, new_note;
  for (pugi::xpath_node x : flat.select_nodes("//office:annotation")) {
    std::string all;
    // The runs make separate text nodes, "Bo:" and " check the height" for B2, so the pieces are
    // joined before the search. Looking for a part of the text leaves room for whatever else the
    // annotation holds.
    for (pugi::xpath_node t : x.node().select_nodes(".//text()")) all += t.node().value();
    if (all.find("check the height") != std::string::npos) kept_note = x.node();
    if (all.find("New text") != std::string::npos) new_note = x.node();
  }
  ASSERT_TRUE(kept_note);
  ASSERT_TRUE(new_note);
  EXPECT_EQ(Attribute(kept_note, "office:display"), "true");
  const pugi::xml_node fill =
      styles[Attribute(kept_note, "draw:style-name")].child("style:graphic-properties");
  EXPECT_EQ(Attribute(fill, "draw:fill-color"), "#ccffcc");
  // Formatted runs come out as text:span elements, so at least one must be there if the bold word
  // survived.
  EXPECT_TRUE(kept_note.find_node([](pugi::xml_node n) { return std::strcmp(n.name(), "text:span") == 0; }))
      << "the note lost its runs";
  // Passes for "false" as well as for a missing attribute; both mean the note is not always shown.
  EXPECT_NE(Attribute(new_note, "office:display"), "true");
  // The file's box spans five columns and seven rows, the writer's two columns and four rows.
  EXPECT_GT(kept_note.attribute("svg:width").as_double(), 2.5) << Attribute(kept_note, "svg:width");
  // as_double reads the number at the start and ignores the unit after it, so these limits fit the
  // unit in which LibreOffice writes lengths here. For scale, the 240pt by 120pt in the file's
  // style are 3.33 by 1.67 inches.
  EXPECT_LT(new_note.attribute("svg:width").as_double(), 2.0) << Attribute(new_note, "svg:width");
  EXPECT_GT(kept_note.attribute("svg:height").as_double(), 1.2) << Attribute(kept_note, "svg:height");
}

}  // namespace
}  // namespace velantis
