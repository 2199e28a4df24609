#pragma once

// The children of a worksheet part (<worksheet>) in the order the file format places them.

#include <cstddef>
#include <iterator>
#include <string_view>

namespace velantis {

inline constexpr const char* kWorksheetChildOrder[] = {
    "sheetPr",        "dimension",     "sheetViews",      "sheetFormatPr",  "cols",
    "sheetData",      "sheetCalcPr",   "sheetProtection", "protectedRanges", "scenarios",
    "autoFilter",     "sortState",     "dataConsolidate", "customSheetViews", "mergeCells",
    "phoneticPr",     "conditionalFormatting", "dataValidations", "hyperlinks", "printOptions",
    "pageMargins",    "pageSetup",     "headerFooter",    "rowBreaks",      "colBreaks",
    "customProperties", "cellWatches", "ignoredErrors",   "smartTags",      "drawing",
    "legacyDrawing",  "legacyDrawingHF", "drawingHF",     "picture",        "oleObjects",
    "controls",       "webPublishItems", "tableParts",    "extLst"};

// The place of a worksheet child (its local name) in that order; -1 for a name not in it.
inline int WorksheetChildRank(std::string_view local) {
  for (std::size_t i = 0; i < std::size(kWorksheetChildOrder); ++i)
    if (local == kWorksheetChildOrder[i]) return int(i);
  return -1;
}

}  // namespace velantis
