/*
 * Small text helpers for trimming, splitting, replacing, searching and comparing names. Two kinds
 * of case folding are used: the Ascii functions and FindIgnoringCase work byte by byte and change
 * only A to Z, while FoldedName decodes UTF-8 and folds Greek capitals too. The trimming functions
 * share TrimmedView, and SameNameIgnoringCase compares two results of FoldedName.
 */
#include "host/text/text_tools.h"

#include <algorithm>

namespace velantis {

namespace {

char AsciiLowerChar(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
char AsciiUpperChar(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// Accents are kept, so an accented letter and its plain form remain different.
char32_t FoldedLetter(char32_t cp) {
  if (cp >= 'A' && cp <= 'Z') return cp + 32;
  // U+03A2 is unassigned: it is the gap opposite the final sigma.
  if (cp >= 0x391 && cp <= 0x3A9 && cp != 0x3A2) return cp + 32;  // Α..Ω
  if (cp == 0x386) return 0x3AC;                                   // Ά
  if (cp >= 0x388 && cp <= 0x38A) return cp + 37;                 // Έ Ή Ί
  if (cp == 0x38C) return 0x3CC;                                   // Ό
  if (cp == 0x38E || cp == 0x38F) return cp + 63;                  // Ύ Ώ
  // Folded to the ordinary small sigma, so a name matches whichever form it ends with.
  if (cp == 0x3C2) return 0x3C3;                                   // final sigma
  return cp;
}

}  // namespace

// The result points into `text` and is valid only as long as that is; text made only of blanks
// gives an empty view.
std::string_view TrimmedView(std::string_view text, std::string_view blanks) {
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::string TrimBlanks(std::string_view text) { return std::string(TrimmedView(text, " ")); }

std::string_view TrimWhitespace(std::string_view text) { return TrimmedView(text, " \t\n\v\f\r"); }

std::string AsciiLower(std::string text) {
  for (char& c : text) c = AsciiLowerChar(c);
  return text;
}

std::string AsciiUpper(std::string text) {
  for (char& c : text) c = AsciiUpperChar(c);
  return text;
}

// Returns a byte offset. An empty keyword is never found, unlike with std::string_view::find.
std::size_t FindIgnoringCase(std::string_view text, std::string_view keyword) {
  if (keyword.empty() || keyword.size() > text.size()) return std::string_view::npos;
  for (std::size_t i = 0; i + keyword.size() <= text.size(); ++i) {
    bool same = true;
    for (std::size_t j = 0; j < keyword.size() && same; ++j)
      same = AsciiLowerChar(text[i + j]) == AsciiLowerChar(keyword[j]);
    if (same) return i;
  }
  return std::string_view::npos;
}

// Empty items are kept: "a,,b" gives three and "a," gives two, the last one empty. Empty text
// gives no items at all.
std::vector<std::string> SplitAt(std::string_view text, char separator) {
  std::vector<std::string> items;
  if (text.empty()) return items;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    items.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return items;
    start = end + 1;
  }
}

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  // An empty `from` would match at every position.
  if (from.empty()) return text;
  // The search resumes after the inserted text, so a `to` that contains `from` is not replaced
  // again.
  for (std::size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size()))
    text.replace(pos, from.size(), to);
  return text;
}

std::u32string FoldedName(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    char32_t cp = c;
    std::size_t len = 1;
    // The lead byte's top bits give the length. The bytes CE 91 become (0x0E << 6) | 0x11 = 0x391,
    // which folds to 0x3B1. A byte that fits no case, or a lead byte too near the end, stands as
    // one character with its own value.
    if ((c >> 5) == 6 && i + 1 < s.size()) {
      cp = char32_t((c & 0x1F) << 6) | (s[i + 1] & 0x3F);
      len = 2;
    } else if ((c >> 4) == 14 && i + 2 < s.size()) {
      cp = char32_t((c & 0x0F) << 12) | char32_t((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
      len = 3;
    } else if ((c >> 3) == 30 && i + 3 < s.size()) {
      // A character beyond the first 65536 (CJK extensions, emoji): one character, not four bytes.
      cp = char32_t((c & 0x07) << 18) | char32_t((s[i + 1] & 0x3F) << 12) | char32_t((s[i + 2] & 0x3F) << 6) |
           (s[i + 3] & 0x3F);
      len = 4;
    }
    out.push_back(FoldedLetter(cp));
    i += len;
  }
  return out;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) { return FoldedName(a) == FoldedName(b); }

// Names the kinds found in the order of the table, not of the text; the result is empty when there
// are none.
std::string HiddenCharactersOf(std::string_view text) {
  struct Hidden {
    std::string_view bytes;
    const char* words;
  };
  static constexpr Hidden kHidden[] = {
      {"\xC2\xA0", "a no-break space"},         {"\xE2\x80\xAF", "a narrow no-break space"},
      {"\xE2\x80\x8B", "a zero-width space"},  {"\xE2\x80\x89", "a thin space"},
      {"\xEF\xBB\xBF", "a byte order mark"},   {"\xE2\x80\x8E", "a left-to-right mark"},
      {"\t", "a tab"},                          {"\r", "a line break"},
      {"\n", "a line break"},
  };
  std::vector<std::string_view> found;
  for (const Hidden& h : kHidden) {
    if (text.find(h.bytes) == std::string_view::npos) continue;
    // Compared by words, so a text with both "\r" and "\n" says "a line break" once.
    if (std::find(found.begin(), found.end(), std::string_view(h.words)) == found.end()) found.push_back(h.words);
  }
  std::string words;
  for (std::size_t i = 0; i < found.size(); ++i) {
    // Three kinds read as "a, b and c".
    if (i > 0) words += i + 1 == found.size() ? " and " : ", ";
    words += found[i];
  }
  return words;
}

}  // namespace velantis
