#include "host/text/terminal_text.h"

#include <cstddef>

namespace velantis {
namespace {

// The length of the UTF-8 character at the start of `text`; 0 when it starts with no such
// character (a stray continuation byte, an overlong form, a surrogate, beyond U+10FFFF, cut short).
std::size_t Utf8CharacterLength(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  return length;
}

// `prefix` and the code's lowest `digits` hex digits, upper case: "\x1B", "\u202E".
void AppendShown(std::string& out, const char* prefix, unsigned code, int digits) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += prefix;
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kHex[(code >> shift) & 0xF];
}

// A byte, a C0 or a C1 control as "\xNN".
void AppendShown(std::string& out, unsigned code) { AppendShown(out, "\\x", code, 2); }

// A character that shows nothing yet changes how a terminal lays out the line around it: the
// marks, embeddings, overrides and isolates of bidirectional text (an override shows the rest of
// the line reversed), the zero-width characters and the line and paragraph separators; and the
// non-characters U+FFFE and U+FFFF, which no text shows (a terminal draws nothing or a box).
bool ActsOnLayout(unsigned code) {
  return code == 0x061C || (code >= 0x200B && code <= 0x200F) || (code >= 0x2028 && code <= 0x202E) ||
         code == 0x2060 || (code >= 0x2066 && code <= 0x2069) || code == 0xFEFF || code == 0xFFFE || code == 0xFFFF;
}

unsigned CodePoint(std::string_view character) {
  const auto byte = [&](std::size_t i) { return unsigned(static_cast<unsigned char>(character[i])); };
  if (character.size() == 2) return ((byte(0) & 0x1F) << 6) | (byte(1) & 0x3F);
  if (character.size() == 3) return ((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
  return ((byte(0) & 0x07) << 18) | ((byte(1) & 0x3F) << 12) | ((byte(2) & 0x3F) << 6) | (byte(3) & 0x3F);
}

}  // namespace

std::string VisibleControls(std::string_view text, LineLayout layout) {
  std::string out;
  out.reserve(text.size());
  const bool kept = layout == LineLayout::Kept;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      const bool layout_character =
          kept && (c == '\n' || c == '\t' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n'));
      if ((c < 0x20 || c == 0x7F) && !layout_character) {
        AppendShown(out, c);
      } else {
        out += char(c);
      }
      ++i;
      continue;
    }
    const std::size_t length = Utf8CharacterLength(text.substr(i));
    if (length == 0) {
      AppendShown(out, c);
      ++i;
    } else if (c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
      AppendShown(out, static_cast<unsigned char>(text[i + 1]));  // U+0080..U+009F
      i += 2;
    } else if (const unsigned code = length > 1 ? CodePoint(text.substr(i, length)) : 0; ActsOnLayout(code)) {
      AppendShown(out, "\\u", code, 4);
      i += length;
    } else {
      out.append(text, i, length);
      i += length;
    }
  }
  return out;
}

std::size_t FirstNonUtf8Byte(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    const std::size_t length = Utf8CharacterLength(text.substr(i));
    if (length == 0) return i;
    i += length;
  }
  return std::string_view::npos;
}

}  // namespace velantis
