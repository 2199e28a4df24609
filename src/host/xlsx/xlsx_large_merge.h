#pragma once

// Merged ranges too large for the writing library's own merge, which stores a formatted blank
// cell for every cell of the range (a merge over most of a sheet would take all memory).

#include <cstdint>

#include <xlsxwriter.h>

#include "host/model/address.h"

namespace velantis {

// Merges with a blank cell stored for each cell of the range (its format then shows on every
// cell, borders included) up to this many cells; larger merges store only their corners.
constexpr std::int64_t kMaxPaddedMergeCells = 1 << 16;

// Records the merge of `range` on the sheet with `format` on its first and last cells only.
lxw_error MergeWithoutPadding(lxw_worksheet* sheet, const RangeRef& range, lxw_format* format);

}  // namespace velantis
