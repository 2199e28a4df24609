#pragma once

// The frame of the product workbook: its sheets in their order, the look of the `Input` sheet's
// title row and table rows (the options blocks take their colours from Input!A1 and A3), the
// Advanced Options and excluded-periods blocks of `Input`, the `Belvanne` sheets and the
// document properties.

namespace velantis {

class Sheet;
class Workbook;

// The product's sheets in their order. Sheets made by other parts or by the commands are
// placed after these.
struct ProductSheet {
  const char* name;
  bool hidden;
};
extern const ProductSheet kProductSheets[];
extern const int kProductSheetCount;

// True for a sheet of the product (by its name): the sheets the commands write into or make anew.
// The user's own sheets are never written into.
bool IsProductSheet(const Sheet& sheet);

void AddProductFrame(Workbook& wb);

}  // namespace velantis
