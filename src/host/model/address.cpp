/*
 * Converts between address text and 1-based row and column numbers, and rewrites the references
 * inside formulas. Parsing goes from the outside in: a sheet reference loses its sheet name, the
 * range is split at the colon, and each side is read as R1C1 or as A1. Parsers return nothing on
 * text they cannot read, and zero stands for a missing row or column while a part is being read.
 * The two formula functions do not use those parsers; they scan character by character and copy
 * what they do not recognise as a reference.
 */
#include "host/model/address.h"

#include <algorithm>
#include <cctype>

#include "host/text/text_tools.h"

namespace velantis {

namespace {

// Takes one to eight digits, so the largest value, 99999999, fits an int without overflow. The
// output is written only on success.
bool ParseDigits(std::string_view s, int& out) {
  if (s.empty() || s.size() > 8) return false;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  out = v;
  return true;
}

// One part of an A1 address: column letters and/or row digits, each optionally after "$".
struct A1Part {
  int row = 0;  // 0 when absent
  int col = 0;
};

// Reads an optional "$", letters, an optional "$" and digits, in that order. "$B$3" gives column 2
// and row 3, "$B" leaves the row at 0, and "$5" leaves the column at 0.
std::optional<A1Part> ParseA1Part(std::string_view s) {
  A1Part p;
  std::size_t i = 0;
  if (i < s.size() && s[i] == '$') ++i;
  std::size_t letters_start = i;
  while (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i]))) ++i;
  std::string_view letters = s.substr(letters_start, i - letters_start);
  if (!letters.empty()) {
    p.col = ColumnNumber(letters);
    if (p.col == 0) return std::nullopt;
  } else if (letters_start != 0) {
    // "$5" is a whole-row part with a dollar: allowed.
  }
  if (i < s.size() && s[i] == '$') ++i;
  std::string_view digits = s.substr(i);
  if (!digits.empty()) {
    // Row 0 is refused here, which keeps 0 free to mean that no row was given.
    if (!ParseDigits(digits, p.row) || p.row < 1 || p.row > kMaxRows) return std::nullopt;
  }
  if (p.row == 0 && p.col == 0) return std::nullopt;
  return p;
}

// "R3C2" (absolute only; relative R[1]C[1] has no meaning without a base cell).
std::optional<CellRef> ParseR1C1Cell(std::string_view s) {
  if (s.size() < 4 || (s[0] != 'R' && s[0] != 'r')) return std::nullopt;
  // The search starts after the "R". In "R3C2" the "C" is at index 2, so "3" is the row and "2"
  // the column; brackets fail in ParseDigits.
  auto c = s.find_first_of("Cc", 1);
  if (c == std::string_view::npos) return std::nullopt;
  int row = 0, col = 0;
  if (!ParseDigits(s.substr(1, c - 1), row) || !ParseDigits(s.substr(c + 1), col)) return std::nullopt;
  if (row < 1 || row > kMaxRows || col < 1 || col > kMaxColumns) return std::nullopt;
  return CellRef{row, col};
}

}  // namespace

// Rows and columns are sorted separately, so two opposite corners in either direction work: (5,1)
// and (2,3) give rows 2 to 5 and columns 1 to 3. This keeps the order that RangeRef's size and
// containment methods rely on.
RangeRef RangeRef::Block(int row1, int col1, int row2, int col2) {
  return {{std::min(row1, row2), std::min(col1, col2)}, {std::max(row1, row2), std::max(col1, col2)}};
}

// Column letters have no zero digit, so one is taken off before each division. For 28, 27 % 26 is
// 1, giving "B", and 27 / 26 leaves 1, which puts "A" in front: "AB".
std::string ColumnLetters(int col) {
  if (col < 1 || col > kMaxColumns) return {};
  std::string s;
  while (col > 0) {
    int rem = (col - 1) % 26;
    s.insert(s.begin(), char('A' + rem));
    col = (col - 1) / 26;
  }
  return s;
}

// The reverse of ColumnLetters, with A counting as 1: "AB" is 1 * 26 + 2 = 28. Three letters can
// reach 18278 ("ZZZ"), so the sheet's limit is still checked at the end.
int ColumnNumber(std::string_view letters) {
  if (letters.empty() || letters.size() > 3) return 0;
  int v = 0;
  for (char c : letters) {
    if (!std::isalpha(static_cast<unsigned char>(c))) return 0;
    v = v * 26 + (std::toupper(static_cast<unsigned char>(c)) - 'A' + 1);
  }
  return v <= kMaxColumns ? v : 0;
}

std::string CellAddress(int row, int col, bool absolute) {
  std::string s;
  if (absolute) s += '$';
  s += ColumnLetters(col);
  if (absolute) s += '$';
  s += std::to_string(row);
  return s;
}

std::string CellAddress(CellRef c, bool absolute) { return CellAddress(c.row, c.col, absolute); }

std::string RangeAddress(const RangeRef& r, bool absolute) {
  const char* d = absolute ? "$" : "";
  // The whole sheet counts as both whole columns and whole rows. Each short form excludes the
  // other, so it is written by its corners, as "A1:XFD1048576".
  if (r.IsWholeColumns() && !r.IsWholeRows())
    return d + ColumnLetters(r.first.col) + ":" + d + ColumnLetters(r.last.col);
  if (r.IsWholeRows() && !r.IsWholeColumns())
    return d + std::to_string(r.first.row) + ":" + d + std::to_string(r.last.row);
  if (r.IsSingleCell()) return CellAddress(r.first, absolute);
  return CellAddress(r.first, absolute) + ":" + CellAddress(r.last, absolute);
}

std::string RangeAddressR1C1(const RangeRef& r) {
  std::string a = "R" + std::to_string(r.first.row) + "C" + std::to_string(r.first.col);
  if (r.IsSingleCell()) return a;
  return a + ":R" + std::to_string(r.last.row) + "C" + std::to_string(r.last.col);
}

std::optional<RangeRef> ParseRangeAddress(std::string_view text) {
  text = TrimWhitespace(text);
  if (text.empty()) return std::nullopt;
  auto colon = text.find(':');
  std::string_view a = TrimWhitespace(text.substr(0, colon));
  // Without a colon both sides are the same text, so a single cell goes through the same path and
  // becomes a block of one cell.
  std::string_view b = colon == std::string_view::npos ? a : TrimWhitespace(text.substr(colon + 1));
  // R1C1 is tried first, and once the left side matches, the right side must match too: "R1C1:B2"
  // is refused. The two forms do not clash, since "R3C2" has letters after digits and cannot be an
  // A1 part.
  if (auto ra = ParseR1C1Cell(a)) {
    auto rb = ParseR1C1Cell(b);
    if (!rb) return std::nullopt;
    return RangeRef::Block(ra->row, ra->col, rb->row, rb->col);
  }
  auto pa = ParseA1Part(a);
  auto pb = ParseA1Part(b);
  if (!pa || !pb) return std::nullopt;
  // Zero means absent, so a side is a cell only when it has both numbers. Mixed sides such as
  // "A1:C" or "A:5" match none of the cases below and give nothing.
  bool a_cell = pa->row && pa->col, b_cell = pb->row && pb->col;
  if (a_cell && b_cell) return RangeRef::Block(pa->row, pa->col, pb->row, pb->col);
  if (colon == std::string_view::npos) return std::nullopt;  // "A" or "5" alone
  if (!pa->row && !pb->row && pa->col && pb->col)  // "A:C"
    return RangeRef::Block(1, pa->col, kMaxRows, pb->col);
  if (!pa->col && !pb->col && pa->row && pb->row)  // "3:5"
    return RangeRef::Block(pa->row, 1, pb->row, kMaxColumns);
  return std::nullopt;
}

// The test is on the corners, not the spelling, so "B3:B3" is accepted as the cell B3.
std::optional<CellRef> ParseCellAddress(std::string_view text) {
  auto r = ParseRangeAddress(text);
  if (!r || !r->IsSingleCell()) return std::nullopt;
  return r->first;
}

std::string QuoteSheetName(const std::string& sheet) {
  // An empty name or one that starts with a digit is always quoted. Bytes from 0x80 up count as
  // plain in the loop below, so UTF-8 letters such as Greek ones need no quotes.
  bool plain = !sheet.empty() && !std::isdigit(static_cast<unsigned char>(sheet[0]));
  for (unsigned char c : sheet)
    if (!(std::isalnum(c) || c == '_' || c == '.' || c >= 0x80)) plain = false;
  // A name that reads as a cell address ("A1", "R1C1") needs quotes too.
  if (plain && ParseRangeAddress(sheet)) plain = false;
  if (plain) return sheet;
  std::string q = "'";
  // A quote inside the name is doubled, which ParseSheetReference undoes: It's becomes 'It''s'.
  for (char c : sheet) {
    q += c;
    if (c == '\'') q += '\'';
  }
  return q + "'";
}

std::string SheetReferenceText(const std::string& sheet, const RangeRef& r) {
  if (sheet.empty()) return RangeAddress(r, true);
  return QuoteSheetName(sheet) + "!" + RangeAddress(r, true);
}

std::optional<SheetRangeRef> ParseSheetReference(std::string_view text) {
  text = TrimWhitespace(text);
  if (!text.empty() && text.front() == '=') text = TrimWhitespace(text.substr(1));
  SheetRangeRef out;
  if (!text.empty() && text.front() == '\'') {
    std::size_t i = 1;
    std::string name;
    for (; i < text.size(); ++i) {
      if (text[i] == '\'') {
        // Two quotes in a row stand for one quote in the name; a single one ends the name.
        if (i + 1 < text.size() && text[i + 1] == '\'') {
          name += '\'';
          ++i;
          continue;
        }
        break;
      }
      name += text[i];
    }
    // One check covers two failures: a closing quote not followed by "!", and a quote that was
    // never closed, where the loop leaves i at the end of the text.
    if (i + 1 >= text.size() || text[i + 1] != '!') return std::nullopt;
    out.sheet = name;
    text = text.substr(i + 2);
  } else if (auto bang = text.rfind('!'); bang != std::string_view::npos) {
    out.sheet = std::string(TrimWhitespace(text.substr(0, bang)));
    text = text.substr(bang + 1);
  }
  auto r = ParseRangeAddress(text);
  if (!r) return std::nullopt;
  out.range = *r;
  return out;
}

}  // namespace velantis

namespace velantis {

namespace {

// Reads "R", "R5", "R[-2]" (kind 'R') or the same with 'C' at text[i]; returns the absolute
// number (relative to `base`) and whether it was given at all. Advances i.
bool ReadR1C1Part(std::string_view f, std::size_t& i, char letter, int base, int& out) {
  // On failure neither i nor out changes, so the caller can go on to try the other letter at the
  // same place.
  if (i >= f.size() || std::toupper(static_cast<unsigned char>(f[i])) != letter) return false;
  std::size_t j = i + 1;
  if (j < f.size() && f[j] == '[') {
    std::size_t k = j + 1;
    bool neg = false;
    if (k < f.size() && (f[k] == '-' || f[k] == '+')) neg = f[k++] == '-';
    int v = 0;
    std::size_t digits = k;
    while (k < f.size() && std::isdigit(static_cast<unsigned char>(f[k]))) v = v * 10 + (f[k++] - '0');
    // Brackets need at least one digit and a closing "]", so "R[]" and "R[-]" are not references.
    if (k == digits || k >= f.size() || f[k] != ']') return false;
    // The bracketed number is an offset from the base: "R[-2]" with base 5 gives row 3.
    out = base + (neg ? -v : v);
    i = k + 1;
    return true;
  }
  int v = 0;
  std::size_t k = j;
  while (k < f.size() && std::isdigit(static_cast<unsigned char>(f[k]))) v = v * 10 + (f[k++] - '0');
  // A bare letter means the base's own row or column; a number without brackets is absolute.
  out = k == j ? base : v;
  i = k;
  return true;
}

}  // namespace

// Copies the formula and replaces each R1C1 token that stands alone. For the cell in row 4, column
// 2, "R[-3]C:R[-1]C" is read as two tokens around the colon, B1 and B3, giving "B1:B3".
std::string FormulaR1C1ToA1(std::string_view f, CellRef at) {
  std::string out;
  std::size_t i = 0;
  bool in_text = false;
  while (i < f.size()) {
    char c = f[i];
    if (c == '"') {
      // A doubled quote inside a text flips the flag twice, so the state is right again after it.
      in_text = !in_text;
      out += c;
      ++i;
      continue;
    }
    // An R or C counts only at the start of a word, so the "R" in "VAR" is left alone.
    bool starts_token = i == 0 || !(std::isalnum(static_cast<unsigned char>(f[i - 1])) ||
                                    f[i - 1] == '_' || f[i - 1] == '.');
    if (!in_text && starts_token && (c == 'R' || c == 'r' || c == 'C' || c == 'c')) {
      std::size_t j = i;
      int row = at.row, col = at.col;
      bool has_r = ReadR1C1Part(f, j, 'R', at.row, row);
      bool has_c = ReadR1C1Part(f, j, 'C', at.col, col);
      // The token must also end here. In "ROUND(" the "R" is followed by "O", and a "(" directly
      // after would mark a function name, so neither is converted.
      bool ends_token = j >= f.size() || !(std::isalnum(static_cast<unsigned char>(f[j])) ||
                                           f[j] == '_' || f[j] == '(');
      if ((has_r || has_c) && ends_token && j > i + 0) {
        if (has_r && has_c) {
          out += CellAddress(row, col, false);
        } else if (has_r) {
          // A row alone means the whole row, so "R5" becomes "5:5"; a column alone works the same
          // way, and "C3" becomes "C:C".
          out += std::to_string(row) + ":" + std::to_string(row);
        } else {
          out += ColumnLetters(col) + ":" + ColumnLetters(col);
        }
        i = j;
        continue;
      }
    }
    out += c;
    ++i;
  }
  return out;
}

}  // namespace velantis

namespace velantis {

// Scans for A1 references outside quoted text and moves the parts without "$". With one row and
// one column, "=A1+$B$2" becomes "=B2+$B$2".
std::string ShiftFormula(std::string_view f, int rows, int cols) {
  std::string out;
  bool in_text = false;
  std::size_t i = 0;
  auto is_word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.'; };
  while (i < f.size()) {
    char c = f[i];
    if (c == '"') {
      in_text = !in_text;
      out += c;
      ++i;
      continue;
    }
    if (in_text) {
      out += c;
      ++i;
      continue;
    }
    // Try [$]LETTERS[$]DIGITS at i.
    std::size_t j = i;
    bool col_abs = false, row_abs = false;
    if (j < f.size() && f[j] == '$') { col_abs = true; ++j; }
    std::size_t letters = j;
    while (j < f.size() && std::isalpha(static_cast<unsigned char>(f[j])) && j - letters < 4) ++j;
    std::size_t letters_end = j;
    if (j < f.size() && f[j] == '$') { row_abs = true; ++j; }
    std::size_t digits = j;
    while (j < f.size() && std::isdigit(static_cast<unsigned char>(f[j]))) ++j;
    // A reference needs both letters and digits and must not run on into a word or a "(". That is
    // what keeps the function name in "LOG10(" from being moved as column LOG, row 10.
    bool is_ref = letters_end > letters && j > digits && (j >= f.size() || (!is_word(f[j]) && f[j] != '('));
    if (is_ref) {
      int col = ColumnNumber(f.substr(letters, letters_end - letters));
      int row = 0;
      for (std::size_t k = digits; k < j; ++k) row = row * 10 + (f[k] - '0');
      // Letters beyond the last column give 0, so a name like "XYZ1" is not a reference and is
      // copied as a word below.
      if (col > 0 && row > 0) {
        if (!col_abs) col += cols;
        if (!row_abs) row += rows;
        // A reference pushed off the sheet becomes an error text, as when A1 is moved up by one
        // row.
        if (col < 1 || row < 1 || col > kMaxColumns || row > kMaxRows) {
          out += "#REF!";
        } else {
          out += (col_abs ? "$" : "") + ColumnLetters(col) + (row_abs ? "$" : "") + std::to_string(row);
        }
        i = j;
        continue;
      }
    }
    // Not a reference: copy the whole word so its tail is not taken for one.
    if (is_word(c) || c == '$') {
      // Without this step the "A1" at the end of a name like "TAX_A1" would be moved as a cell.
      std::size_t k = i;
      while (k < f.size() && (is_word(f[k]) || f[k] == '$')) ++k;
      out.append(f.substr(i, k - i));
      i = k;
      continue;
    }
    out += c;
    ++i;
  }
  return out;
}

}  // namespace velantis
