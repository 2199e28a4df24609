#pragma once

// Text the program did not write itself (names and text from a file, a file name, a value of the
// settings file) as a terminal shows it: a character that acts on a terminal instead of showing
// (an escape sequence that clears the screen or sets the window title, a bell, a carriage return
// that lets the next text hide the line) is written visibly, so what the user sees is what the
// text holds. Every other character, Greek and accented letters included, is kept as it is.

#include <string>
#include <string_view>

namespace velantis {

// What the program's own line layout in a text is.
enum class LineLayout {
  Kept,   // a line feed, a carriage return before one, and a tab are the program's: kept
  Shown,  // one line: they are shown as every other control character is
};

// The text with each C0 control character (U+0000..U+001F), DEL and C1 control character
// (U+0080..U+009F) written as "\x" and two upper-case hex digits of its code ("\x1B" for ESC,
// "\x07" for BEL, "\x9B" for U+009B), and each byte that is not part of a UTF-8 character written
// the same way with its byte ("\xFF"). Line feeds and tabs follow `layout`.
std::string VisibleControls(std::string_view text, LineLayout layout = LineLayout::Kept);

}  // namespace velantis
