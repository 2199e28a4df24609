#pragma once

// The page and view settings of a sheet that the model does not hold, kept from the file the sheet
// was read from: print gridlines and headings, the header and footer margins, page order, black
// and white, draft, first page number, copies, how notes and errors print, the first-page and
// even-page headers and footers, the page-layout view and the other attributes of the sheet's
// view.
//
// What the model holds is the program's, written from it and never taken from the file: centring
// on the page, the left, right, top and bottom margins, orientation, scale, fitting to pages,
// paper size (with a custom paper's height and width unless the paper is the file's), the odd-page
// header and footer, the screen gridlines, the zoom, the selected tab, panes and selection. An
// odd-page header or footer whose parts the program left as the file gave them is the file's text.
// Attributes of other namespaces (the printer settings' relationship among them) are not taken.

#include <pugixml.hpp>

namespace velantis {

// Gives `written_sheet` (the <worksheet> element the writer made) what `source_sheet` (the
// <worksheet> element of the file read) holds of printOptions, pageMargins, pageSetup,
// headerFooter and the first sheetView beyond the program's own: each such attribute set to the
// file's value, each child missing from the written element copied; printOptions, pageSetup and
// headerFooter made in their place when the writer wrote none and the file holds some of them.
// pageMargins and sheetView, whose required attributes are the program's, are only completed.
void KeepPageSettings(pugi::xml_node source_sheet, pugi::xml_node written_sheet);

}  // namespace velantis
