#pragma once

// Reading the computation engine's fixed-column text files: a field is cut from 1-based
// character columns and converted by one rule whatever the locale: leading blanks skipped, "."
// as the only decimal separator, reading stops at the first character that cannot continue a
// number, an empty or blank field reads as 0.

#include <string>
#include <string_view>
#include <vector>

#include "host/text/vb_number.h"

namespace velantis {

// The characters of 1-based columns first..last of a line (fewer, or none, when the line is
// shorter).
std::string_view FixedField(std::string_view line, int first, int last);

// The number at the start of a text (after blanks and tabs): optional sign, digits with at most
// one ".", an optional exponent (E or D). 0 when no digit is found.
double LeadingNumber(std::string_view text);

// LeadingNumber of columns first..last of a line.
inline double FixedNumber(std::string_view line, int first, int last) {
  return LeadingNumber(FixedField(line, first, last));
}

// Splits free-format numeric text into items (separated by commas, blanks, tabs or line ends)
// and reads each with LeadingNumber.
std::vector<double> FreeFormatNumbers(std::string_view text);

}  // namespace velantis
