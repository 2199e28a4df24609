#pragma once

// Page breaks of a sheet printed by scale within a print area: each page ends at the lowest row
// edge that fits the paper and cuts no chart or picture, so that a printed sheet shows every
// drawing whole (a drawing taller than a page is cut where the page ends).

#include <vector>

namespace velantis {

class Worksheet;

// The rows (1-based, ascending) that begin a new page; none for a sheet without a print area
// or one fitted to a number of pages.
std::vector<int> PrintedPageBreaks(const Worksheet& ws);

}  // namespace velantis
