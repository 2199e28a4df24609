#include "host/xlsx/xlsx_large_merge.h"

#include <cstdlib>

namespace velantis {

lxw_error MergeWithoutPadding(lxw_worksheet* sheet, const RangeRef& range, lxw_format* format) {
  const auto r1 = lxw_row_t(range.first.row - 1), r2 = lxw_row_t(range.last.row - 1);
  const auto c1 = lxw_col_t(range.first.col - 1), c2 = lxw_col_t(range.last.col - 1);
  // The corner cells set the sheet's dimensions as the library's own merge would.
  if (lxw_error e = worksheet_write_blank(sheet, r1, c1, format); e != LXW_NO_ERROR && format) return e;
  if (lxw_error e = worksheet_write_blank(sheet, r2, c2, format); e != LXW_NO_ERROR && format) return e;
  // The same record the library's merge keeps (it is freed with the sheet).
  auto* merged = static_cast<lxw_merged_range*>(std::calloc(1, sizeof(lxw_merged_range)));
  if (!merged) return LXW_ERROR_MEMORY_MALLOC_FAILED;
  merged->first_row = r1;
  merged->last_row = r2;
  merged->first_col = c1;
  merged->last_col = c2;
  STAILQ_INSERT_TAIL(sheet->merged_ranges, merged, list_pointers);
  ++sheet->merged_range_count;
  return LXW_NO_ERROR;
}

}  // namespace velantis
