#pragma once

// A cell that should hold a date but holds a number no calendar has: said so by name, whatever the
// cell's number format.

#include <optional>
#include <string>

#include "host/locale/locale.h"

namespace velantis {

class Worksheet;

// "The value in U6, 1E+308, is no date: dates run from 1900 to 9999 !!" when the cell holds a
// number outside the dates of a calendar (01/01/1900 to 31/12/9999); nothing for any other value
// (a text, an empty cell, a number of a date).
std::optional<std::string> DateOutOfRangeText(const Worksheet& sheet, int row, int col, const Locale& locale);

}  // namespace velantis
