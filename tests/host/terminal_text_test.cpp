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
      // A right-to-left override shows the rest of the line reversed; a zero-width space hides in a name.
      {"an override and a zero-width space in a file name", "mast\u202Elive\u200B.txt",
       "mast\\u202Elive\\u200B.txt", "mast\\u202Elive\\u200B.txt"},
      {"the marks, embeddings, overrides and isolates",
       "\u200E\u200F\u202A\u202B\u202C\u202D\u2066\u2067\u2068\u2069\u061C",
       "\\u200E\\u200F\\u202A\\u202B\\u202C\\u202D\\u2066\\u2067\\u2068\\u2069\\u061C",
       "\\u200E\\u200F\\u202A\\u202B\\u202C\\u202D\\u2066\\u2067\\u2068\\u2069\\u061C"},
      {"zero-width characters and the separators", "a\u200B\u200C\u200D\u2060\uFEFF\u2028\u2029b",
       "a\\u200B\\u200C\\u200D\\u2060\\uFEFF\\u2028\\u2029b", "a\\u200B\\u200C\\u200D\\u2060\\uFEFF\\u2028\\u2029b"},
      {"the non-characters U+FFFE and U+FFFF", "In\xEF\xBF\xBEput\xEF\xBF\xBF", "In\\uFFFEput\\uFFFF",
       "In\\uFFFEput\\uFFFF"},
      {"their neighbours show", "\u200A\u2027\u202F\u2065\u206A\uFEFE\u061B\u05D0", "\u200A\u2027\u202F\u2065\u206A\uFEFE\u061B\u05D0",
       "\u200A\u2027\u202F\u2065\u206A\uFEFE\u061B\u05D0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VisibleControls(c.in), c.kept) << c.what;
    EXPECT_EQ(VisibleControls(c.in, LineLayout::Shown), c.shown) << c.what;
    // Text already shown so is shown the same again: a message that quotes a shown name passes
    // the terminal's writer unchanged.
    EXPECT_EQ(VisibleControls(c.shown, LineLayout::Shown), c.shown) << c.what;
  }
}

}  // namespace
}  // namespace velantis
