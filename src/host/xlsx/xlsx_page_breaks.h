#pragma once

// Page breaks of a sheet printed by scale within a print area: each page ends at the lowest row
// edge that fits the paper and cuts no chart or picture, so that a printed sheet shows every
// drawing whole (a drawing taller than a page is cut where the page ends).

#include <string_view>
#include <vector>

#include "host/model/address.h"

namespace velantis {

class Worksheet;

// The blocks of a print area in their order: a print area is one block ("$A$1:$H$40") or several
// separated by commas ("$A$1:$R$3,$T$1:$U$37"), each printed on pages of its own. Nothing when it
// is empty or any block is no address.
std::vector<RangeRef> PrintAreaRanges(std::string_view area);

// The rows (1-based, ascending) that begin a new page; none for a sheet without a print area
// or one fitted to a number of pages. The breaks hold for the whole sheet: with several blocks,
// each is broken where it no longer fits a page, its pages filled evenly (no block ends on a page
// with a remnant of it) where that adds no page to the sheet. With `even` false each page is
// filled to its foot (the same number of pages, found faster).
std::vector<int> PrintedPageBreaks(const Worksheet& ws, bool even = true);

}  // namespace velantis
