// Reading the engine's text result files the way the sheet builders read them: fields cut by
// 1-based character columns, numbers converted by the language-neutral rule (leading blanks
// skipped, "." as decimal point, reading stops at the first character that cannot continue a
// number, a blank field reads 0), counts rounded half to even; free-format records split at
// commas, blanks and line ends.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace velantis::testing {

// The number at the start of `text` by the readers' rule.
double ReadLeadingNumber(const std::string& text);

// Characters first..last (1-based, inclusive) of a line; shorter lines give what is there.
std::string FixedColumns(const std::string& line, int first, int last);

// The number of a fixed-column field.
double FixedField(const std::string& line, int first, int last);

// A count field: the number rounded half to even, as a 32-bit integer.
int32_t FixedCount(const std::string& line, int first, int last);

// True when the field is blanks followed by one plain decimal number (optional minus sign,
// digits, optionally "." and digits) reaching the field's last column: right-aligned, no
// exponent, nothing the two reading rules could read differently.
bool IsRightAlignedNumber(const std::string& field);

// The lines of a text file; a line ends at CR LF, at a lone CR or at LF.
std::vector<std::string> ReadTextLines(const std::filesystem::path& path);

// True when every line of the file ends with CR LF.
bool HasCrLfLineEnds(const std::filesystem::path& path);

// The items of a free-format record (separated by commas and blanks), as numbers.
std::vector<double> FreeFormatNumbers(const std::string& line);

}  // namespace velantis::testing
