#pragma once

// Text the program did not write itself (names and text from a file, a file name, a value of the
// settings file) as a terminal shows it: a character that acts on a terminal instead of showing
// (an escape sequence that clears the screen or sets the window title, a bell, a carriage return
// that lets the next text hide the line, an override that shows the rest of the line reversed) is
// written visibly, so what the user sees is what the text holds. Every other character, Greek and
// accented letters included, is kept as it is.

#include <cstddef>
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
// the same way with its byte ("\xFF"). A character that shows nothing yet changes the order or
// the lines of what a terminal shows (the bidirectional marks, embeddings, overrides and isolates
// U+061C, U+200E, U+200F, U+202A..U+202E, U+2066..U+2069; the zero-width U+200B..U+200D, U+2060,
// U+FEFF; the separators U+2028, U+2029) is written as "\u" and four upper-case hex digits
// ("\u202E"). Line feeds and tabs follow `layout`.
std::string VisibleControls(std::string_view text, LineLayout layout = LineLayout::Kept);

// The first byte of the text that is not part of a UTF-8 character (a stray continuation byte, an
// overlong form, a surrogate, beyond U+10FFFF, cut short), as its offset; npos when there is none.
std::size_t FirstNonUtf8Byte(std::string_view text);

}  // namespace velantis
