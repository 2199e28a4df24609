// The page and view settings of a sheet the model does not hold, given from the sheet part of the
// file read to the sheet part the writer made; what the model holds stays the writer's.

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <sstream>
#include <string>

#include "host/xlsx/xlsx_keep_page_settings.h"

namespace velantis {
namespace {

// Left open on purpose of use: each text built on it adds its children and then the closing tag.
// It declares the r prefix for the r:id attributes in some of the cases.
constexpr const char* kOpen =
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">";

// Prints without indentation or line breaks, so results can be compared with the one-line texts of
// the cases.
std::string Raw(const pugi::xml_node& n) {
  std::ostringstream out;
  n.print(out, "", pugi::format_raw);
  return out.str();
}

// The children of a <worksheet> element as text.
std::string Body(const pugi::xml_node& sheet) {
  // The root element itself is left out, so attributes or namespace declarations on it do not
  // enter the comparison.
  std::string body;
  for (pugi::xml_node c : sheet.children()) body += Raw(c);
  return body;
}

// The source is a whole element because some cases need a root with other namespace declarations
// or another prefix. The other two hold children alone; the loop wraps the written ones in the
// common root.
struct Case {
  const char* what;
  std::string source;   // the worksheet element of the file read (whole)
  const char* written;  // the children the writer wrote
  const char* kept;     // the children after the settings are kept
};

// Each case merges one source sheet into one written sheet and compares the children as exact
// text. In the first, the margins left, right, top and bottom stay the writer's 0.7 and 0.75,
// while header and footer go from 0.3 to the file's 0.5. Its centring is dropped, but gridLines
// and headings are taken over in a new printOptions element.
TEST(KeepPageSettings, TheFilesSettingsJoinTheProgramsOwn) {
  // A std::string, so that + can join it to the literals of the cases; two plain literals held by
  // pointers could not be added.
  const std::string file = kOpen;
  // The expected texts also fix the order. Attributes taken from the file follow the writer's own,
  // as pageOrder follows orientation, and a new element goes to its place in the sheet's sequence:
  // printOptions before pageMargins, pageSetup before headerFooter, headerFooter before drawing.
  // The paper cases turn on the paper number: with 9 in both parts the 300mm by 200mm size is
  // kept, with 9 against 1 it is dropped. Odd-page headers and footers are the program's even
  // where it writes none, so the file's "File" and "Page" texts do not come back.
  const Case cases[] = {
      {"print gridlines and headings made where the writer wrote no print options; centring is the program's",
       file + "<sheetData/><printOptions horizontalCentered=\"1\" gridLines=\"1\" headings=\"1\"/>"
              "<pageMargins left=\"1\" right=\"1\" top=\"1\" bottom=\"1\" header=\"0.5\" footer=\"0.5\"/></worksheet>",
       "<sheetData/><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>",
       "<sheetData/><printOptions gridLines=\"1\" headings=\"1\"/>"
       "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.5\" footer=\"0.5\"/>"},
      {"print options of the program's only: none made",
       file + "<sheetData/><printOptions verticalCentered=\"1\"/></worksheet>",
       "<sheetData/><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>",
       "<sheetData/><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>"},
      {"page order, black and white, first page number, copies kept; orientation, scale and the printer's "
       "settings not",
       file + "<sheetData/><pageSetup paperSize=\"9\" scale=\"80\" orientation=\"landscape\" pageOrder=\"overThenDown\" "
              "blackAndWhite=\"1\" draft=\"1\" cellComments=\"atEnd\" errors=\"dash\" firstPageNumber=\"3\" "
              "useFirstPageNumber=\"1\" copies=\"2\" r:id=\"rId1\"/></worksheet>",
       "<sheetData/><pageSetup paperSize=\"9\" orientation=\"portrait\"/>",
       "<sheetData/><pageSetup paperSize=\"9\" orientation=\"portrait\" pageOrder=\"overThenDown\" blackAndWhite=\"1\" "
       "draft=\"1\" cellComments=\"atEnd\" errors=\"dash\" firstPageNumber=\"3\" useFirstPageNumber=\"1\" copies=\"2\"/>"},
      {"a custom paper's size kept with the file's paper",
       file + "<pageSetup paperSize=\"9\" paperHeight=\"300mm\" paperWidth=\"200mm\"/></worksheet>",
       "<pageSetup paperSize=\"9\"/>",
       "<pageSetup paperSize=\"9\" paperHeight=\"300mm\" paperWidth=\"200mm\"/>"},
      {"a custom paper's size dropped with a paper the program changed",
       file + "<pageSetup paperSize=\"9\" paperHeight=\"300mm\" paperWidth=\"200mm\"/></worksheet>",
       "<pageSetup paperSize=\"1\"/>",
       "<pageSetup paperSize=\"1\"/>"},
      {"page setup made where the writer wrote none, in its place before the header",
       file + "<pageSetup orientation=\"landscape\" pageOrder=\"overThenDown\"/></worksheet>",
       "<sheetData/><pageMargins left=\"1\" right=\"1\" top=\"1\" bottom=\"1\" header=\"1\" footer=\"1\"/>"
       "<headerFooter><oddHeader>&amp;CA</oddHeader></headerFooter><drawing r:id=\"rId2\"/>",
       "<sheetData/><pageMargins left=\"1\" right=\"1\" top=\"1\" bottom=\"1\" header=\"1\" footer=\"1\"/>"
       "<pageSetup pageOrder=\"overThenDown\"/><headerFooter><oddHeader>&amp;CA</oddHeader></headerFooter>"
       "<drawing r:id=\"rId2\"/>"},
      {"first-page and even-page headers made where the program writes no header; its odd-page header stays "
       "cleared",
       file + "<headerFooter differentOddEven=\"1\" differentFirst=\"1\" scaleWithDoc=\"0\"><oddHeader>&amp;CFile"
              "</oddHeader><evenHeader>&amp;LEven</evenHeader><firstHeader>&amp;RFirst &amp;P</firstHeader>"
              "</headerFooter></worksheet>",
       "<pageSetup paperSize=\"9\"/><drawing r:id=\"rId2\"/>",
       "<pageSetup paperSize=\"9\"/><headerFooter differentOddEven=\"1\" differentFirst=\"1\" scaleWithDoc=\"0\">"
       "<evenHeader>&amp;LEven</evenHeader><firstHeader>&amp;RFirst &amp;P</firstHeader></headerFooter>"
       "<drawing r:id=\"rId2\"/>"},
      {"the file's headers join the program's odd-page header in their order",
       file + "<headerFooter alignWithMargins=\"0\"><oddHeader>&amp;CFile</oddHeader><oddFooter>&amp;CPage</oddFooter>"
              "<evenFooter>&amp;REven</evenFooter><firstFooter>&amp;LFirst</firstFooter></headerFooter></worksheet>",
       "<headerFooter><oddHeader>&amp;CProgram</oddHeader></headerFooter>",
       "<headerFooter alignWithMargins=\"0\"><oddHeader>&amp;CProgram</oddHeader><evenFooter>&amp;REven</evenFooter>"
       "<firstFooter>&amp;LFirst</firstFooter></headerFooter>"},
      {"the page-layout view and other view attributes kept; gridlines, zoom, tab, pane and selection the "
       "program's",
       file + "<sheetViews><sheetView view=\"pageLayout\" showZeros=\"0\" showGridLines=\"1\" zoomScale=\"85\" "
              "zoomScaleNormal=\"85\" zoomScalePageLayoutView=\"70\" tabSelected=\"1\" workbookViewId=\"0\">"
              "<pane ySplit=\"3\" topLeftCell=\"A4\" activePane=\"bottomLeft\" state=\"frozen\"/>"
              "<selection pane=\"bottomLeft\" activeCell=\"C9\" sqref=\"C9\"/></sheetView></sheetViews></worksheet>",
       "<sheetViews><sheetView showGridLines=\"0\" workbookViewId=\"0\"><selection activeCell=\"B2\" sqref=\"B2\"/>"
       "</sheetView></sheetViews><sheetData/>",
       "<sheetViews><sheetView showGridLines=\"0\" workbookViewId=\"0\" view=\"pageLayout\" showZeros=\"0\" "
       "zoomScalePageLayoutView=\"70\"><selection activeCell=\"B2\" sqref=\"B2\"/></sheetView></sheetViews>"
       "<sheetData/>"},
      {"a file of another namespace prefix: the kept elements take the written part's, spaces kept",
       "<x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><x:sheetData/>"
       "<x:printOptions gridLines=\"1\"/><x:headerFooter differentFirst=\"1\"><x:firstFooter xml:space=\"preserve\">"
       " &amp;CF</x:firstFooter></x:headerFooter></x:worksheet>",
       "<sheetData/><pageMargins left=\"1\" right=\"1\" top=\"1\" bottom=\"1\" header=\"1\" footer=\"1\"/>",
       "<sheetData/><printOptions gridLines=\"1\"/>"
       "<pageMargins left=\"1\" right=\"1\" top=\"1\" bottom=\"1\" header=\"1\" footer=\"1\"/>"
       "<headerFooter differentFirst=\"1\"><firstFooter xml:space=\"preserve\"> &amp;CF</firstFooter></headerFooter>"},
      {"margins and views the writer did not write are not made (their required attributes are the program's)",
       file + "<sheetViews><sheetView view=\"pageLayout\" workbookViewId=\"0\"/></sheetViews>"
              "<pageMargins left=\"1\" right=\"1\" top=\"1\" bottom=\"1\" header=\"0.5\" footer=\"0.5\"/></worksheet>",
       "<sheetData/>",
       "<sheetData/>"},
      {"another namespace's attribute left out, declared on the file's root only; markup characters in a header kept",
       "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:x=\"urn:example:x\">"
       "<sheetData/><pageSetup pageOrder=\"overThenDown\" x:foo=\"a&gt;b&lt;c&amp;d&quot;e\"/>"
       "<headerFooter differentFirst=\"1\" x:foo=\"&lt;\"><firstHeader>&amp;C a&lt;b&gt;c \"d\"</firstHeader></headerFooter>"
       "</worksheet>",
       "<sheetData/><pageSetup paperSize=\"9\"/>",
       "<sheetData/><pageSetup paperSize=\"9\" pageOrder=\"overThenDown\"/>"
       "<headerFooter differentFirst=\"1\"><firstHeader>&amp;C a&lt;b&gt;c \"d\"</firstHeader></headerFooter>"},
      {"a file without settings changes nothing",
       file + "<sheetData/></worksheet>",
       "<sheetViews><sheetView workbookViewId=\"0\"/></sheetViews><sheetData/><pageSetup paperSize=\"9\"/>",
       "<sheetViews><sheetView workbookViewId=\"0\"/></sheetViews><sheetData/><pageSetup paperSize=\"9\"/>"},
  };
  // The cases do not depend on each other, since both documents are made anew for each one.
  for (const Case& c : cases) {
    // Puts the case's description into any failure message from this round of the loop.
    SCOPED_TRACE(c.what);
    pugi::xml_document source, written;
    // Text that does not parse is a mistake in the case itself, so it ends the whole test at once.
    // A wrong result below is just noted, and the other cases still run.
    ASSERT_TRUE(source.load_string(c.source.c_str()));
    ASSERT_TRUE(written.load_string((file + c.written + "</worksheet>").c_str()));
    // The source comes first and is read from; the written sheet comes second and is changed in
    // place.
    KeepPageSettings(source.document_element(), written.document_element());
    EXPECT_EQ(Body(written.document_element()), c.kept);
  }
}

// Kept twice, the settings are the same: a save of a saved file adds nothing.
TEST(KeepPageSettings, KeepingAgainChangesNothing) {
  // The written sheet starts without any settings, so the first call has to make all three
  // elements. The second call meets them already there and must use them again instead of adding
  // another set.
  pugi::xml_document source, written;
  ASSERT_TRUE(source.load_string(
      (std::string(kOpen) + "<printOptions gridLines=\"1\"/><pageSetup pageOrder=\"overThenDown\"/>"
                            "<headerFooter differentFirst=\"1\"><firstHeader>&amp;CF</firstHeader></headerFooter>"
                            "</worksheet>")
          .c_str()));
  ASSERT_TRUE(written.load_string((std::string(kOpen) + "<sheetData/></worksheet>").c_str()));
  KeepPageSettings(source.document_element(), written.document_element());
  // Taken as text before the second call, because that call works on the same document and would
  // change a mere reference to it.
  const std::string once = Body(written.document_element());
  KeepPageSettings(source.document_element(), written.document_element());
  EXPECT_EQ(Body(written.document_element()), once);
  // Comparing the two rounds alone would also pass if nothing were kept at all. This check makes
  // sure that the first call did its work and put the three elements after sheetData in their
  // order.
  EXPECT_EQ(once,
            "<sheetData/><printOptions gridLines=\"1\"/><pageSetup pageOrder=\"overThenDown\"/>"
            "<headerFooter differentFirst=\"1\"><firstHeader>&amp;CF</firstHeader></headerFooter>");
}

}  // namespace
}  // namespace velantis
