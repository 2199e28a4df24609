/*
 * Turns one sheet into the text of its sheetData element, in pieces of a fixed number of rows. The
 * constructor merges the row formats, lists the stored cells and cuts the rows into blocks; Piece
 * prints one block by walking stored cells, extra cells and row formats side by side; the pieces
 * joined in index order make the whole element. Piece also records the bounds of what it wrote in
 * its block, so Dimension is complete once every piece has been made. SplitAtSheetData and
 * WithDimension work on the text around the table: the first cuts the table out, the second puts
 * the range in.
 */
#include "host/xlsx/xlsx_sheet_data.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

#include <pugixml.hpp>

#include "host/model/address.h"
#include "host/model/host_error.h"
#include "host/model/palette.h"
#include "host/model/text_metrics.h"
#include "host/model/worksheet.h"
#include "host/xlsx/xlsx_xml_depth.h"
#include "host/xlsx/xlsx_xml_print.h"

namespace velantis {

namespace {

// The longest text a cell of the file format holds, in characters.
constexpr std::size_t kMaxCellTextLength = 32767;
// Rows per piece: a piece of a long table is a few hundred kilobytes of text.
constexpr int kRowsPerPiece = 4096;

// The buffer holds the longest 64-bit number with its sign (20 characters), so the error code
// needs no look.
void AppendInt(std::string& out, long long v) {
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, end);
}

// The shortest text that reads back as the same double.
void AppendNumber(std::string& out, double v) {
  // The shortest form of a double takes at most 24 characters. A value that is not finite would
  // come out as "inf" or "nan"; for cell values CheckCellContent throws before this is reached.
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, end);
}

// Column letters are digits of base 26 without a zero, hence the c - 1, and come out last letter
// first. Column 28: 27 % 26 = 1 gives B, then 27 / 26 = 1 gives A, and the reversed buffer reads
// AB. Four letters reach column 475254; a column below 1 would give no letters.
void AppendCellRef(std::string& out, int row, int col) {
  char letters[4];
  int n = 0;
  for (int c = col; c > 0; c = (c - 1) / 26) letters[n++] = char('A' + (c - 1) % 26);
  while (n > 0) out += letters[--n];
  AppendInt(out, row);
}

// Text of an element: the XML specials as entities, a carriage return as a character reference
// (a reader takes the byte itself for a line feed), the control characters XML cannot hold in the
// file format's own escape (_xHHHH_).
void AppendEscaped(std::string& out, const std::string& text) {
  // `plain` is the start of the bytes not yet copied. Ordinary bytes are copied in one go when a
  // special one turns up, and flush steps over that byte because its replacement follows.
  std::size_t plain = 0;
  auto flush = [&](std::size_t i) {
    out.append(text, plain, i - plain);
    plain = i + 1;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char ch = static_cast<unsigned char>(text[i]);
    switch (ch) {
      case '&': flush(i); out += "&amp;"; break;
      case '<': flush(i); out += "&lt;"; break;
      case '>': flush(i); out += "&gt;"; break;
      case '\r': flush(i); out += "&#13;"; break;
      // Tab and line feed are legal in XML and stay as they are; they are listed so that the
      // control character case below does not take them.
      case '\t':
      case '\n': break;
      default:
        if (ch < 0x20) {
          // Example: byte 0x0B becomes _x000B_. Bytes from 0x80 up, the parts of longer UTF-8
          // characters, never come here.
          flush(i);
          static const char kHex[] = "0123456789ABCDEF";
          out += "_x00";
          out += kHex[ch >> 4];
          out += kHex[ch & 15];
          out += '_';
        }
    }
  }
  out.append(text, plain, std::string::npos);
}

// Without xml:space="preserve" a reader may drop blanks at the ends of a text. Blanks inside it
// need no mark, so the two end characters decide.
bool NeedsPreserve(const std::string& text) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  return !text.empty() && (space(text.front()) || space(text.back()));
}

void AppendTextElement(std::string& out, const std::string& text) {
  out += NeedsPreserve(text) ? "<t xml:space=\"preserve\">" : "<t>";
  AppendEscaped(out, text);
  out += "</t>";
}

void AppendRunProperties(std::string& out, const Font& font) {
  out += "<rPr>";
  if (font.bold) out += "<b/>";
  if (font.italic) out += "<i/>";
  if (font.strikethrough) out += "<strike/>";
  if (font.underline == Underline::Single) out += "<u/>";
  if (font.underline == Underline::Double) out += "<u val=\"double\"/>";
  if (font.script == Script::Superscript) out += "<vertAlign val=\"superscript\"/>";
  if (font.script == Script::Subscript) out += "<vertAlign val=\"subscript\"/>";
  out += "<sz val=\"";
  AppendNumber(out, font.size);
  out += "\"/>";
  if (!font.colour.IsAutomatic()) {
    char rgb[16];
    // The file wants opaque alpha and then red, green, blue, while the model keeps blue first;
    // BgrToRgbHex swaps them.
    std::snprintf(rgb, sizeof rgb, "FF%06X", unsigned(BgrToRgbHex(font.colour.Resolve())));
    out += "<color rgb=\"";
    out += rgb;
    out += "\"/>";
  }
  out += "<rFont val=\"";
  std::string name;
  AppendEscaped(name, font.name);
  // The name stands in an attribute, where a quote would end the value, and AppendEscaped leaves
  // quotes alone. They are replaced after it, so that the & of &quot; is not escaped a second
  // time.
  for (char c : name) out += c == '"' ? std::string("&quot;") : std::string(1, c);
  out += "\"/><family val=\"2\"/></rPr>";
}

// Byte offset of code point `n` in a UTF-8 text.
std::size_t ByteOffset(const std::string& text, std::size_t n) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a character, the others start one. When `n` is the
    // number of characters or more, the size of the text is returned, which makes it usable as an
    // end offset.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (count == n) return i;
      ++count;
    }
  }
  return text.size();
}

// The runs of one font each of a text with per-character fonts, as <r> elements; false when
// one font covers the whole text (a plain string does).
bool AppendRichRuns(std::string& out, const Worksheet& ws, int r, int c, const std::string& text) {
  const auto& runs = ws.Runs(r, c);
  const Font& base = ws.Style(r, c).font;
  const std::size_t n = Utf8Length(text);
  // Each character starts with the cell's font and takes that of a run covering it; where runs
  // overlap the later one wins. The part of a run beyond the text is ignored.
  std::vector<const Font*> per_char(n, &base);
  for (const auto& run : runs)
    for (std::size_t i = run.start; i < std::min(n, run.start + run.length); ++i) per_char[i] = &run.font;
  // Neighbours are joined by comparing the fonts themselves, not the pointers, so two runs of
  // equal fonts make one span. Example: "abcde" with a bold run at 1 of length 2 gives [0,1),
  // [1,3) and [3,5).
  std::vector<std::pair<std::size_t, std::size_t>> spans;
  for (std::size_t i = 0; i < n;) {
    std::size_t j = i + 1;
    while (j < n && *per_char[j] == *per_char[i]) ++j;
    spans.push_back({i, j});
    i = j;
  }
  // Returned before anything is added to `out`, since the caller then writes the text as a plain
  // string. An empty text has no spans and ends here too.
  if (spans.size() < 2) return false;
  for (auto [a, b] : spans) {
    out += "<r>";
    AppendRunProperties(out, *per_char[a]);
    const std::size_t from = ByteOffset(text, a), to = ByteOffset(text, b);
    AppendTextElement(out, text.substr(from, to - from));
    out += "</r>";
  }
  return true;
}

// What no spreadsheet can hold is refused with the cell's name, never written or dropped.
void CheckCellContent(const Worksheet& ws, int r, int c, const CellValue& v) {
  if (v.IsNumber() && !std::isfinite(v.Number()))
    throw HostError("the cell " + ws.name() + "!" + CellAddress(r, c) + " holds a number that is not finite (" +
                    (std::isnan(v.Number()) ? "NaN" : "infinite") + ")");
  // The size in bytes is never below the number of characters, so the count, which walks the text,
  // is made just for texts that might be too long.
  if (v.IsText() && v.Text().size() > kMaxCellTextLength && Utf8Length(v.Text()) > kMaxCellTextLength)
    throw HostError("the text of the cell " + ws.name() + "!" + CellAddress(r, c) + " has " +
                    std::to_string(Utf8Length(v.Text())) + " characters; a cell holds at most " +
                    std::to_string(kMaxCellTextLength));
}

// The opening of a <c> element up to its attributes' end (no ">").
void OpenCell(std::string& out, int r, int c, std::int32_t xf) {
  out += "<c r=\"";
  AppendCellRef(out, r, c);
  out += '"';
  // A cell without the s attribute has format 0, so 0 and the -1 of a style without an index both
  // leave it out.
  if (xf > 0) {
    out += " s=\"";
    AppendInt(out, xf);
    out += '"';
  }
}

// A file's <c> element as FileCells holds it, read as it was printed; false when it is not one.
bool ReadKeptCell(std::string_view cell, pugi::xml_document& doc) {
  // The whitespace option keeps a text made of blanks alone when it is the only content of its
  // element, as in <t> </t>; the default parse would drop it and the cell would lose its text.
  return LoadPartXml(doc, cell, pugi::parse_default | pugi::parse_ws_pcdata_single, pugi::encoding_utf8) &&
         doc.document_element();
}

// The format index of a file's <c> element as FileCells holds it (0: none).
std::int32_t CellFormatOf(std::string_view cell) {
  pugi::xml_document doc;
  if (!ReadKeptCell(cell, doc)) return 0;
  return std::int32_t(doc.document_element().attribute("s").as_uint());
}

}  // namespace

void AppendWithCellFormat(std::string& out, std::string_view cell, std::int32_t xf) {
  pugi::xml_document doc;
  // Text that does not parse is passed on unchanged, with its old format, rather than lost.
  if (!ReadKeptCell(cell, doc)) {
    out += cell;
    return;
  }
  // The new index stands where the old one stood, else after the other attributes.
  pugi::xml_node c = doc.document_element();
  pugi::xml_attribute s = c.attribute("s");
  // Removing an attribute that is not there does nothing, so a cell without one needs no check.
  if (xf <= 0) c.remove_attribute(s);
  else (s ? s : c.append_attribute("s")).set_value(xf);
  AppendPrintedXml(out, c);
}

namespace {

void AppendInlineString(std::string& out, int r, int c, std::int32_t xf, const std::string& text) {
  OpenCell(out, r, c, xf);
  out += " t=\"inlineStr\"><is>";
  AppendTextElement(out, text);
  out += "</is></c>";
}

void AppendFormula(std::string& out, const std::string& formula) {
  out += "<f>";
  // The file format holds formulas without the leading equals sign, so one is taken off if
  // present.
  AppendEscaped(out, formula.size() > 0 && formula[0] == '=' ? formula.substr(1) : formula);
  out += "</f>";
}

void AppendCell(std::string& out, const Worksheet& ws, int r, int c, const Cell& cell, std::int32_t xf) {
  const CellValue& v = cell.value;
  CheckCellContent(ws, r, c, v);
  OpenCell(out, r, c, xf);
  // A formula goes out with its last value beside it, so that a reader can show the cell without
  // calculating. The type attribute describes that value, not the formula.
  if (cell.has_formula) {
    const std::string& f = ws.Formula(r, c);
    // A boolean result is written as its number, without a type attribute.
    if (v.IsNumber() || v.IsBool()) {
      out += '>';
      AppendFormula(out, f);
      out += "<v>";
      AppendNumber(out, v.AsNumber().value_or(0));
      out += "</v></c>";
    } else if (v.IsText() || v.IsError()) {
      out += " t=\"str\">";
      AppendFormula(out, f);
      out += "<v>";
      AppendEscaped(out, v.AsText());
      out += "</v></c>";
    } else {
      out += '>';
      AppendFormula(out, f);
      out += "<v>0</v></c>";
    }
  } else if (v.IsNumber()) {
    out += "><v>";
    AppendNumber(out, v.Number());
    out += "</v></c>";
  } else if (v.IsText()) {
    const std::string& text = v.Text();
    // An empty text leaves just the cell and its format, with no string element.
    if (text.empty()) {
      out += "/>";
      return;
    }
    out += " t=\"inlineStr\"><is>";
    // AppendRichRuns adds nothing when it returns false, so the plain element can follow in the
    // same place.
    if (!cell.has_runs || !AppendRichRuns(out, ws, r, c, text)) AppendTextElement(out, text);
    out += "</is></c>";
  } else if (v.IsBool()) {
    out += v.Bool() ? " t=\"b\"><v>1</v></c>" : " t=\"b\"><v>0</v></c>";
  } else if (v.IsError()) {
    // An error value is kept as a formula giving it, as a spreadsheet program writes one.
    static const char* kFormulas[] = {"#NULL!", "1/0", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "NA()"};
    out += " t=\"str\"><f>";
    // The table is indexed by the number of the error, so its order must follow the enumerators; a
    // new error needs an entry here.
    AppendEscaped(out, kFormulas[int(v.Error())]);
    out += "</f><v>";
    AppendEscaped(out, CellErrorText(v.Error()));
    out += "</v></c>";
  } else {
    out += "/>";
  }
}

}  // namespace

std::vector<bool> StylesInUse(const Worksheet& ws) {
  std::vector<bool> used(ws.styles().Size(), false);
  ws.ForEachCell([&](int, int, const Cell& cell) {
    if (cell.style < used.size()) used[cell.style] = true;
  });
  return used;
}

SheetDataWriter::SheetDataWriter(SheetDataPlan plan) : plan_(std::move(plan)) {
  const Worksheet& ws = *plan_.sheet;
  std::map<int, RowFormat> rows;
  // Heights, hidden rows and outlines come from separate tables. The first to name a row creates
  // its entry and the others fill it in; the map keeps the rows ascending, which the searches in
  // Piece need.
  auto row = [&](int r) -> RowFormat& { return rows.try_emplace(r, RowFormat{r}).first->second; };
  for (const auto& [r, h] : ws.RowHeights()) row(r).height = h;
  for (const auto& [r, h] : ws.HiddenRows())
    if (h) row(r).hidden = true;
  for (const auto& [r, o] : ws.RowOutlines()) {
    row(r).outline_level = o.level;
    row(r).collapsed = o.collapsed;
  }
  rows_.reserve(rows.size());
  for (const auto& [r, format] : rows) rows_.push_back(format);
  // The list holds pointers into the sheet, so the sheet must stay alive and unchanged until the
  // last piece is written. The code below also counts on the cells coming row by row, columns
  // ascending.
  ws.ForEachCell([&](int r, int c, const Cell& cell) { cells_.push_back(StoredCell{r, c, &cell}); });
  int last = cells_.empty() ? 0 : cells_.back().row;
  if (!rows_.empty()) last = std::max(last, rows_.back().row);
  if (!plan_.extras.empty()) last = std::max(last, plan_.extras.back().row);
  std::size_t cell = 0;
  // With a last row of 10000 the blocks are 1-4096, 4097-8192 and 8193-10000. An empty sheet still
  // gets one block of row 1, so that a piece exists to write the opening and closing tags.
  for (int first = 1; first <= std::max(last, 1); first += kRowsPerPiece) {
    Block b;
    b.first_row = first;
    b.last_row = std::min(first + kRowsPerPiece - 1, std::max(last, 1));
    b.first_cell = cell;
    while (cell < cells_.size() && cells_[cell].row <= b.last_row) ++cell;
    b.end_cell = cell;
    blocks_.push_back(b);
  }
}

std::string SheetDataWriter::Piece(std::size_t index) {
  const Worksheet& ws = *plan_.sheet;
  Block& block = blocks_[index];
  std::string out;
  if (index == 0) out += "<sheetData>";

  // Each piece finds its own starting places by binary search and so does not depend on an earlier
  // piece having been made. The extras must be sorted by row and then column.
  auto row_it = std::lower_bound(rows_.begin(), rows_.end(), block.first_row,
                                 [](const RowFormat& e, int r) { return e.row < r; });
  auto extra_it = std::lower_bound(plan_.extras.begin(), plan_.extras.end(), block.first_row,
                                   [](const ExtraCell& e, int r) { return e.row < r; });
  const auto extra_end = std::lower_bound(plan_.extras.begin(), plan_.extras.end(), block.last_row + 1,
                                          [](const ExtraCell& e, int r) { return e.row < r; });
  int open_row = 0;

  auto write_row_start = [&](int r, bool empty) {
    out += "<row r=\"";
    AppendInt(out, r);
    out += '"';
    double height = plan_.row_height;
    RowFormat format;
    // The iterator moves on once its row is written, so a row's format is used once and
    // flush_rows_before does not write the row again.
    if (row_it != rows_.end() && row_it->row == r) {
      format = *row_it;
      if (format.height >= 0) height = format.height;
      ++row_it;
    }
    // The row's own height goes before the plan's; when both are negative the row gets no height.
    if (height >= 0) {
      out += " ht=\"";
      AppendNumber(out, height);
      out += "\" customHeight=\"1\"";
    }
    if (format.hidden) out += " hidden=\"1\"";
    if (format.outline_level) {
      out += " outlineLevel=\"";
      AppendInt(out, format.outline_level);
      out += '"';
    }
    if (format.collapsed) out += " collapsed=\"1\"";
    out += empty ? "/>" : ">";
  };
  // Rows that have only a height, are hidden or lie in a group, before row `r` (and inside the block).
  auto flush_rows_before = [&](int r) {
    while (row_it != rows_.end() && row_it->row < r && row_it->row <= block.last_row) write_row_start(row_it->row, true);
  };
  // Rows arrive ascending, so the first is the least and the latest the greatest; columns start
  // over in each row and need real comparisons. 0 means nothing noted yet. Rows without cells are
  // not noted and do not widen the dimension.
  auto note = [&](int r, int c) {
    if (!block.min_row) block.min_row = r;
    block.max_row = r;
    block.min_col = block.min_col ? std::min(block.min_col, c) : c;
    block.max_col = std::max(block.max_col, c);
  };
  // Closes the open row, writes the formatted rows without cells that lie between, then opens row
  // `r`. Rows must be asked for in ascending order; 0 in open_row means none is open.
  auto go_to_row = [&](int r) {
    if (open_row == r) return;
    if (open_row) out += "</row>";
    flush_rows_before(r);
    write_row_start(r, false);
    open_row = r;
  };
  auto write_extra = [&](const ExtraCell& e) {
    go_to_row(e.row);
    note(e.row, e.col);
    if (e.kind == ExtraCell::Kind::Shown) {
      AppendInlineString(out, e.row, e.col, e.xf, e.text);
    } else {
      OpenCell(out, e.row, e.col, e.xf);
      out += "/>";
    }
  };
  // A merge of two sorted lists. Extras before the stored cell go first. On the same address a
  // Shown extra replaces the stored cell, and an extra of another kind gives way to it. Example:
  // cells B2 and D2 with extras A2 and a Shown B2 give A2, the extra's B2, then D2.
  for (std::size_t i = block.first_cell; i < block.end_cell; ++i) {
    const int r = cells_[i].row, c = cells_[i].col;
    const Cell& cell = *cells_[i].cell;
    while (extra_it != extra_end && (extra_it->row < r || (extra_it->row == r && extra_it->col < c))) write_extra(*extra_it++);
    if (extra_it != extra_end && extra_it->row == r && extra_it->col == c) {
      const ExtraCell& e = *extra_it++;
      if (e.kind == ExtraCell::Kind::Shown) {
        write_extra(e);
        continue;
      }
    }
    go_to_row(r);
    note(r, c);
    std::int32_t xf = cell.style < plan_.xf_of_style.size() ? plan_.xf_of_style[cell.style] : -1;
    // Looks for the file's own element where the cell has not been written to, or has been but
    // keeps the file's format. When none is found the cell is printed from the model below.
    if (plan_.file_cells && (!Worksheet::Written(cell) || cell.file_format)) {
      if (auto kept = plan_.file_cells->find(FileCellKey(r, c)); kept != plan_.file_cells->end()) {
        if (Worksheet::Written(cell)) {
          // Written anew, with the file's format that holds more than its style.
          xf = CellFormatOf(kept->second);
        } else {
          // A cell given a new format only keeps the file's form with that format.
          if (cell.restyled) AppendWithCellFormat(out, kept->second, xf);
          else out += kept->second;
          continue;
        }
      }
    }
    AppendCell(out, ws, r, c, cell, xf);
  }
  while (extra_it != extra_end) write_extra(*extra_it++);
  if (open_row) out += "</row>";
  // Rows with a format but no cells may follow the last cell of the block; they belong to this
  // piece, as the next one starts its search after them.
  flush_rows_before(block.last_row + 1);
  if (index + 1 == blocks_.size()) out += "</sheetData>";
  return out;
}

std::string SheetDataWriter::Dimension() const {
  int min_row = 0, max_row = 0, min_col = 0, max_col = 0;
  for (const Block& b : blocks_) {
    // A block that noted no cell has no bounds, and its zeros would spoil the minimum.
    if (!b.min_row) continue;
    if (!min_row) min_row = b.min_row;
    max_row = b.max_row;
    min_col = min_col ? std::min(min_col, b.min_col) : b.min_col;
    max_col = std::max(max_col, b.max_col);
  }
  // A sheet without cells still needs a valid reference. One cell gives a single address such as
  // B2, more give a range such as B2:D9.
  if (!min_row) return "A1";
  std::string out;
  AppendCellRef(out, min_row, min_col);
  if (min_row != max_row || min_col != max_col) {
    out += ':';
    AppendCellRef(out, max_row, max_col);
  }
  return out;
}

SheetPartFrame SplitAtSheetData(const std::string& xml) {
  SheetPartFrame frame;
  std::size_t start = xml.find("<sheetData");
  if (start == std::string::npos) throw HostError("the written sheet part has no cell table");
  std::size_t end;
  const std::size_t tag_end = xml.find('>', start);
  if (tag_end == std::string::npos) throw HostError("the written sheet part has no cell table");
  // An empty table may be written as one self-closing tag, which has no end tag to look for.
  // Either way the tags themselves are in neither half, since the pieces bring their own.
  if (xml[tag_end - 1] == '/') {
    end = tag_end + 1;
  } else {
    const std::size_t close = xml.find("</sheetData>", tag_end);
    if (close == std::string::npos) throw HostError("the written sheet part has no end of its cell table");
    end = close + std::strlen("</sheetData>");
  }
  frame.before = xml.substr(0, start);
  frame.after = xml.substr(end);
  return frame;
}

std::string WithDimension(std::string before, const std::string& dimension) {
  const std::size_t dim = before.find("<dimension ");
  if (dim != std::string::npos) {
    const std::size_t dim_end = before.find("/>", dim);
    // The + 2 takes in the "/>" of the old element. A text without a dimension element is returned
    // unchanged.
    if (dim_end != std::string::npos) before.replace(dim, dim_end + 2 - dim, "<dimension ref=\"" + dimension + "\"/>");
  }
  return before;
}

}  // namespace velantis
