#pragma once

// The cells a sheet keeps for its drop-downs: the linked cells that hold a control's position and
// the lists its entries come from, with the cells kept beside them in the same column (the counts
// and the formula a list goes with). They are the workbook's working cells, not something a user
// reads: they are never printed.

#include <vector>

#include "host/model/address.h"

namespace velantis {

class Worksheet;

// The helper cells of the sheet as ranges of one column each (in no particular order). The cell
// that shows a drop-down's choice is no helper cell, even where it is the linked cell too, nor is
// a linked cell on that cell's row: it stands in the form beside the choice it numbers.
std::vector<RangeRef> HelperCells(const Worksheet& ws);

}  // namespace velantis
