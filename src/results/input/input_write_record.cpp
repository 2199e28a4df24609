/*
 * Builds one comma-separated line item by item: each adding method calls Separate first and
 * returns the record for chaining, and Line returns a copy with the line end.
 */
#include "results/input/input_write_record.h"

#include <charconv>

#include "host/model/text_metrics.h"

namespace velantis {

std::string InvariantSingleText(float value) {
  if (value == 0.0f) return "0";  // also -0
  // to_chars ignores the locale, so the decimal separator is always a period.
  char buffer[48];
  // Large values switch to an exponent: 12345678 becomes 1.234568e+07, and the loop below makes
  // the e a capital.
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 7);
  std::string text(buffer, result.ptr);
  for (char& c : text) {
    if (c == 'e') c = 'E';
  }
  return text;
}

std::string InvariantIntegerText(long long value) { return std::to_string(value); }

void WriteRecord::Separate() {
  // The flag, not the text, tells whether a comma is due, so the first item never gets one.
  if (!empty_) text_ += ',';
  empty_ = false;
}

WriteRecord& WriteRecord::Number(float value) {
  Separate();
  text_ += InvariantSingleText(value);
  return *this;
}

WriteRecord& WriteRecord::Integer(long long value) {
  Separate();
  text_ += InvariantIntegerText(value);
  return *this;
}

WriteRecord& WriteRecord::Text(const std::string& value) {
  Separate();
  text_ += '"';
  text_ += value;
  text_ += '"';
  return *this;
}

// The record itself stays unchanged, so the comma and line end are not kept in it.
std::string WriteRecord::Line(bool trailing_comma) const {
  std::string line = text_;
  if (trailing_comma) line += ',';
  line += kCrLf;
  return line;
}

std::string FileNameLine(const std::string& name) {
  return WriteRecord().Integer(static_cast<long long>(Utf8Length(name))).Text(name).Line();
}

}  // namespace velantis
