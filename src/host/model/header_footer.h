#pragma once

// The text of a page header or footer as the file format holds it: "&L", "&C" and "&R" begin its
// left, centre and right parts (text before any of them is the centre's), "&&" is a literal
// ampersand wherever it stands, and every other code (a font "&\"Arial,Bold\"", a size "&12", a
// field "&P", "&N", "&D", "&A", a picture "&G", ...) is text of its part, kept as it is.

#include <cstddef>
#include <string>
#include <string_view>

namespace velantis {

struct PageSetup;

// The most characters (code points) a header or footer holds in the file format.
inline constexpr std::size_t kHeaderFooterMostCharacters = 255;

struct HeaderFooterParts {
  std::string left, center, right;
  friend bool operator==(const HeaderFooterParts&, const HeaderFooterParts&) = default;
};

// The three parts of a header's or footer's text, each with its codes as the text held them.
HeaderFooterParts SplitHeaderFooter(std::string_view text);

// The text of the three parts: each part that is not empty after its code, left, centre, right. A
// part that ends in an ampersand that begins no code has it written as "&&" when a part follows, so
// that it does not take the next part's code for its own.
std::string JoinHeaderFooter(const HeaderFooterParts& parts);

// The odd-page header and footer of a page setup as the file holds them.
std::string OddHeaderText(const PageSetup& p);
std::string OddFooterText(const PageSetup& p);

// Whether a text fits the file format's limit, counted in characters.
bool HeaderFooterFits(const std::string& text);

// Makes `part` (the program's own) the left part of the odd-page footer where the footer then fits
// the limit. Where it would not, the footer stays as it is, the user's parts whole, and the result
// is false. A footer whose left part is `part` already stays as it is, and the result is true.
bool SetProgramsLeftFooter(PageSetup& p, const std::string& part);

}  // namespace velantis
