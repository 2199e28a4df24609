// Text from outside the program reaches a terminal with every character that would act on the
// terminal written visibly; everything a reader can read stays as it is.

#include <gtest/gtest.h>

#include <string>

#include "host/text/terminal_text.h"

namespace velantis {
namespace {

TEST(VisibleControls, ShowsWhatWouldActOnATerminalAndKeepsTheRest) {
  struct Case {
    const char* what;
    std::string in;
    std::string kept;   // LineLayout::Kept
    std::string shown;  // LineLayout::Shown
  };
  const Case cases[] = {
      {"plain text", "Input!B5 mast.csv", "Input!B5 mast.csv", "Input!B5 mast.csv"},
      {"Greek and umlauts", "Σύνοψη Größe ΑΝΕΜΟΣ", "Σύνοψη Größe ΑΝΕΜΟΣ", "Σύνοψη Größe ΑΝΕΜΟΣ"},
      {"escape sequences and a bell", "a\x1B[2J\x1B]0;owned\x07" "b", "a\\x1B[2J\\x1B]0;owned\\x07b",
       "a\\x1B[2J\\x1B]0;owned\\x07b"},
      {"a carriage return alone hides a line", "safe\rfake", "safe\\x0Dfake", "safe\\x0Dfake"},
      {"line ends and a tab", "one\r\ntwo\nthree\tfour", "one\r\ntwo\nthree\tfour",
       "one\\x0D\\x0Atwo\\x0Athree\\x09four"},
      {"a carriage return at the end", "end\r", "end\\x0D", "end\\x0D"},
      {"NUL, DEL and U+001F", std::string("a\0b\x7F\x1F", 5), "a\\x00b\\x7F\\x1F", "a\\x00b\\x7F\\x1F"},
      {"C1 controls (CSI, NEL) and the first letter after them", "\xC2\x9B" "2J\xC2\x85\xC2\xA0\xC2\xA9",
       "\\x9B2J\\x85\xC2\xA0\xC2\xA9", "\\x9B2J\\x85\xC2\xA0\xC2\xA9"},
      {"bytes that are no UTF-8", "a\xFF\x9B" "b\xC3", "a\\xFF\\x9Bb\\xC3", "a\\xFF\\x9Bb\\xC3"},
      {"overlong forms and a surrogate", "\xC0\x9B\xE0\x80\xAF\xED\xA0\x80", "\\xC0\\x9B\\xE0\\x80\\xAF\\xED\\xA0\\x80",
       "\\xC0\\x9B\\xE0\\x80\\xAF\\xED\\xA0\\x80"},
      {"four-byte characters", "\xF0\x9F\x8C\xAC wind", "\xF0\x9F\x8C\xAC wind", "\xF0\x9F\x8C\xAC wind"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80", "\\xF4\\x90\\x80\\x80"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VisibleControls(c.in), c.kept) << c.what;
    EXPECT_EQ(VisibleControls(c.in, LineLayout::Shown), c.shown) << c.what;
  }
}

}  // namespace
}  // namespace velantis
