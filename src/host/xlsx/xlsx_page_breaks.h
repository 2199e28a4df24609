#pragma once

// What the saved file says of a sheet's printed pages: the blocks of its print area, whether the
// area is the user's, and the rows its drawings are anchored over (the breaks themselves are
// chosen by PrintedPageBreaks, host/model/page_breaks.h).

#include <string_view>
#include <vector>

#include "host/model/address.h"

namespace velantis {

class Worksheet;
struct PageSetup;

// The blocks of a print area in their order: a print area is one block ("$A$1:$H$40") or several
// separated by commas ("$A$1:$R$3,$T$1:$U$37"), each printed on pages of its own. Nothing when it
// is empty or any block is no address.
std::vector<RangeRef> PrintAreaRanges(std::string_view area);

// True when the sheet's print area is one the user set (here, in another program or by a script):
// another than the one the program gave it last. A sheet the program never fitted, or one saved
// before it kept its own area with the sheet, cannot tell: its area counts as the program's.
bool PrintAreaIsTheUsers(const PageSetup& p);

// The first and the last row (1-based) of each chart and visible picture of the sheet, as the
// saved file anchors it: a drawing that ends on a row's top edge ends in the row before. A page
// that begins at a row after the first and no later than the last cuts the drawing, however
// little of it (a host draws the sliver that falls on the next page as a line at its top).
// Its top and bottom are in points.
struct DrawingRows {
  int first, last;
  double top, bottom;
};
std::vector<DrawingRows> RowsOfDrawings(const Worksheet& ws);

}  // namespace velantis
