#pragma once

// Lines of the files the engine reads (vesk.ini, Velantis.dbg, ModifyShear.txt): items separated
// by commas, texts in double quotes, numbers in invariant form with a period, lines ending CR LF.

#include <cstdint>
#include <string>

#include "host/text/vb_text.h"

namespace velantis {

// A Single in its shortest form, at most seven significant digits, "." decimal: 4.37, 1, 0, 40.5.
std::string InvariantSingleText(float value);
// A whole number without blanks.
std::string InvariantIntegerText(long long value);

class WriteRecord {
 public:
  WriteRecord& Number(float value);
  WriteRecord& Integer(long long value);
  WriteRecord& Text(const std::string& value);  // quoted
  // The line as written, with CR LF. `trailing_comma` closes the line with an empty write,
  // which leaves a comma before the line break.
  std::string Line(bool trailing_comma = false) const;

 private:
  void Separate();
  std::string text_;
  bool empty_ = true;
};

// The line of a file name in a settings file: its length in characters (not bytes: names are
// UTF-8), then the name quoted.
std::string FileNameLine(const std::string& name);

}  // namespace velantis
