/*
 * Turns row and column numbers into sheet addresses.
 */
#include "host/text/cell_address.h"

namespace velantis {

std::string MakeCellAddress(int row, int column) {
  if (column < 1 || column > 702) return "#REF!";
  std::string address;
  // Column 49: 48 / 26 - 1 = 0 gives "A", then 48 % 26 = 22 gives "W".
  if (column > 26) address += static_cast<char>('A' + (column - 1) / 26 - 1);
  address += static_cast<char>('A' + (column - 1) % 26);
  return address + std::to_string(row);
}

std::string BuildRangeAddress(int row1, int column1, int row2, int column2) {
  return MakeCellAddress(row1, column1) + ":" + MakeCellAddress(row2, column2);
}

}  // namespace velantis
