#pragma once

// Cell and range addresses in the host's letter-and-number style for columns 1 to 702 (A to ZZ).

#include <string>

namespace velantis {

// "AW20" for row 20, column 49. A column outside 1..702 gives "#REF!", which no sheet accepts
// as an address.
std::string MakeCellAddress(int row, int column);
// "BB1:BD66" for rows 1 to 66, columns 54 to 56.
std::string BuildRangeAddress(int row1, int column1, int row2, int column2);

}  // namespace velantis
