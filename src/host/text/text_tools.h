#pragma once

// Small text helpers shared by the whole program: trimming, ASCII case, splitting, replacing, and
// the one rule for comparing the names of sheets, charts, series, shapes and settings (case
// folded for ASCII and Greek letters, accented Greek capitals included).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velantis {

// The text without the leading and trailing characters found in `blanks`.
std::string_view TrimmedView(std::string_view text, std::string_view blanks = " ");
// The text without leading and trailing spaces (tabs and line ends are kept).
std::string TrimBlanks(std::string_view text);
// The text without leading and trailing white space (space, tab, line ends, form feed).
std::string_view TrimWhitespace(std::string_view text);

// ASCII letters lower- or upper-cased; every other byte (UTF-8 included) kept as it is.
std::string AsciiLower(std::string text);
std::string AsciiUpper(std::string text);
// Where `keyword` first occurs in `text`, ASCII case ignored; npos when it does not, or when
// the keyword is empty.
std::size_t FindIgnoringCase(std::string_view text, std::string_view keyword);

// The characters of a text that a reader cannot see or tell from a blank, in words ("a no-break
// space", "a zero-width space and a tab"); empty when it holds none.
std::string HiddenCharactersOf(std::string_view text);

// The items between the separators; an empty text has no items, "a;;b" has three.
std::vector<std::string> SplitAt(std::string_view text, char separator);

// Every occurrence of `from` replaced by `to`, left to right, replacements not searched again.
// An empty `from` leaves the text as it is.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to);

// A UTF-8 name with ASCII and Greek capitals lower-cased (accented capitals to accented small
// letters, final sigma to sigma), as code points. Bytes that are not UTF-8 stay as they are.
std::u32string FoldedName(std::string_view name);
// Two names are the same when their folded forms are equal ("Σύνοψη" is "ΣΎΝΟΨΗ").
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

}  // namespace velantis
