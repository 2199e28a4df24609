#include "e2e/e2e_layout_check.h"

#include <zip.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <tuple>

#include "e2e/e2e_sandbox.h"
#include "host/model/shape.h"
#include "host/text/vb_date.h"
#include "host/files/png_resolution.h"
#include "support/fixed_fonts.h"

namespace velantis::e2e {

namespace {

namespace fs = std::filesystem;

constexpr int kColumnsInSheet = 16384;
constexpr int kRowsInSheet = 1048576;
constexpr double kEmuPerPoint = 12700.0;
constexpr double kPointsPerPixel = 0.75;

// The directory part of a zip entry name ("xl/worksheets/sheet1.xml" -> "xl/worksheets").
std::string Folder(const std::string& part) {
  const auto slash = part.find_last_of('/');
  return slash == std::string::npos ? std::string() : part.substr(0, slash);
}

// Resolves a relationship target against the folder of the part that names it.
std::string Resolve(const std::string& folder, const std::string& target) {
  if (!target.empty() && target[0] == '/') return target.substr(1);
  std::vector<std::string> pieces;
  std::stringstream in(folder + "/" + target);
  std::string piece;
  while (std::getline(in, piece, '/')) {
    if (piece.empty() || piece == ".") continue;
    if (piece == "..") {
      if (!pieces.empty()) pieces.pop_back();
    } else {
      pieces.push_back(piece);
    }
  }
  std::string out;
  for (const auto& p : pieces) out += (out.empty() ? "" : "/") + p;
  return out;
}

std::string RelsOf(const std::string& part) {
  const std::string folder = Folder(part);
  const std::string file = part.substr(folder.empty() ? 0 : folder.size() + 1);
  return (folder.empty() ? "" : folder + "/") + "_rels/" + file + ".rels";
}

// Relationship id -> resolved part name, for the relationships of `part`.
std::map<std::string, std::string> Relationships(const SavedXlsx& book, const std::string& part) {
  std::map<std::string, std::string> out;
  pugi::xml_document doc;
  const std::string xml = book.Part(RelsOf(part));
  if (xml.empty() || !doc.load_string(xml.c_str())) return out;
  for (pugi::xml_node r : doc.child("Relationships").children("Relationship")) {
    if (std::string(r.attribute("TargetMode").as_string()) == "External") continue;
    out[r.attribute("Id").as_string()] = Resolve(Folder(part), r.attribute("Target").as_string());
  }
  return out;
}

// Local name of an element ("xdr:from" -> "from").
std::string Local(const pugi::xml_node& n) {
  std::string name = n.name();
  const auto colon = name.find(':');
  return colon == std::string::npos ? name : name.substr(colon + 1);
}

pugi::xml_node Child(const pugi::xml_node& n, const std::string& local) {
  for (pugi::xml_node c : n.children())
    if (Local(c) == local) return c;
  return {};
}

// Attribute by local name.
pugi::xml_attribute Attr(const pugi::xml_node& n, const std::string& local) {
  for (pugi::xml_attribute a : n.attributes()) {
    std::string name = a.name();
    const auto colon = name.find(':');
    if ((colon == std::string::npos ? name : name.substr(colon + 1)) == local) return a;
  }
  return {};
}

// Depth-first walk over every descendant with the local name.
template <typename Visit>
void ForEachNamed(const pugi::xml_node& n, const std::string& local, Visit visit) {
  for (pugi::xml_node c : n.children()) {
    if (c.type() != pugi::node_element) continue;
    if (Local(c) == local) visit(c);
    ForEachNamed(c, local, visit);
  }
}

// Concatenated text of every descendant with the local name.
std::string TextsOf(const pugi::xml_node& n, const std::string& local) {
  std::string out;
  ForEachNamed(n, local, [&](const pugi::xml_node& t) { out += t.text().as_string(); });
  return out;
}

bool HasVisibleText(const std::string& s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return !std::isspace(static_cast<unsigned char>(c)); });
}

// The words of a text: runs of letters (any script) of three or more characters.
std::vector<std::string> WordsOf(const std::string& text) {
  std::vector<std::string> out;
  std::string word;
  auto flush = [&] {
    if (word.size() >= 3) out.push_back(word);
    word.clear();
  };
  for (unsigned char c : text) {
    if (std::isalpha(c) || c >= 0x80)
      word.push_back(char(c));
    else
      flush();
  }
  flush();
  return out;
}

// "AB12" -> zero-based (row 11, column 27); false when it is no cell reference.
bool ParseCell(const std::string& ref, int& row, int& col) {
  std::size_t i = 0;
  if (i < ref.size() && ref[i] == '$') ++i;
  long c = 0;
  const std::size_t letters = i;
  while (i < ref.size() && std::isalpha(static_cast<unsigned char>(ref[i])))
    c = c * 26 + (std::toupper(static_cast<unsigned char>(ref[i++])) - 'A' + 1);
  if (i == letters || c > kColumnsInSheet) return false;
  if (i < ref.size() && ref[i] == '$') ++i;
  long r = 0;
  const std::size_t digits = i;
  while (i < ref.size() && std::isdigit(static_cast<unsigned char>(ref[i]))) r = r * 10 + (ref[i++] - '0');
  if (i == digits || i != ref.size() || r < 1 || r > kRowsInSheet) return false;
  row = int(r - 1);
  col = int(c - 1);
  return true;
}

// Pixel width of a column whose stored width is `width` characters (the stored width holds the
// padding already), as the spreadsheet programs compute it for the standard font, a digit 7
// pixels wide.
double ColumnPixels(double width) {
  if (width <= 0) return 0;
  return std::floor((256 * width + std::floor(128.0 / 7)) / 256 * 7);
}

// The font size and the alignment of each cell format of the workbook (by its index in cellXfs).
struct CellFormat {
  double points = 11;
  bool runs_on = true;  // text runs on into empty cells on its right
};

std::vector<CellFormat> CellFormats(const std::string& styles_xml) {
  std::vector<CellFormat> out;
  pugi::xml_document doc;
  if (styles_xml.empty() || !doc.load_string(styles_xml.c_str())) return out;
  std::vector<double> fonts;
  for (pugi::xml_node f : Child(doc.document_element(), "fonts").children())
    if (Local(f) == "font") fonts.push_back(Attr(Child(f, "sz"), "val").as_double(11));
  for (pugi::xml_node xf : Child(doc.document_element(), "cellXfs").children()) {
    if (Local(xf) != "xf") continue;
    CellFormat format;
    const std::size_t font = xf.attribute("fontId").as_uint();
    if (font < fonts.size()) format.points = fonts[font];
    if (pugi::xml_node a = Child(xf, "alignment")) {
      const std::string horizontal = a.attribute("horizontal").as_string();
      format.runs_on = !a.attribute("wrapText").as_bool() && (horizontal.empty() || horizontal == "general" || horizontal == "left");
    }
    out.push_back(format);
  }
  return out;
}

SavedSheet ReadSheet(const std::string& name, const std::string& part, const std::string& xml,
                     const std::vector<std::string>& shared, const std::vector<CellFormat>& formats) {
  SavedSheet sheet;
  sheet.name = name;
  sheet.part = part;
  pugi::xml_document doc;
  if (!doc.load_string(xml.c_str())) throw std::runtime_error("sheet part " + part + " does not read as XML");
  pugi::xml_node ws = doc.document_element();
  if (pugi::xml_node f = Child(ws, "sheetFormatPr")) {
    if (f.attribute("defaultRowHeight")) sheet.default_row_points = f.attribute("defaultRowHeight").as_double();
    if (f.attribute("defaultColWidth"))
      sheet.default_column_points = ColumnPixels(f.attribute("defaultColWidth").as_double()) * kPointsPerPixel;
  }
  for (pugi::xml_node col : Child(ws, "cols").children()) {
    if (Local(col) != "col") continue;
    const int first = col.attribute("min").as_int() - 1;
    const int last = std::min(col.attribute("max").as_int(), kColumnsInSheet) - 1;
    const bool hidden = col.attribute("hidden").as_bool();
    const double points = hidden ? 0 : ColumnPixels(col.attribute("width").as_double()) * kPointsPerPixel;
    if (last - first > 64 && points == sheet.default_column_points) continue;
    for (int c = std::max(first, 0); c <= last; ++c) sheet.column_points[c] = points;
  }
  for (pugi::xml_node row : Child(ws, "sheetData").children()) {
    if (Local(row) != "row") continue;
    const int r = row.attribute("r").as_int() - 1;
    if (row.attribute("hidden").as_bool())
      sheet.row_points[r] = 0;
    else if (row.attribute("ht"))
      sheet.row_points[r] = row.attribute("ht").as_double();
    for (pugi::xml_node c : row.children()) {
      if (Local(c) != "c") continue;
      int cr = 0, cc = 0;
      if (!ParseCell(c.attribute("r").as_string(), cr, cc)) continue;
      const std::string type = c.attribute("t").as_string();
      std::string shown;
      if (type == "inlineStr") {
        shown = TextsOf(Child(c, "is"), "t");
      } else if (type == "s") {
        const std::string v = Child(c, "v").text().as_string();
        const long k = v.empty() ? -1 : std::stol(v);
        if (k >= 0 && k < long(shared.size())) shown = shared[std::size_t(k)];
      } else {
        shown = Child(c, "v").text().as_string();
      }
      if (HasVisibleText(shown)) {
        sheet.filled.insert({cr, cc});
        sheet.shown[{cr, cc}] = shown;
        const std::size_t format = c.attribute("s").as_uint();
        const CellFormat f = format < formats.size() ? formats[format] : CellFormat{};
        sheet.font_points[{cr, cc}] = f.points;
        if (f.runs_on && (type == "s" || type == "inlineStr" || type == "str")) sheet.runs_on.insert({cr, cc});
      }
      if (type == "s" || type == "inlineStr" || type == "str")
        for (const std::string& w : WordsOf(shown)) sheet.words.insert(w);
    }
  }
  return sheet;
}

// One anchor point of a drawing: zero-based cell plus offsets in EMU.
struct Marker {
  int col = 0, row = 0;
  double col_off = 0, row_off = 0;
};

Marker ReadMarker(const pugi::xml_node& n) {
  Marker m;
  m.col = std::atoi(Child(n, "col").text().as_string());
  m.row = std::atoi(Child(n, "row").text().as_string());
  m.col_off = Child(n, "colOff").text().as_double();
  m.row_off = Child(n, "rowOff").text().as_double();
  return m;
}

void ReadDrawing(const SavedXlsx& book, const SavedSheet& sheet, const std::string& drawing_part,
                 std::vector<DrawingObject>& out) {
  pugi::xml_document doc;
  const std::string xml = book.Part(drawing_part);
  if (xml.empty() || !doc.load_string(xml.c_str())) return;
  const auto rels = Relationships(book, drawing_part);
  for (pugi::xml_node anchor : doc.document_element().children()) {
    const std::string kind = Local(anchor);
    if (kind != "twoCellAnchor" && kind != "oneCellAnchor" && kind != "absoluteAnchor") continue;
    DrawingObject o;
    o.sheet = sheet.name;
    pugi::xml_node body;
    for (pugi::xml_node c : anchor.children()) {
      const std::string n = Local(c);
      if (n == "pic" || n == "graphicFrame") body = c;
    }
    if (!body) continue;  // shapes and form controls are not pictures or charts
    o.is_chart = Local(body) == "graphicFrame";
    ForEachNamed(body, "cNvPr", [&](const pugi::xml_node& p) {
      if (o.name.empty()) o.name = p.attribute("name").as_string();
    });
    if (!o.is_chart) {
      ForEachNamed(body, "blip", [&](const pugi::xml_node& b) {
        const auto it = rels.find(Attr(b, "embed").as_string());
        if (it != rels.end()) o.image_part = it->second;
      });
    }
    if (o.is_chart) {
      ForEachNamed(body, "chart", [&](const pugi::xml_node& c) {
        const auto it = rels.find(Attr(c, "id").as_string());
        if (it != rels.end()) o.chart_part = it->second;
      });
    }
    const pugi::xml_node ext = Child(anchor, "ext");
    const double ext_w = Attr(ext, "cx").as_double() / kEmuPerPoint;
    const double ext_h = Attr(ext, "cy").as_double() / kEmuPerPoint;
    if (kind == "absoluteAnchor") {
      const pugi::xml_node pos = Child(anchor, "pos");
      o.left = Attr(pos, "x").as_double() / kEmuPerPoint;
      o.top = Attr(pos, "y").as_double() / kEmuPerPoint;
      o.right = o.left + ext_w;
      o.bottom = o.top + ext_h;
      o.from_col = o.to_col = -1;  // not tied to a cell
      o.from_row = o.to_row = -1;
    } else {
      const Marker from = ReadMarker(Child(anchor, "from"));
      o.from_col = from.col;
      o.from_row = from.row;
      o.left = sheet.ColumnLeft(from.col) + from.col_off / kEmuPerPoint;
      o.top = sheet.RowTop(from.row) + from.row_off / kEmuPerPoint;
      if (kind == "twoCellAnchor") {
        const Marker to = ReadMarker(Child(anchor, "to"));
        o.to_col = to.col;
        o.to_row = to.row;
        o.right = sheet.ColumnLeft(to.col) + to.col_off / kEmuPerPoint;
        o.bottom = sheet.RowTop(to.row) + to.row_off / kEmuPerPoint;
      } else {
        o.right = o.left + ext_w;
        o.bottom = o.top + ext_h;
        o.to_col = o.from_col;
        o.to_row = o.from_row;
      }
    }
    out.push_back(o);
  }
}

bool Overlap(double a1, double a2, double b1, double b2, double tolerance) {
  return std::min(a2, b2) - std::max(a1, b1) > tolerance;
}

// "'My sheet'!$A$1:$B$3" -> sheet name and corner cells; false when it does not read.
bool ParseRangeReference(const std::string& f, std::string& sheet, int& r1, int& c1, int& r2, int& c2) {
  const auto bang = f.rfind('!');
  if (bang == std::string::npos) return false;
  sheet = f.substr(0, bang);
  if (sheet.size() >= 2 && sheet.front() == '\'' && sheet.back() == '\'') {
    sheet = sheet.substr(1, sheet.size() - 2);
    std::string unq;
    for (std::size_t i = 0; i < sheet.size(); ++i) {
      unq += sheet[i];
      if (sheet[i] == '\'' && i + 1 < sheet.size() && sheet[i + 1] == '\'') ++i;
    }
    sheet = unq;
  }
  const std::string cells = f.substr(bang + 1);
  const auto colon = cells.find(':');
  if (!ParseCell(cells.substr(0, colon), r1, c1)) return false;
  if (colon == std::string::npos) {
    r2 = r1;
    c2 = c1;
    return true;
  }
  return ParseCell(cells.substr(colon + 1), r2, c2);
}

std::string ColumnName(int col) {
  std::string s;
  for (int c = col + 1; c > 0; c = (c - 1) / 26) s.insert(s.begin(), char('A' + (c - 1) % 26));
  return s;
}

std::string CellName(int row, int col) { return ColumnName(col) + std::to_string(row + 1); }

// The title of a chart (or of an axis) with what it shows; empty text when it shows none.
std::string TitleText(const pugi::xml_node& title) {
  const pugi::xml_node tx = Child(title, "tx");
  if (!tx) return {};
  if (pugi::xml_node rich = Child(tx, "rich")) return TextsOf(rich, "t");
  if (pugi::xml_node ref = Child(tx, "strRef")) return TextsOf(Child(ref, "strCache"), "v");
  return {};
}

// The chart part of a drawing object, parsed; false for a picture or a part that is missing or
// does not read.
bool LoadChartPart(const SavedXlsx& book, const DrawingObject& o, pugi::xml_document& doc) {
  if (!o.is_chart) return false;
  const std::string xml = book.Part(o.chart_part);
  return !xml.empty() && doc.load_string(xml.c_str());
}

}  // namespace

std::string DrawingObject::Describe() const {
  std::ostringstream s;
  s << sheet << "!" << (is_chart ? "chart " : "picture ") << "\"" << name << "\" at ";
  if (from_col < 0) {
    s << "an absolute place";
  } else {
    s << CellName(from_row, from_col) << ":" << CellName(to_row, to_col);
  }
  s << " (" << std::lround(left) << "," << std::lround(top) << ")-(" << std::lround(right) << ","
    << std::lround(bottom) << " pt)";
  return s.str();
}

double SavedSheet::ColumnWidth(int col) const {
  const auto it = column_points.find(col);
  return it == column_points.end() ? default_column_points : it->second;
}

double SavedSheet::RowHeight(int row) const {
  const auto it = row_points.find(row);
  return it == row_points.end() ? default_row_points : it->second;
}

double SavedSheet::ColumnLeft(int col) const {
  double x = double(std::max(col, 0)) * default_column_points;
  for (const auto& [c, w] : column_points) {
    if (c >= col) break;
    x += w - default_column_points;
  }
  return x;
}

double SavedSheet::RowTop(int row) const {
  double y = double(std::max(row, 0)) * default_row_points;
  for (const auto& [r, h] : row_points) {
    if (r >= row) break;
    y += h - default_row_points;
  }
  return y;
}

SavedXlsx::SavedXlsx(const fs::path& file) {
  int err = 0;
  zip_t* z = zip_open(file.c_str(), ZIP_RDONLY, &err);
  if (z == nullptr) throw std::runtime_error(file.string() + " does not open as a zip file");
  const zip_int64_t n = zip_get_num_entries(z, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    zip_stat_t st;
    if (zip_stat_index(z, zip_uint64_t(i), 0, &st) != 0) continue;
    zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
    if (f == nullptr) continue;
    std::string bytes(st.size, '\0');
    const zip_int64_t got = zip_fread(f, bytes.data(), st.size);
    zip_fclose(f);
    if (got >= 0) bytes.resize(std::size_t(got));
    parts_[st.name] = std::move(bytes);
  }
  zip_close(z);

  std::vector<std::string> shared;
  {
    pugi::xml_document doc;
    const std::string xml = Part("xl/sharedStrings.xml");
    if (!xml.empty() && doc.load_string(xml.c_str()))
      for (pugi::xml_node si : doc.document_element().children())
        if (Local(si) == "si") shared.push_back(TextsOf(si, "t"));
  }
  const std::vector<CellFormat> formats = CellFormats(Part("xl/styles.xml"));
  pugi::xml_document wb;
  if (!wb.load_string(Part("xl/workbook.xml").c_str())) throw std::runtime_error(file.string() + " has no workbook part");
  const auto rels = Relationships(*this, "xl/workbook.xml");
  for (pugi::xml_node s : Child(wb.document_element(), "sheets").children()) {
    const auto it = rels.find(Attr(s, "id").as_string());
    if (it == rels.end() || Part(it->second).empty()) continue;
    // Worksheets and chart sheets alike (a chart sheet has a drawing and no cells).
    const std::string xml = Part(it->second);
    sheets_.push_back(ReadSheet(s.attribute("name").as_string(), it->second, xml, shared, formats));
  }
  for (const SavedSheet& sheet : sheets_) {
    pugi::xml_document doc;
    if (!doc.load_string(Part(sheet.part).c_str())) continue;
    const auto sheet_rels = Relationships(*this, sheet.part);
    if (pugi::xml_node d = Child(doc.document_element(), "drawing")) {
      const auto it = sheet_rels.find(Attr(d, "id").as_string());
      if (it != sheet_rels.end()) ReadDrawing(*this, sheet, it->second, objects_);
    }
  }
}

const SavedSheet* SavedXlsx::Sheet(const std::string& name) const {
  for (const SavedSheet& s : sheets_)
    if (s.name == name) return &s;
  return nullptr;
}

std::string SavedXlsx::Part(const std::string& name) const {
  const auto it = parts_.find(name);
  return it == parts_.end() ? std::string() : it->second;
}

std::vector<std::string> AnchorsOutsideTheSheet(const SavedXlsx& book) {
  std::vector<std::string> out;
  for (const DrawingObject& o : book.objects()) {
    const bool inside = o.from_col < 0 ||
                        (o.from_col < kColumnsInSheet && o.to_col < kColumnsInSheet && o.from_row < kRowsInSheet &&
                         o.to_row < kRowsInSheet && o.to_col >= o.from_col && o.to_row >= o.from_row);
    if (!inside) out.push_back(o.Describe() + " is anchored outside the sheet");
  }
  return out;
}

std::vector<std::string> OverlappingObjects(const SavedXlsx& book, double tolerance) {
  std::vector<std::string> out;
  const auto& objs = book.objects();
  for (std::size_t i = 0; i < objs.size(); ++i)
    for (std::size_t j = i + 1; j < objs.size(); ++j) {
      const DrawingObject& a = objs[i];
      const DrawingObject& b = objs[j];
      if (a.sheet != b.sheet) continue;
      if (Overlap(a.left, a.right, b.left, b.right, tolerance) && Overlap(a.top, a.bottom, b.top, b.bottom, tolerance))
        out.push_back(a.Describe() + " overlaps " + b.Describe());
    }
  return out;
}

std::vector<std::string> ObjectsOverFilledCells(const SavedXlsx& book, const std::vector<std::string>& sheets) {
  std::vector<std::string> out;
  for (const DrawingObject& o : book.objects()) {
    if (!sheets.empty() && std::find(sheets.begin(), sheets.end(), o.sheet) == sheets.end()) continue;
    const SavedSheet* sheet = book.Sheet(o.sheet);
    if (sheet == nullptr) continue;
    std::vector<std::string> covered;
    for (const auto& [row, col] : sheet->filled) {
      const double l = sheet->ColumnLeft(col), w = sheet->ColumnWidth(col);
      const double t = sheet->RowTop(row), h = sheet->RowHeight(row);
      if (w <= 0 || h <= 0) continue;  // a hidden cell shows nothing to cover
      const double across = std::min(o.right, l + w) - std::max(o.left, l);
      const double down = std::min(o.bottom, t + h) - std::max(o.top, t);
      if (across > 0.25 * w && down > 0.25 * h) covered.push_back(CellName(row, col));
    }
    if (!covered.empty()) {
      std::string list;
      for (std::size_t k = 0; k < covered.size() && k < 8; ++k) list += (k ? " " : "") + covered[k];
      if (covered.size() > 8) list += " ...";
      out.push_back(o.Describe() + " covers " + std::to_string(covered.size()) + " filled cell(s): " + list);
    }
  }
  return out;
}

std::vector<std::string> PicturesNotAtTheirSize(const SavedXlsx& book, double tolerance) {
  std::vector<std::string> out;
  for (const DrawingObject& o : book.objects()) {
    if (o.is_chart) continue;
    const std::string png = book.Part(o.image_part);
    int w = 0, h = 0;
    if (!PngSize(png, w, h)) {
      out.push_back(o.Describe() + ": its picture " + o.image_part + " is missing or no PNG");
      continue;
    }
    const double dpi = PngDpi(png);
    const double want_w = w * 72.0 / dpi, want_h = h * 72.0 / dpi;
    const double got_w = o.right - o.left, got_h = o.bottom - o.top;
    if (std::abs(got_w - want_w) > tolerance || std::abs(got_h - want_h) > tolerance) {
      std::ostringstream s;
      s << o.Describe() << ": shown " << std::lround(got_w) << " x " << std::lround(got_h) << " pt, its "
        << w << " x " << h << " pixels at " << dpi << " per inch ask for " << std::lround(want_w) << " x "
        << std::lround(want_h) << " pt";
      out.push_back(s.str());
    }
  }
  return out;
}

std::vector<std::string> TitlesWithoutText(const SavedXlsx& book) {
  std::vector<std::string> out;
  for (const DrawingObject& o : book.objects()) {
    if (!o.is_chart) continue;
    pugi::xml_document doc;
    const std::string xml = book.Part(o.chart_part);
    if (xml.empty() || !doc.load_string(xml.c_str())) {
      out.push_back(o.Describe() + ": its chart part " + o.chart_part + " is missing or does not read");
      continue;
    }
    ForEachNamed(doc.document_element(), "title", [&](const pugi::xml_node& title) {
      if (!HasVisibleText(TitleText(title))) {
        const std::string where = Local(title.parent()) == "chart" ? "chart title" : Local(title.parent()) + " title";
        out.push_back(o.Describe() + ": the " + where + " shows no text of its own");
      }
    });
  }
  return out;
}

std::vector<std::string> SeriesOverEmptyCells(const SavedXlsx& book) {
  std::vector<std::string> out;
  for (const DrawingObject& o : book.objects()) {
    pugi::xml_document doc;
    if (!LoadChartPart(book, o, doc)) continue;
    int series = 0, value_ranges = 0, filled_values = 0;
    std::string value_refs;
    ForEachNamed(doc.document_element(), "ser", [&](const pugi::xml_node& ser) {
      ++series;
      for (const char* role : {"cat", "val", "xVal", "yVal"}) {
        const pugi::xml_node data = Child(ser, role);
        if (!data) continue;
        std::string f;
        ForEachNamed(data, "f", [&](const pugi::xml_node& n) {
          if (f.empty()) f = n.text().as_string();
        });
        if (f.empty()) continue;  // literal data in the chart itself
        std::string sheet_name;
        int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
        const std::string what = o.Describe() + " series " + std::to_string(series) + " " + role + " " + f;
        if (!ParseRangeReference(f, sheet_name, r1, c1, r2, c2)) {
          out.push_back(what + ": the reference does not read");
          continue;
        }
        const SavedSheet* sheet = book.Sheet(sheet_name);
        if (sheet == nullptr) {
          out.push_back(what + ": no such sheet");
          continue;
        }
        // The cells in reading order; the filled ones and the empty ones after the last filled.
        int cells = 0, filled = 0, trailing = 0, widest_gap = 0;
        for (int r = std::min(r1, r2); r <= std::max(r1, r2); ++r)
          for (int c = std::min(c1, c2); c <= std::max(c1, c2); ++c, ++cells) {
            if (sheet->Filled(r, c)) {
              if (filled > 0) widest_gap = std::max(widest_gap, trailing);
              ++filled;
              trailing = 0;
            } else {
              ++trailing;
            }
          }
        if (std::string(role) == "cat") {
          // Labels may be sparse (a label every few points), but a category range that reaches
          // further past its last label than the labels stand apart adds empty slots.
          if (filled == 0)
            out.push_back(what + ": all " + std::to_string(cells) + " cell(s) empty");
          else if (trailing > widest_gap)
            out.push_back(what + ": ends with " + std::to_string(trailing) + " empty cell(s)");
        } else {
          ++value_ranges;
          filled_values += filled;
          value_refs += (value_refs.empty() ? "" : ", ") + f;
        }
      }
    });
    // A sector or a month without data leaves its series empty; a chart that shows no value
    // at all points at the wrong cells.
    if (value_ranges > 0 && filled_values == 0)
      out.push_back(o.Describe() + ": no series value is filled (" + value_refs + ")");
  }
  return out;
}

std::string SavedChart::Describe() const { return object.Describe(); }

std::vector<SavedChart> ChartsOf(const SavedXlsx& book) {
  std::vector<SavedChart> out;
  for (const DrawingObject& o : book.objects()) {
    if (!o.is_chart) continue;
    SavedChart c;
    c.object = o;
    pugi::xml_document doc;
    if (LoadChartPart(book, o, doc)) {
      const pugi::xml_node chart = Child(doc.document_element(), "chart");
      c.title = TitleText(Child(chart, "title"));
      c.title_link = Child(Child(Child(Child(chart, "title"), "tx"), "strRef"), "f").text().as_string();
      for (pugi::xml_node n : Child(chart, "plotArea").children()) {
        const std::string name = Local(n);
        if (name.size() > 5 && name.compare(name.size() - 5, 5, "Chart") == 0) c.plots.push_back(name);
      }
      ForEachNamed(chart, "f", [&](const pugi::xml_node& f) { c.ranges.push_back(f.text().as_string()); });
      ForEachNamed(chart, "orientation", [&](const pugi::xml_node& n) {
        c.orientations.push_back(n.attribute("val").as_string("minMax"));
      });
      for (pugi::xml_node n : Child(chart, "plotArea").children()) {
        const std::string name = Local(n);
        if (name.size() < 3 || name.compare(name.size() - 2, 2, "Ax") != 0) continue;
        std::string axis = name;
        if (name == "dateAx")
          axis += std::string(" ") + Child(n, "majorUnit").attribute("val").as_string("auto") + " " +
                  Child(n, "majorTimeUnit").attribute("val").as_string("auto");
        c.axes.push_back(axis);
      }
      for (pugi::xml_node plot : Child(chart, "plotArea").children()) {
        const std::string kind = Local(plot);
        if (kind != "lineChart" && kind != "scatterChart" && kind != "radarChart") continue;
        const bool plot_marks = !(kind == "lineChart" && Child(plot, "marker") &&
                                  !Child(plot, "marker").attribute("val").as_bool(true)) &&
                                !(kind == "radarChart" && Child(plot, "radarStyle").attribute("val").as_string() ==
                                                              std::string("filled"));
        for (pugi::xml_node ser : plot.children()) {
          if (Local(ser) != "ser") continue;
          const std::string symbol = Child(Child(ser, "marker"), "symbol").attribute("val").as_string();
          c.markers.push_back(plot_marks && symbol != "none" ? "markers" : "no markers");
        }
      }
      int series = 0;
      ForEachNamed(chart, "ser", [&](const pugi::xml_node& ser) {
        for (pugi::xml_node d : ser.children()) {
          if (Local(d) == "dPt" && Child(d, "explosion").attribute("val").as_int() > 0)
            c.exploded_points.push_back(series * 1000 + Child(d, "idx").attribute("val").as_int());
        }
        ++series;
      });
    }
    out.push_back(std::move(c));
  }
  return out;
}

namespace {

std::string Joined(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& i : items) out += (out.empty() ? "" : ", ") + i;
  return "[" + out + "]";
}

std::string Joined(const std::vector<int>& items) {
  std::vector<std::string> texts;
  for (int i : items) texts.push_back(std::to_string(i));
  return Joined(texts);
}

// The charts of each sheet in reading order of their anchor cells.
std::map<std::string, std::vector<SavedChart>> ChartsBySheet(const SavedXlsx& book) {
  std::map<std::string, std::vector<SavedChart>> out;
  for (SavedChart& c : ChartsOf(book)) out[c.object.sheet].push_back(std::move(c));
  for (auto& [sheet, charts] : out)
    std::stable_sort(charts.begin(), charts.end(), [](const SavedChart& a, const SavedChart& b) {
      return std::tie(a.object.from_row, a.object.from_col) < std::tie(b.object.from_row, b.object.from_col);
    });
  return out;
}

// The time a run took, as the Results sheet states it ("... running for 5.9sec"), masked.
std::string WithoutRunTime(const std::string& text) {
  const std::string lead = "running for ";
  const auto at = text.find(lead);
  if (at == std::string::npos) return text;
  const auto unit = text.find("sec", at + lead.size());
  if (unit == std::string::npos) return text;
  return text.substr(0, at + lead.size()) + "#" + text.substr(unit);
}

// True when both texts are numbers that agree to the fifteen significant digits a spreadsheet
// program keeps (LibreOffice writes no more).
bool SameNumber(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  char* end_a = nullptr;
  char* end_b = nullptr;
  const double x = std::strtod(a.c_str(), &end_a);
  const double y = std::strtod(b.c_str(), &end_b);
  if (*end_a != '\0' || *end_b != '\0') return false;
  return std::abs(x - y) <= 1e-14 * std::max(std::abs(x), std::abs(y));
}

}  // namespace

std::vector<std::string> ChartDifferences(const SavedXlsx& expected, const SavedXlsx& got) {
  std::vector<std::string> out;
  const auto want = ChartsBySheet(expected);
  const auto have = ChartsBySheet(got);
  std::set<std::string> sheets;
  for (const auto& [sheet, charts] : want) sheets.insert(sheet);
  for (const auto& [sheet, charts] : have) sheets.insert(sheet);
  static const std::vector<SavedChart> none;
  for (const std::string& sheet : sheets) {
    const auto w = want.find(sheet);
    const auto h = have.find(sheet);
    const std::vector<SavedChart>& a = w == want.end() ? none : w->second;
    const std::vector<SavedChart>& b = h == have.end() ? none : h->second;
    if (a.size() != b.size()) {
      out.push_back(sheet + ": " + std::to_string(b.size()) + " chart(s) instead of " + std::to_string(a.size()));
      continue;
    }
    for (std::size_t k = 0; k < a.size(); ++k) {
      const SavedChart& x = a[k];
      const SavedChart& y = b[k];
      auto differs = [&](const std::string& what, const std::string& was, const std::string& is) {
        if (was != is) out.push_back(y.Describe() + ": " + what + " " + is + " instead of " + was);
      };
      differs("anchored at", CellName(x.object.from_row, x.object.from_col),
              CellName(y.object.from_row, y.object.from_col));
      differs("plots", Joined(x.plots), Joined(y.plots));
      differs("ranges", Joined(x.ranges), Joined(y.ranges));
      differs("title", "\"" + x.title + "\"", "\"" + y.title + "\"");
      differs("title link", "\"" + x.title_link + "\"", "\"" + y.title_link + "\"");
      differs("axis orientations", Joined(x.orientations), Joined(y.orientations));
      differs("axes", Joined(x.axes), Joined(y.axes));
      differs("markers", Joined(x.markers), Joined(y.markers));
      differs("exploded points", Joined(x.exploded_points), Joined(y.exploded_points));
    }
  }
  return out;
}

std::vector<std::string> CellDifferences(const SavedXlsx& expected, const SavedXlsx& got) {
  std::vector<std::string> out;
  for (const SavedSheet& w : expected.sheets()) {
    const SavedSheet* h = got.Sheet(w.name);
    if (h == nullptr) {
      out.push_back("sheet " + w.name + " is missing");
      continue;
    }
    std::set<std::pair<int, int>> cells;
    for (const auto& [at, text] : w.shown) cells.insert(at);
    for (const auto& [at, text] : h->shown) cells.insert(at);
    for (const auto& at : cells) {
      const auto a = w.shown.find(at);
      const auto b = h->shown.find(at);
      const std::string was = a == w.shown.end() ? std::string() : a->second;
      const std::string is = b == h->shown.end() ? std::string() : b->second;
      if (WithoutRunTime(was) != WithoutRunTime(is) && !SameNumber(was, is))
        out.push_back(w.name + "!" + CellName(at.first, at.second) + " shows \"" + is + "\" instead of \"" + was + "\"");
    }
  }
  for (const SavedSheet& h : got.sheets())
    if (expected.Sheet(h.name) == nullptr) out.push_back("sheet " + h.name + " is added");
  return out;
}

std::vector<std::string> PlaceholderTitles(const SavedXlsx& book) {
  std::vector<std::string> out;
  for (const SavedChart& c : ChartsOf(book))
    if (c.title == "Chart Title") out.push_back(c.Describe() + ": the title reads \"Chart Title\"");
  return out;
}

namespace {

// True when a number format shows a date (day, month or year codes outside quoted text).
bool IsDateFormat(const std::string& code) {
  bool quoted = false;
  std::string codes;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char ch = code[i];
    if (ch == '"') quoted = !quoted;
    else if (ch == '\\') ++i;
    else if (!quoted) codes += char(std::tolower(static_cast<unsigned char>(ch)));
  }
  return codes.find('d') != std::string::npos || codes.find('y') != std::string::npos ||
         codes.find("mmm") != std::string::npos;
}

// The characters a label of the date format takes ("mmm yy": 6; a full month name: 9).
std::size_t DateLabelCharacters(const std::string& code) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < code.size(); ++i) {
    if (code.compare(i, 4, "mmmm") == 0) {
      n += 9;
      while (i + 1 < code.size() && code[i + 1] == 'm') ++i;
    } else if (code[i] != '"' && code[i] != '\\') {
      ++n;
    }
  }
  return n;
}

// The first and last date of the chart's first category range; false when it holds none.
bool CategoryDates(const SavedXlsx& book, const pugi::xml_node& chart, double& first, double& last) {
  std::string f;
  ForEachNamed(chart, "cat", [&](const pugi::xml_node& cat) {
    ForEachNamed(cat, "f", [&](const pugi::xml_node& n) {
      if (f.empty()) f = n.text().as_string();
    });
  });
  std::string sheet_name;
  int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
  if (f.empty() || !ParseRangeReference(f, sheet_name, r1, c1, r2, c2)) return false;
  const SavedSheet* sheet = book.Sheet(sheet_name);
  if (sheet == nullptr) return false;
  bool any = false;
  for (int r = std::min(r1, r2); r <= std::max(r1, r2); ++r)
    for (int c = std::min(c1, c2); c <= std::max(c1, c2); ++c) {
      const auto it = sheet->shown.find({r, c});
      if (it == sheet->shown.end()) continue;
      char* end = nullptr;
      const double v = std::strtod(it->second.c_str(), &end);
      if (end == it->second.c_str() || *end != '\0') continue;
      first = any ? std::min(first, v) : v;
      last = any ? std::max(last, v) : v;
      any = true;
    }
  return any;
}

}  // namespace

std::vector<std::string> UnreadableDateAxes(const SavedXlsx& book) {
  std::vector<std::string> out;
  for (const DrawingObject& o : book.objects()) {
    pugi::xml_document doc;
    if (!LoadChartPart(book, o, doc)) continue;
    const pugi::xml_node chart = Child(doc.document_element(), "chart");
    for (pugi::xml_node ax : Child(chart, "plotArea").children()) {
      const std::string kind = Local(ax);
      if (kind != "catAx" && kind != "dateAx") continue;
      if (Child(ax, "delete").attribute("val").as_string() == std::string("1")) continue;
      const std::string code = Attr(Child(ax, "numFmt"), "formatCode").as_string();
      if (!IsDateFormat(code)) continue;
      const std::string what = o.Describe() + " " + kind + " \"" + code + "\"";
      if (kind == "catAx") {
        out.push_back(what + ": dates on a category axis, whose labels the drawing program spaces itself");
        continue;
      }
      const double unit = Child(ax, "majorUnit").attribute("val").as_double(0);
      const std::string scale = Child(ax, "majorTimeUnit").attribute("val").as_string("days");
      if (unit <= 0) {
        out.push_back(what + ": no spacing of its labels");
        continue;
      }
      double first = 0, last = 0;
      if (!CategoryDates(book, chart, first, last)) continue;
      const DateParts a = SplitDate(first), b = SplitDate(last);
      const double span = scale == "years"    ? b.year - a.year
                          : scale == "months" ? (b.year - a.year) * 12 + (b.month - a.month)
                                              : std::floor(last) - std::floor(first);
      const int labels = int(span / unit) + 1;
      const double needed = labels * (5.0 * double(DateLabelCharacters(code)) + 6);
      const double room = 0.57 * (o.right - o.left);
      if (needed > room)
        out.push_back(what + ": " + std::to_string(labels) + " labels, one every " + Child(ax, "majorUnit").attribute("val").as_string() +
                      " " + scale + ", need " + std::to_string(int(needed)) + " points; the plot is about " +
                      std::to_string(int(room)) + " wide");
    }
  }
  return out;
}

namespace {

// The pages a worksheet prints on, block by block of its print area (or everything it shows when
// it has none), as the host breaks them: at the sheet's scale a page ends at its row breaks and
// wherever the next row no longer fits; fitted to a number of pages, the host scales the block
// to fit them and ends each page where it is full, ignoring the row breaks.
struct PrintedBlock {
  int first_row = 0, first_col = 0, last_row = 0, last_col = 0;  // zero-based
  std::vector<int> page_firsts;  // the first row of each page after the first
  double scale = 1, page_height = 0;  // the page's printable height in points of the paper
  bool fitted = false;
  bool of_print_area = false;  // a block of the sheet's print area (not the whole sheet for want of one)
};

// The text of the defined name `name` that belongs to the sheet `sheet` (the last one where the
// workbook has several); nothing where there is none.
std::optional<std::string> SheetScopedName(const SavedXlsx& book, const std::string& name, const std::string& sheet) {
  pugi::xml_document wb;
  if (!wb.load_string(book.Part("xl/workbook.xml").c_str())) return std::nullopt;
  std::vector<std::string> names;
  for (pugi::xml_node s : Child(wb.document_element(), "sheets").children())
    if (Local(s) == "sheet") names.push_back(s.attribute("name").as_string());
  std::optional<std::string> text;
  for (pugi::xml_node d : Child(wb.document_element(), "definedNames").children()) {
    const int id = d.attribute("localSheetId").as_int(-1);
    if (d.attribute("name").as_string() == name && id >= 0 && id < int(names.size()) && names[std::size_t(id)] == sheet)
      text = d.text().as_string();
  }
  return text;
}

std::vector<PrintedBlock> PrintedBlocksOf(const SavedXlsx& book, const SavedSheet& sheet) {
  std::vector<PrintedBlock> blocks;
  const std::optional<std::string> area = SheetScopedName(book, "_xlnm.Print_Area", sheet.name);
  const std::string area_text = area.value_or("");
  const bool has_area = area.has_value();
  pugi::xml_document doc;
  if (!doc.load_string(book.Part(sheet.part).c_str()) || Local(doc.document_element()) != "worksheet") return blocks;
  const pugi::xml_node root = doc.document_element();
  const pugi::xml_node setup = Child(root, "pageSetup");
  const pugi::xml_node margins = Child(root, "pageMargins");
  const bool fitted = Child(Child(root, "sheetPr"), "pageSetUpPr").attribute("fitToPage").as_bool(false);
  const bool landscape = std::string(setup.attribute("orientation").as_string()) == "landscape";
  const bool letter = setup.attribute("paperSize").as_int(1) == 1;
  const double short_side = letter ? 612 : 595, long_side = letter ? 792 : 842;
  const double page_width = (landscape ? long_side : short_side) -
                            72 * (margins.attribute("left").as_double(0.7) + margins.attribute("right").as_double(0.7));
  const double page_height = (landscape ? short_side : long_side) -
                             72 * (margins.attribute("top").as_double(0.75) + margins.attribute("bottom").as_double(0.75));
  std::set<int> row_breaks;  // zero-based rows that begin a page
  for (pugi::xml_node b : Child(root, "rowBreaks").children())
    if (Local(b) == "brk") row_breaks.insert(b.attribute("id").as_int());

  if (has_area) {
    for (std::size_t start = 0; start < area_text.size();) {
      const std::size_t comma = std::min(area_text.find(',', start), area_text.size());
      std::string range = area_text.substr(start, comma - start);
      start = comma + 1;
      range = range.substr(range.rfind('!') == std::string::npos ? 0 : range.rfind('!') + 1);
      const std::size_t colon = range.find(':');
      PrintedBlock b;
      b.of_print_area = true;
      if (!ParseCell(range.substr(0, colon), b.first_row, b.first_col)) continue;
      b.last_row = b.first_row;
      b.last_col = b.first_col;
      if (colon != std::string::npos && !ParseCell(range.substr(colon + 1), b.last_row, b.last_col)) continue;
      blocks.push_back(b);
    }
  } else {
    PrintedBlock b;
    for (const auto& [row, col] : sheet.filled) {
      b.last_row = std::max(b.last_row, row);
      b.last_col = std::max(b.last_col, col);
    }
    for (const DrawingObject& o : book.objects()) {
      if (o.sheet != sheet.name || o.bottom <= o.top) continue;
      b.last_row = std::max(b.last_row, o.to_row);
      b.last_col = std::max(b.last_col, o.to_col);
    }
    blocks.push_back(b);
  }
  for (PrintedBlock& b : blocks) {
    std::vector<double> tops{sheet.RowTop(b.first_row)};
    for (int r = b.first_row; r <= b.last_row; ++r) tops.push_back(tops.back() + sheet.RowHeight(r));
    auto top_of = [&](int row) { return tops[std::size_t(row - b.first_row)]; };
    const double width = sheet.ColumnLeft(b.last_col + 1) - sheet.ColumnLeft(b.first_col);
    const double height = top_of(b.last_row + 1) - top_of(b.first_row);
    b.fitted = fitted;
    b.page_height = page_height;
    b.scale = setup.attribute("scale").as_int(100) / 100.0;
    if (fitted) {  // row breaks do not hold: the host scales to the pages and fills each
      b.scale = 1;
      const int wide = setup.attribute("fitToWidth").as_int(1), tall = setup.attribute("fitToHeight").as_int(1);
      if (wide > 0 && width > 0) b.scale = std::min(b.scale, wide * page_width / width);
      if (tall > 0 && height > 0) b.scale = std::min(b.scale, tall * page_height / height);
    }
    int page_first = b.first_row;
    for (int r = b.first_row + 1; r <= b.last_row; ++r) {
      const bool manual = !fitted && row_breaks.count(r) > 0;
      const bool full = (top_of(r + 1) - top_of(page_first)) * b.scale > page_height + 0.5;
      if (!manual && !full) continue;
      b.page_firsts.push_back(r);
      page_first = r;
    }
  }
  return blocks;
}

// A rectangle of cells, zero-based.
struct CellBox {
  int first_row = 0, first_col = 0, last_row = 0, last_col = 0;
};

// The tables the program wrote on the sheet, as the workbook names them for it (the sheet's name
// "Velantis_Tables", its ranges separated by commas).
std::vector<CellBox> WrittenTablesOf(const SavedXlsx& book, const std::string& sheet) {
  std::vector<CellBox> out;
  const std::string text = SheetScopedName(book, "Velantis_Tables", sheet).value_or("");
  bool quoted = false;
  for (std::size_t k = 0, start = 0; k <= text.size(); ++k) {
    if (k < text.size() && text[k] == '\'') quoted = !quoted;
    if (k < text.size() && (quoted || text[k] != ',')) continue;
    std::string named;
    CellBox box;
    if (ParseRangeReference(text.substr(start, k - start), named, box.first_row, box.first_col, box.last_row,
                            box.last_col))
      out.push_back(box);
    start = k + 1;
  }
  return out;
}

}  // namespace

std::vector<std::string> DrawingsCutByPrintedPages(const SavedXlsx& book) {
  std::vector<std::string> out;
  for (const SavedSheet& sheet : book.sheets()) {
    std::vector<const DrawingObject*> drawings;
    for (const DrawingObject& o : book.objects())
      if (o.sheet == sheet.name && o.bottom > o.top) drawings.push_back(&o);
    if (drawings.empty()) continue;
    for (const PrintedBlock& b : PrintedBlocksOf(book, sheet)) {
      for (const DrawingObject* o : drawings) {
        if (o->from_col > b.last_col || o->to_col < b.first_col || o->from_row > b.last_row || o->to_row < b.first_row)
          continue;
        for (int first : b.page_firsts) {
          const double y = sheet.RowTop(first);
          if (o->top < y - 1 && o->bottom > y + 1) {
            out.push_back(o->Describe() + ": the printed page ends " + std::to_string(int(y - o->top)) +
                          " points below its top (" + (b.fitted ? "fitted to pages" : "at its scale and row breaks") +
                          ", " + std::to_string(int(std::lround(b.scale * 100))) + " %)");
            break;
          }
        }
      }
    }
  }
  return out;
}

std::vector<std::string> TablesSplitByPrintedPages(const SavedXlsx& book, const std::vector<std::string>& fixed) {
  // Another program lays the rows out a little taller than the file states: a table counts as
  // fitting a page when it fills no more than this share of it.
  constexpr double kFitsAPage = 0.95;
  constexpr int kHeadingRows = 2;
  std::vector<std::string> out;
  for (const SavedSheet& sheet : book.sheets()) {
    if (std::find(fixed.begin(), fixed.end(), sheet.name) != fixed.end()) continue;
    const std::vector<PrintedBlock> blocks = PrintedBlocksOf(book, sheet);
    // Each block's rows that take room on the page, and its tables: runs of those rows that show
    // something in its columns (a hidden row parts no table), as indexes into the rows.
    struct Table {
      std::size_t first, last;
    };
    std::vector<std::vector<int>> rows(blocks.size());
    std::vector<std::vector<Table>> tables(blocks.size());
    const std::vector<CellBox> written = WrittenTablesOf(book, sheet.name);
    for (std::size_t n = 0; n < blocks.size(); ++n) {
      const PrintedBlock& b = blocks[n];
      std::set<int> shown;
      for (const auto& [row, col] : sheet.filled)
        if (row >= b.first_row && row <= b.last_row && col >= b.first_col && col <= b.last_col &&
            sheet.ColumnWidth(col) > 0)
          shown.insert(row);
      for (int r = b.first_row; r <= b.last_row; ++r)
        if (sheet.RowHeight(r) > 0) rows[n].push_back(r);
      // The tables the program wrote that stand in the block's columns are tables whole, with no
      // empty row needed around them; the runs of rows elsewhere are tables too.
      std::set<int> in_written;
      for (const CellBox& w : written) {
        if (w.last_col < b.first_col || w.first_col > b.last_col) continue;
        const auto from = std::lower_bound(rows[n].begin(), rows[n].end(), std::max(w.first_row, b.first_row));
        const auto to = std::upper_bound(rows[n].begin(), rows[n].end(), std::min(w.last_row, b.last_row));
        if (from >= to) continue;
        tables[n].push_back({std::size_t(from - rows[n].begin()), std::size_t(to - rows[n].begin()) - 1});
        for (int r = w.first_row; r <= w.last_row; ++r) in_written.insert(r);
      }
      auto in_a_run = [&](std::size_t k) { return shown.count(rows[n][k]) > 0 && in_written.count(rows[n][k]) == 0; };
      for (std::size_t k = 0; k < rows[n].size(); ++k) {
        if (!in_a_run(k)) continue;
        std::size_t e = k;
        while (e + 1 < rows[n].size() && in_a_run(e + 1)) ++e;
        tables[n].push_back({k, e});
        k = e;
      }
      std::sort(tables[n].begin(), tables[n].end(), [](const Table& x, const Table& y) { return x.first < y.first; });
    }
    auto height_of = [&](std::size_t n, const Table& t) {
      return sheet.RowTop(rows[n][t.last] + 1) - sheet.RowTop(rows[n][t.first]);
    };
    auto fits = [&](std::size_t n, const Table& t) {
      return height_of(n, t) * blocks[n].scale <= blocks[n].page_height * kFitsAPage;
    };
    // A table longer than a page printed in parts side by side (a block and the one that begins in
    // the column after it): the runs of rows its right-hand part shows are rows of that table.
    auto part_of_a_longer_table = [&](std::size_t n, const Table& t) {
      const int first = rows[n][t.first], last = rows[n][t.last];
      for (std::size_t m = 0; m < blocks.size(); ++m) {
        if (m == n || blocks[m].last_col + 1 != blocks[n].first_col) continue;
        for (const Table& long_table : tables[m])
          if (rows[m][long_table.first] <= first && last <= rows[m][long_table.last] && !fits(m, long_table))
            return true;
      }
      return false;
    };
    auto split = [&](std::size_t n, const Table& t) {
      return std::any_of(blocks[n].page_firsts.begin(), blocks[n].page_firsts.end(),
                         [&](int page) { return page > rows[n][t.first] && page <= rows[n][t.last]; });
    };
    // A break holds for the whole sheet: two tables of blocks side by side that share a row and
    // together take more than a page cannot both print whole, and one of them is split.
    auto whole_beside_it = [&](std::size_t n, const Table& t) {
      const int first = rows[n][t.first], last = rows[n][t.last];
      for (std::size_t m = 0; m < blocks.size(); ++m) {
        if (m == n || blocks[m].fitted) continue;
        for (const Table& other : tables[m]) {
          const int other_first = rows[m][other.first], other_last = rows[m][other.last];
          if (other_last < first || other_first > last || split(m, other)) continue;
          const double both = sheet.RowTop(std::max(last, other_last) + 1) - sheet.RowTop(std::min(first, other_first));
          if (both * blocks[n].scale > blocks[n].page_height * kFitsAPage) return true;
        }
      }
      return false;
    };
    for (std::size_t n = 0; n < blocks.size(); ++n) {
      const PrintedBlock& b = blocks[n];
      if (b.fitted || !b.of_print_area || b.page_firsts.empty()) continue;
      for (const Table& t : tables[n]) {
        if (part_of_a_longer_table(n, t)) continue;
        const int first = rows[n][t.first], last = rows[n][t.last];
        // The first page that begins within the table.
        const auto page = std::find_if(b.page_firsts.begin(), b.page_firsts.end(),
                                       [&](int p) { return p > first && p <= last; });
        if (page == b.page_firsts.end()) continue;
        const auto here = std::count_if(rows[n].begin() + std::ptrdiff_t(t.first),
                                        rows[n].begin() + std::ptrdiff_t(t.last) + 1, [&](int r) { return r < *page; });
        const std::string table = sheet.name + "!" + CellName(first, b.first_col) + ":" + CellName(last, b.last_col);
        if (here <= kHeadingRows)
          out.push_back(table + ": " + kHeadingAlone + " (the next page begins at row " + std::to_string(*page + 1) + ")");
        else if (fits(n, t) && !whole_beside_it(n, t))
          out.push_back(table + ": the table fits a page but is split by the page that begins at row " +
                        std::to_string(*page + 1));
      }
    }
  }
  return out;
}

namespace {

// The month names a month table's heading begins with, in both languages of the results.
const char* const kMonthNames[] = {"January",    "February",    "March",     "April",     "May",      "June",
                                   "July",       "August",      "September", "October",   "November", "December",
                                   "Ιανουάριος", "Φεβρουάριος", "Μάρτιος",   "Απρίλιος",  "Μάιος",    "Ιούνιος",
                                   "Ιούλιος",    "Αύγουστος",   "Σεπτέμβριος", "Οκτώβριος", "Νοέμβριος", "Δεκέμβριος"};

bool IsMonthHeading(const std::string& text) {
  return std::any_of(std::begin(kMonthNames), std::end(kMonthNames), [&](const char* name) {
    const std::size_t n = std::strlen(name);
    return text.compare(0, n, name) == 0 && (text.size() == n || text[n] == ' ');
  });
}

// What the printed pages of the blocks `blocks` do to the rows `first` to `last` (zero-based) of
// a table whose own rows begin at row `body` (its headings and header above): "" when nothing,
// else the fault.
std::string PagesThroughTable(const SavedSheet& sheet, const std::vector<PrintedBlock>& blocks, int first, int body,
                              int last, int col) {
  constexpr double kFitsAPage = 0.95;
  for (const PrintedBlock& b : blocks) {
    if (!b.of_print_area || b.fitted || col < b.first_col || col > b.last_col || last < b.first_row ||
        first > b.last_row)
      continue;
    const auto page = std::find_if(b.page_firsts.begin(), b.page_firsts.end(), [&](int p) { return p > first && p <= last; });
    if (page == b.page_firsts.end()) continue;
    if (*page <= body) return std::string(kHeadingAlone) + " (the next page begins at row " + std::to_string(*page + 1) + ")";
    const double height = sheet.RowTop(last + 1) - sheet.RowTop(first);
    if (height * b.scale <= b.page_height * kFitsAPage)
      return "the table fits a page but is split by the page that begins at row " + std::to_string(*page + 1);
  }
  return "";
}

}  // namespace

namespace {

// Tables one under the other on the sheet `name`, found by their headings in the column `col`
// (zero-based) that `is_heading` knows, each `rows_above_body` rows above its body (the heading
// and any header): a table runs to the next heading, or to its last row before an empty one; the
// first begins at the section's heading, a filled row one or two rows above its own. The faults
// of the printed pages of each, with its heading; a sheet without a print area is a fault.
template <typename IsHeading>
void HeadedTablesSplitByPrintedPages(const SavedXlsx& book, const std::string& name, int col, int rows_above_body,
                                     IsHeading is_heading, std::vector<std::string>& out) {
  const SavedSheet* sheet = book.Sheet(name);
  if (sheet == nullptr) return;
  const std::vector<PrintedBlock> blocks = PrintedBlocksOf(book, *sheet);
  if (std::none_of(blocks.begin(), blocks.end(), [](const PrintedBlock& b) { return b.of_print_area; })) {
    out.push_back(name + ": no print area");
    return;
  }
  std::set<int> filled_rows;
  for (const auto& [row, column] : sheet->filled) filled_rows.insert(row);
  std::vector<int> headings;
  for (const auto& [cell, text] : sheet->shown)
    if (cell.second == col && is_heading(text)) headings.push_back(cell.first);
  std::sort(headings.begin(), headings.end());
  for (std::size_t k = 0; k < headings.size(); ++k) {
    const int heading = headings[k];
    // The table runs to the next heading, or to its last row before an empty one.
    int last = heading;
    const int limit = k + 1 < headings.size() ? headings[k + 1] - 1 : std::numeric_limits<int>::max();
    while (last < limit && filled_rows.count(last + 1) > 0) ++last;
    // The section's heading above the first table (an empty row between at most) goes with it.
    int first = heading;
    if (k == 0 && filled_rows.count(heading - 1) > 0)
      first = heading - 1;
    else if (k == 0 && heading >= 2 && filled_rows.count(heading - 2) > 0)
      first = heading - 2;
    const std::string fault =
        PagesThroughTable(*sheet, blocks, first, std::min(heading + rows_above_body, last), last, col);
    if (!fault.empty())
      out.push_back(name + "!" + CellName(first, col) + ":" + CellName(last, col) + " (" +
                    sheet->shown.at({heading, col}) + "): " + fault);
  }
}

// A heading of a direction's table of Belvanne: a sector's limits ("78.75 - 101.25", two
// decimals each, a point or a comma), all directions or the main directions, in either language.
bool IsDirectionTableHeading(const std::string& text) {
  for (const char* fixed : {"All directions", "Ανεξαρτήτως διεύθυνσης",
                            "Main Direction of Ref. Site to Main Direction of Target Site",
                            "Κύρια Διεύθυνση Περιοχής 1 με Κύρια Διεύθυνση Περιοχής 2"})
    if (text == fixed) return true;
  // digits, a separator, two digits, " - ", digits, a separator, two digits
  std::size_t at = 0;
  const auto limit = [&] {
    const std::size_t start = at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
    if (at == start || at + 3 > text.size() || (text[at] != '.' && text[at] != ',')) return false;
    if (!std::isdigit(static_cast<unsigned char>(text[at + 1])) || !std::isdigit(static_cast<unsigned char>(text[at + 2])))
      return false;
    at += 3;
    return true;
  };
  if (!limit() || text.compare(at, 3, " - ") != 0) return false;
  at += 3;
  return limit() && at == text.size();
}

}  // namespace

std::vector<std::string> MonthTablesSplitByPrintedPages(const SavedXlsx& book, const std::vector<std::string>& sheets) {
  std::vector<std::string> out;
  for (const std::string& name : sheets) HeadedTablesSplitByPrintedPages(book, name, 0, 2, IsMonthHeading, out);
  return out;
}

std::vector<std::string> DirectionTablesSplitByPrintedPages(const SavedXlsx& book, const std::string& sheet) {
  std::vector<std::string> out;
  HeadedTablesSplitByPrintedPages(book, sheet, 2, 1, IsDirectionTableHeading, out);
  return out;
}

namespace {

// A cell's shown text that reads as a number ("0.825", "-3.258", "999.999").
bool ShowsANumber(const std::string& text) {
  if (text.empty()) return false;
  char* end = nullptr;
  std::strtod(text.c_str(), &end);
  const char* stop = end;
  return stop != text.c_str() && std::all_of(stop, text.c_str() + text.size(), [](char c) { return c == ' '; });
}

// The blocks of the print area that print cells of rows `first_row`..`last_row` (zero-based) in
// columns `first_numbers`..`last_numbers` without the row's label (its text in column C) in a
// column of the same block. With `numbers_only`, only rows whose label is text and cells that
// show a number count (captions and notes say what they are).
std::vector<std::string> CellsWithoutRowLabels(const SavedXlsx& book, const SavedSheet& sheet, int first_row, int last_row,
                                               int first_numbers, int last_numbers, bool numbers_only) {
  constexpr int kLabels = 2;  // C, zero-based
  std::vector<std::string> out;
  for (const PrintedBlock& b : PrintedBlocksOf(book, sheet)) {
    if (!b.of_print_area || b.last_row < first_row || b.first_row > last_row || b.first_col > last_numbers ||
        b.last_col < first_numbers)
      continue;
    std::set<int> rows;
    for (const auto& [cell, text] : sheet.shown)
      if (cell.first >= std::max(b.first_row, first_row) && cell.first <= std::min(b.last_row, last_row) &&
          cell.second >= std::max(b.first_col, first_numbers) && cell.second <= std::min(b.last_col, last_numbers) &&
          (!numbers_only || ShowsANumber(text)))
        rows.insert(cell.first);
    int unlabelled = 0, first_unlabelled = -1;
    for (int row : rows) {
      const auto label = sheet.shown.find({row, kLabels});
      if (numbers_only && (label == sheet.shown.end() || ShowsANumber(label->second))) continue;
      bool labelled = false;
      for (int col = b.first_col; col <= b.last_col && !labelled && label != sheet.shown.end(); ++col) {
        const auto here = sheet.shown.find({row, col});
        labelled = here != sheet.shown.end() && here->second == label->second;
      }
      if (labelled) continue;
      if (unlabelled++ == 0) first_unlabelled = row;
    }
    if (unlabelled > 0)
      out.push_back(sheet.name + "!" + CellName(b.first_row, b.first_col) + ":" + CellName(b.last_row, b.last_col) +
                    " prints numbers of " + std::to_string(unlabelled) + " rows without their label, the first in row " +
                    std::to_string(first_unlabelled + 1));
  }
  return out;
}

// The rows of the table whose heading in column C (zero-based 2) begins with one of `headings`:
// from the row under the heading to the last row of the run of filled C cells that follows it.
std::optional<std::pair<int, int>> TableRowsUnder(const SavedSheet& sheet, std::initializer_list<const char*> headings) {
  constexpr int kLabels = 2;
  for (const auto& shown : sheet.shown) {
    const auto& cell = shown.first;
    const std::string& text = shown.second;
    if (cell.second != kLabels ||
        std::none_of(headings.begin(), headings.end(), [&text](const char* h) { return text.rfind(h, 0) == 0; }))
      continue;
    int row = cell.first + 1, last = -1;
    for (int gap = 0; gap < 3; ++row) {
      if (sheet.shown.count({row, kLabels})) {
        last = row;
        gap = 0;
      } else if (last >= 0) {
        break;
      } else {
        ++gap;
      }
    }
    if (last >= 0) return std::pair{cell.first + 1, last};
  }
  return std::nullopt;
}

}  // namespace

std::vector<std::string> DirectionTableNumbersWithoutLabels(const SavedXlsx& book, const std::string& sheet_name) {
  std::vector<std::string> out;
  const SavedSheet* sheet = book.Sheet(sheet_name);
  if (sheet == nullptr) return {sheet_name + ": no such sheet"};
  constexpr int kLabels = 2, kFirstNumbers = 3, kLastNumbers = 16;  // C, D and Q, zero-based
  // The table of each sector under the sheet's summary (numbers in D to L).
  if (const auto rows = TableRowsUnder(*sheet, {"Correlation results per direction", "Αποτελέσματα συσχετίσεων ανά διεύθυνση"}))
    out = CellsWithoutRowLabels(book, *sheet, rows->first, rows->second, kFirstNumbers, kLastNumbers, true);
  // The stored tables of each direction choice, from the first one's heading down.
  int first_row = -1;
  for (const auto& [cell, text] : sheet->shown)
    if (cell.second == kLabels && IsDirectionTableHeading(text) && (first_row < 0 || cell.first < first_row))
      first_row = cell.first;
  if (first_row < 0) return out;
  for (std::string& fault : CellsWithoutRowLabels(book, *sheet, first_row, std::numeric_limits<int>::max(), kFirstNumbers,
                                                  kLastNumbers, false))
    out.push_back(std::move(fault));
  return out;
}

std::vector<std::string> BinTableNumbersWithoutLabels(const SavedXlsx& book, const std::string& sheet_name) {
  const SavedSheet* sheet = book.Sheet(sheet_name);
  if (sheet == nullptr) return {sheet_name + ": no such sheet"};
  const auto rows = TableRowsUnder(*sheet, {"Correlations Table", "Αναλυτικά αποτελέσματα"});
  if (!rows) return {sheet_name + ": no table of the chosen direction's bins"};
  return CellsWithoutRowLabels(book, *sheet, rows->first, rows->second, 3, 16, true);
}

std::vector<std::string> RangeSplitByPrintedPages(const SavedXlsx& book, const std::string& sheet_name,
                                                  const std::string& range, int heading_rows) {
  std::vector<std::string> out;
  const SavedSheet* sheet = book.Sheet(sheet_name);
  CellBox box;
  std::string unused;
  if (sheet == nullptr ||
      !ParseRangeReference(sheet_name + "!" + range, unused, box.first_row, box.first_col, box.last_row, box.last_col))
    return {sheet_name + "!" + range + ": no such range"};
  const std::string name = sheet_name + "!" + range;
  const std::vector<PrintedBlock> blocks = PrintedBlocksOf(book, *sheet);
  if (std::none_of(blocks.begin(), blocks.end(), [](const PrintedBlock& b) { return b.of_print_area; }))
    return {name + ": no print area"};
  // Its merged cells.
  std::vector<CellBox> merged;
  pugi::xml_document doc;
  if (doc.load_string(book.Part(sheet->part).c_str()))
    for (pugi::xml_node m : Child(doc.document_element(), "mergeCells").children()) {
      CellBox c;
      if (ParseRangeReference(sheet_name + "!" + m.attribute("ref").as_string(), unused, c.first_row, c.first_col,
                              c.last_row, c.last_col) &&
          c.first_row >= box.first_row && c.last_row <= box.last_row && c.first_col >= box.first_col &&
          c.last_col <= box.last_col)
        merged.push_back(c);
    }
  for (const PrintedBlock& b : blocks) {
    if (!b.of_print_area || b.last_col < box.first_col || b.first_col > box.last_col || b.last_row < box.first_row ||
        b.first_row > box.last_row)
      continue;
    const std::string part = name + ", the part " + CellName(b.first_row, b.first_col) + ":" + CellName(b.last_row, b.last_col);
    if (b.first_row > box.first_row || b.last_row < box.last_row)
      out.push_back(part + ": prints only some of the table's rows");
    for (const CellBox& c : merged) {
      const bool in_rows = c.last_row >= b.first_row && c.first_row <= b.last_row;
      const bool left_cut = c.first_col < b.first_col && c.last_col >= b.first_col;
      const bool right_cut = c.first_col <= b.last_col && c.last_col > b.last_col;
      if (in_rows && (left_cut || right_cut))
        out.push_back(part + ": cuts the merged cell " + CellName(c.first_row, c.first_col) + ":" +
                      CellName(c.last_row, c.last_col));
    }
  }
  const std::string fault =
      PagesThroughTable(*sheet, blocks, box.first_row, box.first_row + heading_rows, box.last_row, box.first_col);
  if (!fault.empty()) out.push_back(name + ": " + fault);
  return out;
}

namespace {

// True when the greyscale PGM picture holds a pixel darker than almost white.
bool PgmHasInk(const std::string& bytes) {
  std::istringstream in(bytes);
  std::string magic;
  int w = 0, h = 0, maxval = 0;
  in >> magic >> w >> h >> maxval;
  if (magic != "P5" || w <= 0 || h <= 0 || maxval <= 0 || maxval > 255) return false;
  in.get();
  const std::string pixels((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return std::any_of(pixels.begin(), pixels.end(),
                     [&](char p) { return static_cast<unsigned char>(p) < maxval * 0.98; });
}


// The share of a greyscale PGM page's body (the page without `margin` pixels at its top and its
// bottom, where the header and the footer stand) that is drawn darker than `shade` (a share of
// white).
double PgmBodyInk(const std::string& bytes, int margin, double shade) {
  std::istringstream in(bytes);
  std::string magic;
  int w = 0, h = 0, maxval = 0;
  in >> magic >> w >> h >> maxval;
  if (magic != "P5" || w <= 0 || h <= 2 * margin || maxval <= 0 || maxval > 255) return 0;
  in.get();
  const std::string pixels((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (pixels.size() < std::size_t(w) * std::size_t(h)) return 0;
  std::size_t dark = 0;
  for (std::size_t i = std::size_t(w) * std::size_t(margin); i < std::size_t(w) * std::size_t(h - margin); ++i)
    dark += static_cast<unsigned char>(pixels[i]) < maxval * shade ? 1 : 0;
  return double(dark) / (double(w) * double(h - 2 * margin));
}

// The mark a page's header carries in the copy that is converted: it names the sheet.
const std::string kPageMark = "[[sheet:";

// Writes `to`, a copy of the workbook `from` in which every sheet prints its name in the middle of
// its page header, so that each page of the PDF tells its sheet.
bool CopyWithSheetNamesInHeaders(const SavedXlsx& book, const fs::path& from, const fs::path& to) {
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
  int err = 0;
  zip_t* z = zip_open(to.c_str(), 0, &err);
  if (z == nullptr) return false;
  // Elements that come after headerFooter in a worksheet.
  const std::set<std::string> later = {"rowBreaks", "colBreaks", "customProperties", "cellWatches", "ignoredErrors",
                                       "smartTags", "drawing", "legacyDrawing", "legacyDrawingHF", "drawingHF",
                                       "picture", "oleObjects", "controls", "webPublishItems", "tableParts", "extLst"};
  bool ok = true;
  for (const SavedSheet& sheet : book.sheets()) {
    pugi::xml_document doc;
    if (!doc.load_string(book.Part(sheet.part).c_str())) continue;
    pugi::xml_node root = doc.document_element();
    const std::string name = root.name();
    const std::string prefix = name.find(':') == std::string::npos ? "" : name.substr(0, name.find(':') + 1);
    pugi::xml_node hf = Child(root, "headerFooter");
    if (!hf) {
      pugi::xml_node before;
      for (pugi::xml_node c : root.children())
        if (!before && later.count(Local(c)) > 0) before = c;
      hf = before ? root.insert_child_before((prefix + "headerFooter").c_str(), before)
                  : root.append_child((prefix + "headerFooter").c_str());
    }
    pugi::xml_node header = Child(hf, "oddHeader");
    if (!header) header = hf.prepend_child((prefix + "oddHeader").c_str());
    std::string escaped;
    for (char c : sheet.name) escaped += c == '&' ? std::string("&&") : std::string(1, c);
    header.text().set(("&C" + kPageMark + escaped + "]]").c_str());
    std::ostringstream xml;
    doc.save(xml, "", pugi::format_raw);
    const std::string text = xml.str();
    void* copy = std::malloc(text.size());
    if (copy == nullptr) {
      ok = false;
      break;
    }
    std::memcpy(copy, text.data(), text.size());
    zip_source_t* src = zip_source_buffer(z, copy, text.size(), 1);
    if (src == nullptr || zip_file_add(z, sheet.part.c_str(), src, ZIP_FL_OVERWRITE) < 0) {
      if (src != nullptr) zip_source_free(src);
      ok = false;
      break;
    }
  }
  if (zip_close(z) != 0) {
    zip_discard(z);
    return false;
  }
  return ok;
}

// A print area without the sheet's name and the $ signs: "A1:R3" or, for several blocks,
// "A1:R3,T1:U37".
std::string AreaWithoutSheet(const std::string& text) {
  std::string out, block;
  auto flush = [&] {
    block = block.substr(block.rfind('!') == std::string::npos ? 0 : block.rfind('!') + 1);
    std::erase(block, '$');
    out += (out.empty() ? "" : ",") + block;
    block.clear();
  };
  bool quoted = false;
  for (char c : text) {
    if (c == '\'') quoted = !quoted;
    if (c == ',' && !quoted)
      flush();
    else
      block.push_back(c);
  }
  flush();
  return out;
}

// How a sheet prints: its print area (without the sheet's name and the $ signs), the paper's
// orientation, the scale, and how far from the paper's edge its header and footer stand (inches).
struct PrintLayout {
  std::string area;
  std::string orientation = "portrait";
  int scale = 100;
  double header = 0.3, footer = 0.3;
  double left = 0.7, right = 0.7;  // side margins, inches
};

std::map<std::string, PrintLayout> PrintLayouts(const SavedXlsx& book) {
  std::map<std::string, PrintLayout> out;
  pugi::xml_document wb;
  if (!wb.load_string(book.Part("xl/workbook.xml").c_str())) return out;
  std::vector<std::string> names;
  for (pugi::xml_node s : Child(wb.document_element(), "sheets").children())
    if (Local(s) == "sheet") names.push_back(s.attribute("name").as_string());
  for (const std::string& name : names) {
    PrintLayout& layout = out[name];
    const SavedSheet* sheet = book.Sheet(name);
    pugi::xml_document doc;
    if (sheet == nullptr || !doc.load_string(book.Part(sheet->part).c_str())) continue;
    if (pugi::xml_node setup = Child(doc.document_element(), "pageSetup")) {
      layout.scale = setup.attribute("scale").as_int(100);
      if (setup.attribute("orientation")) layout.orientation = setup.attribute("orientation").as_string();
    }
    if (pugi::xml_node margins = Child(doc.document_element(), "pageMargins")) {
      layout.header = margins.attribute("header").as_double(layout.header);
      layout.footer = margins.attribute("footer").as_double(layout.footer);
      layout.left = margins.attribute("left").as_double(layout.left);
      layout.right = margins.attribute("right").as_double(layout.right);
    }
  }
  for (pugi::xml_node d : Child(wb.document_element(), "definedNames").children()) {
    if (std::string(d.attribute("name").as_string()) != "_xlnm.Print_Area" || !d.attribute("localSheetId")) continue;
    const int id = d.attribute("localSheetId").as_int();
    if (id < 0 || id >= int(names.size())) continue;
    out[names[std::size_t(id)]].area = AreaWithoutSheet(d.text().as_string());
  }
  return out;
}

// The sheets that the workbook gives a print area, and the pages their manual page breaks make
// (row breaks and column breaks together).
std::map<std::string, int> SheetsWithAPrintArea(const SavedXlsx& book) {
  std::map<std::string, int> out;
  pugi::xml_document wb;
  if (!wb.load_string(book.Part("xl/workbook.xml").c_str())) return out;
  std::vector<std::string> names;
  for (pugi::xml_node s : Child(wb.document_element(), "sheets").children())
    if (Local(s) == "sheet") names.push_back(s.attribute("name").as_string());
  for (pugi::xml_node d : Child(wb.document_element(), "definedNames").children()) {
    if (std::string(d.attribute("name").as_string()) != "_xlnm.Print_Area" || !d.attribute("localSheetId")) continue;
    const int id = d.attribute("localSheetId").as_int();
    if (id < 0 || id >= int(names.size())) continue;
    // Each block of the print area prints on pages of its own; a row break starts a page in each
    // block that spans it.
    std::vector<int> row_breaks;
    int across = 1;
    if (const SavedSheet* sheet = book.Sheet(names[std::size_t(id)])) {
      pugi::xml_document doc;
      if (doc.load_string(book.Part(sheet->part).c_str())) {
        for (pugi::xml_node b : Child(doc.document_element(), "rowBreaks").children())
          if (Local(b) == "brk") row_breaks.push_back(b.attribute("id").as_int());
        for (pugi::xml_node b : Child(doc.document_element(), "colBreaks").children()) across += Local(b) == "brk" ? 1 : 0;
      }
    }
    int pages = 0;
    const std::string area = AreaWithoutSheet(d.text().as_string());
    for (std::size_t start = 0; start <= area.size();) {
      const std::size_t comma = std::min(area.find(',', start), area.size());
      const std::string block = area.substr(start, comma - start);
      start = comma + 1;
      const std::size_t colon = block.find(':');
      auto row_of = [](const std::string& cell) {
        const std::size_t digit = cell.find_first_of("0123456789");
        return digit == std::string::npos ? 0 : std::atoi(cell.c_str() + digit);
      };
      const int first = row_of(block.substr(0, colon));
      const int last = colon == std::string::npos ? first : row_of(block.substr(colon + 1));
      int down = 1;
      // A break's id is the last row of the page before it (0-based, as the row after it).
      for (int b : row_breaks) down += (b + 1 > first && b + 1 <= last) ? 1 : 0;
      pages += down * across;
    }
    out[names[std::size_t(id)]] = pages;
  }
  return out;
}
}  // namespace

const char* const kThinPage = "thin, under 0.5 % ink";
const char* const kHeadingAlone = "a page ends below the table's heading and header";

std::vector<std::string> LibreOfficeRenderingFaults(const SavedXlsx& book, const fs::path& xlsx,
                                                    const fs::path& scratch,
                                                    const std::vector<std::string>& environment,
                                                    const std::vector<std::string>& not_checked,
                                                    std::string* missing_tool) {
  std::vector<std::string> out;
  const fs::path soffice = "/usr/bin/soffice";
  const fs::path pdftoppm = "/usr/bin/pdftoppm";
  const fs::path pdftotext = "/usr/bin/pdftotext";
  for (const fs::path& tool : {soffice, pdftoppm, pdftotext}) {
    if (!fs::exists(tool)) {
      if (missing_tool) *missing_tool = tool.string();
      return out;
    }
  }
  fs::create_directories(scratch / "pdf");
  fs::create_directories(scratch / "pages");
  fs::create_directories(scratch / "marked");
  // The copy converted names its sheet in each page's header (the header stands in the top margin,
  // so the pages are laid out as those of the workbook itself).
  const fs::path marked = scratch / "marked" / xlsx.filename();
  if (!CopyWithSheetNamesInHeaders(book, xlsx, marked)) {
    out.push_back("could not write the copy of " + xlsx.string() + " that names the sheets in the page headers");
    return out;
  }
  const std::string profile = "-env:UserInstallation=file://" + (scratch / "lo-profile").string();
  const CommandResult lo =
      RunProgram({soffice.string(), profile, "--headless", "--norestore", "--nolockcheck", "--convert-to", "pdf",
                  "--outdir", (scratch / "pdf").string(), marked.string()},
                 testing::WithFixedFonts(environment, scratch / "fonts"), scratch, std::chrono::seconds(600));
  const fs::path pdf = scratch / "pdf" / (xlsx.stem().string() + ".pdf");
  if (lo.exit_code != 0 || !fs::exists(pdf) || fs::file_size(pdf) == 0) {
    out.push_back("LibreOffice did not convert the workbook to PDF: " + lo.Describe());
    return out;
  }
  if ((lo.out + lo.err).find("Error") != std::string::npos)
    out.push_back("LibreOffice reported an error while converting: " + lo.Describe());
  const CommandResult pages = RunProgram({pdftoppm.string(), "-r", "30", "-gray", pdf.string(),
                                          (scratch / "pages" / "p").string()},
                                         environment, scratch, std::chrono::seconds(300));
  const CommandResult text = RunProgram({pdftotext.string(), "-enc", "UTF-8", pdf.string(), "-"}, environment,
                                        scratch, std::chrono::seconds(300));
  if (pages.exit_code != 0 || text.exit_code != 0) {
    out.push_back("the PDF could not be read: " + pages.Describe() + text.Describe());
    return out;
  }
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(scratch / "pages")) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  if (files.empty()) out.push_back("the PDF has no pages");

  // The text of each page (pdftotext ends every page with a form feed) and the sheet whose
  // words it shares most; nothing for a page without words of any sheet.
  std::vector<std::string> page_texts;
  {
    std::string page;
    for (char c : text.out) {
      if (c == '\f') {
        page_texts.push_back(page);
        page.clear();
      } else {
        page.push_back(c);
      }
    }
  }
  std::vector<std::string> page_sheet(files.size());
  std::vector<bool> page_marked(files.size(), false);
  for (std::size_t k = 0; k < files.size() && k < page_texts.size(); ++k) {
    const auto mark = page_texts[k].find(kPageMark);
    const auto end = mark == std::string::npos ? mark : page_texts[k].find("]]", mark);
    if (end != std::string::npos) {
      page_sheet[k] = page_texts[k].substr(mark + kPageMark.size(), end - mark - kPageMark.size());
      page_marked[k] = true;
      continue;
    }
    std::size_t best = 0;
    for (const SavedSheet& sheet : book.sheets()) {
      std::size_t shared = 0;
      for (const std::string& w : WordsOf(page_texts[k])) shared += sheet.words.count(w);
      if (shared > best) {
        best = shared;
        page_sheet[k] = sheet.name;
      }
    }
  }
  auto checked = [&](const std::string& sheet) {
    return std::find(not_checked.begin(), not_checked.end(), sheet) == not_checked.end();
  };
  for (std::size_t k = 0; k < files.size(); ++k) {
    std::ifstream in(files[k], std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (PgmHasInk(bytes)) continue;
    // The sheets of the nearest pages with words before and after the empty page.
    std::string before, after;
    for (std::size_t j = k; j-- > 0 && before.empty();) before = page_sheet[j];
    for (std::size_t j = k + 1; j < files.size() && after.empty(); ++j) after = page_sheet[j];
    const bool counts = before.empty() || after.empty() || checked(before) || checked(after);
    if (counts)
      out.push_back("page " + std::to_string(k + 1) + " of the PDF is empty (between pages of \"" + before +
                    "\" and \"" + after + "\")");
  }

  // The sheets whose print area and page breaks the workbook sets: no page of theirs is nearly
  // blank (a title, an edge of a drawing or a stray column on its own), and LibreOffice breaks
  // their pages nowhere else than the workbook does (a page that overflows is broken again,
  // through whatever stands there, and a sheet too wide for the page goes on beside it).
  // The ink is measured on the page's body, below the header's line and above the footer's. At
  // 30 pixels per inch the text of a sheet printed small is thinner than a pixel and shows only
  // grey: a page that looks nearly blank there is looked at again at the resolution where a point
  // of the sheet is a pixel, so that its lines and the strokes of its text are drawn dark.
  const std::map<std::string, int> laid_out = SheetsWithAPrintArea(book);
  const std::map<std::string, PrintLayout> layouts = PrintLayouts(book);
  std::map<std::string, int> pages_of;
  constexpr double kNearlyBlank = 0.001;  // a line of a title covers about half of that
  constexpr double kThin = 0.005;          // a page with no more ink is hardly worth the paper
  constexpr double kInk = 0.63;           // a pixel darker than this share of white is drawn
  constexpr double kHeaderLine = 12.0 / 72;  // the height of the header's (and the footer's) line, inches
  for (std::size_t k = 0; k < files.size(); ++k) {
    if (!page_marked[k] || laid_out.count(page_sheet[k]) == 0 || !checked(page_sheet[k])) continue;
    ++pages_of[page_sheet[k]];
    const auto found = layouts.find(page_sheet[k]);
    const PrintLayout layout = found == layouts.end() ? PrintLayout{} : found->second;
    auto body_ink = [&](const fs::path& page, int dpi) {
      std::ifstream in(page, std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      const int margin = int(dpi * (std::max(layout.header, layout.footer) + kHeaderLine));
      return PgmBodyInk(bytes, margin, kInk);
    };
    double ink = body_ink(files[k], 30);
    const int sharp = std::min(300, 72 * 100 / std::max(layout.scale, 1));
    if (ink < kThin && sharp > 30) {
      const fs::path folder = scratch / "sharp";
      fs::remove_all(folder);
      fs::create_directories(folder);
      const std::string page = std::to_string(k + 1);
      const CommandResult sharper =
          RunProgram({pdftoppm.string(), "-f", page, "-l", page, "-r", std::to_string(sharp), "-gray", pdf.string(),
                      (folder / "p").string()},
                     environment, scratch, std::chrono::seconds(300));
      if (sharper.exit_code == 0)
        for (const auto& e : fs::directory_iterator(folder)) ink = body_ink(e.path(), sharp);
    }
    if (ink < kThin) {
      std::string words;
      for (const std::string& w : WordsOf(page_texts[k]))
        if (w.find('[') == std::string::npos && words.size() < 80) words += " " + w;
      out.push_back("page " + std::to_string(k + 1) + " of the PDF, of \"" + page_sheet[k] + "\", is " +
                    (ink < kNearlyBlank ? "nearly blank" : std::string(kThinPage)) + " (" +
                    std::to_string(std::lround(ink * 10000)) + " of 10000 pixels drawn at " +
                    std::to_string(std::max(sharp, 30)) + " per inch):" + words);
    }
  }
  for (const auto& [sheet, pages] : pages_of) {
    const int expected = laid_out.at(sheet);
    if (pages > expected)
      out.push_back("\"" + sheet + "\" prints on " + std::to_string(pages) + " pages where its page breaks make " +
                    std::to_string(expected) + ": LibreOffice broke a page that did not fit");
  }
  return out;
}

namespace {

// The ranges of a print area as the layout holds it ("A1:R3,T1:U37"), zero-based
// (first row, first column, last row, last column).
struct AreaRange {
  int first_row, first_col, last_row, last_col;
  bool Contains(int row, int col) const {
    return row >= first_row && row <= last_row && col >= first_col && col <= last_col;
  }
};

std::vector<AreaRange> AreaRanges(const std::string& area) {
  std::vector<AreaRange> out;
  std::stringstream in(area);
  std::string block;
  while (std::getline(in, block, ',')) {
    const std::size_t colon = block.find(':');
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    if (!ParseCell(block.substr(0, colon), r1, c1)) continue;
    if (colon == std::string::npos) {
      r2 = r1;
      c2 = c1;
    } else if (!ParseCell(block.substr(colon + 1), r2, c2)) {
      continue;
    }
    out.push_back({std::min(r1, r2), std::min(c1, c2), std::max(r1, r2), std::max(c1, c2)});
  }
  return out;
}

}  // namespace

std::vector<std::string> TextPrintedTooSmall(const SavedXlsx& book, const std::vector<std::string>& fixed,
                                             double least_points) {
  std::vector<std::string> out;
  for (const auto& [name, layout] : PrintLayouts(book)) {
    if (layout.area.empty() || std::find(fixed.begin(), fixed.end(), name) != fixed.end()) continue;
    const SavedSheet* sheet = book.Sheet(name);
    if (sheet == nullptr) continue;
    const std::vector<AreaRange> ranges = AreaRanges(layout.area);
    double smallest = 0;
    std::pair<int, int> at{0, 0};
    for (const auto& [cell, points] : sheet->font_points) {
      if (sheet->ColumnWidth(cell.second) <= 0 || sheet->RowHeight(cell.first) <= 0) continue;
      if (std::none_of(ranges.begin(), ranges.end(), [&cell = cell](const AreaRange& r) { return r.Contains(cell.first, cell.second); }))
        continue;
      if (smallest == 0 || points < smallest) {
        smallest = points;
        at = cell;
      }
    }
    const double printed = smallest * layout.scale / 100;
    // Where charts or pictures that share a column stand side by side wider than the page at a
    // larger scale, no page could print them whole any larger: the scale is the one they allow,
    // or up to 3 points less where that prints fewer pages.
    constexpr int kScaleSlack = 4;
    const double printable = ((layout.orientation == "landscape" ? 842 : 595) - 72 * (layout.left + layout.right)) * 0.8;
    std::vector<DrawingObject> drawings;
    for (const DrawingObject& o : book.objects())
      if (o.sheet == name && std::any_of(ranges.begin(), ranges.end(), [&](const AreaRange& r) { return r.Contains(o.from_row, o.from_col); }))
        drawings.push_back(o);
    bool forced = false;
    for (const DrawingObject& a : drawings) {
      int first = a.from_col, last = a.to_col;
      for (bool grew = true; grew;) {
        grew = false;
        for (const DrawingObject& b : drawings) {
          const bool same_rows = b.from_row <= a.to_row && b.to_row >= a.from_row;
          if (same_rows && b.from_col <= last && b.to_col >= first && (b.from_col < first || b.to_col > last)) {
            first = std::min(first, b.from_col);
            last = std::max(last, b.to_col);
            grew = true;
          }
        }
      }
      forced = forced || (sheet->ColumnLeft(last + 1) - sheet->ColumnLeft(first)) * (layout.scale + kScaleSlack) / 100 > printable;
    }
    // Likewise drawings stacked in a column that share a row with the next (no page break can
    // fall between them) and together stand taller than the page at a larger scale.
    const double printable_height = (layout.orientation == "landscape" ? 595 : 842) - 72 * 1.5;
    for (const DrawingObject& a : drawings) {
      double top = a.top, bottom = a.bottom;
      int first = a.from_row, last = a.to_row;
      for (bool grew = true; grew;) {
        grew = false;
        for (const DrawingObject& b : drawings) {
          const bool same_columns = b.from_col <= a.to_col && b.to_col >= a.from_col;
          if (same_columns && b.from_row <= last && b.to_row >= first && (b.from_row < first || b.to_row > last)) {
            first = std::min(first, b.from_row);
            last = std::max(last, b.to_row);
            top = std::min(top, b.top);
            bottom = std::max(bottom, b.bottom);
            grew = true;
          }
        }
      }
      forced = forced || (bottom - top) * (layout.scale + kScaleSlack) / 100 > printable_height;
    }
    if (smallest > 0 && printed < least_points - 0.05 && !forced) {
      char text[64];
      std::snprintf(text, sizeof text, "%.1f", printed);
      out.push_back("\"" + name + "\" prints " + CellName(at.first, at.second) + " (" + std::to_string(int(smallest)) +
                    " pt) at " + std::to_string(layout.scale) + " %: " + text + " pt");
    }
  }
  return out;
}

std::vector<std::string> HelperCellsPrinted(const SavedXlsx& book,
                                            const std::map<std::string, std::vector<std::string>>& helpers) {
  std::vector<std::string> out;
  const std::map<std::string, PrintLayout> layouts = PrintLayouts(book);
  for (const auto& [name, areas] : helpers) {
    const SavedSheet* sheet = book.Sheet(name);
    const auto layout = layouts.find(name);
    if (sheet == nullptr || layout == layouts.end()) continue;
    const std::vector<AreaRange> printed = AreaRanges(layout->second.area);
    for (const std::string& helper : areas)
      for (const AreaRange& h : AreaRanges(helper))
        for (const auto& [row, col] : sheet->filled) {
          if (!h.Contains(row, col)) continue;
          if (std::any_of(printed.begin(), printed.end(), [row = row, col = col](const AreaRange& r) { return r.Contains(row, col); })) {
            out.push_back("\"" + name + "\" prints its helper cell " + CellName(row, col) + " (" + sheet->shown.at({row, col}) +
                          ") in " + layout->second.area);
            break;
          }
        }
  }
  return out;
}

std::vector<std::string> TextCutAtPrintAreaEdges(const SavedXlsx& book) {
  std::vector<std::string> out;
  constexpr double kCharacterEm = 0.5;
  for (const auto& [name, layout] : PrintLayouts(book)) {
    const SavedSheet* sheet = book.Sheet(name);
    if (sheet == nullptr || layout.area.empty()) continue;
    const std::vector<AreaRange> ranges = AreaRanges(layout.area);
    for (const AreaRange& r : ranges) {
      const double edge = sheet->ColumnLeft(r.last_col + 1);
      for (int row = r.first_row; row <= r.last_row; ++row) {
        // The last text of the row within the range, and where its run stops: at the next filled
        // cell, or where it ends.
        for (int col = r.last_col; col >= r.first_col; --col) {
          if (!sheet->Filled(row, col)) continue;
          if (sheet->runs_on.count({row, col}) == 0) break;
          const std::string& text = sheet->shown.at({row, col});
          std::size_t characters = 0;
          for (unsigned char ch : text) characters += (ch & 0xC0) != 0x80 ? 1 : 0;
          const double end = sheet->ColumnLeft(col) + characters * sheet->font_points.at({row, col}) * kCharacterEm;
          double stop = end;
          for (int next = r.last_col + 1; sheet->ColumnLeft(next) < end && next < kColumnsInSheet; ++next)
            if (sheet->Filled(row, next)) {
              stop = std::min(end, sheet->ColumnLeft(next));
              break;
            }
          if (stop > edge + 1)
            out.push_back("\"" + name + "\" cuts the text of " + CellName(row, col) + " (\"" + text.substr(0, 40) +
                          "\") at the edge of " + CellName(r.first_row, r.first_col) + ":" + CellName(r.last_row, r.last_col));
          break;
        }
      }
    }
  }
  return out;
}

std::vector<std::string> SheetsWithoutAPrintArea(const SavedXlsx& book, const std::vector<std::string>& sheets) {
  const std::map<std::string, int> laid_out = SheetsWithAPrintArea(book);
  std::vector<std::string> out;
  for (const std::string& name : sheets)
    if (book.Sheet(name) != nullptr && laid_out.count(name) == 0)
      out.push_back("\"" + name + "\" has no print area: it prints every column and row it ever used");
  return out;
}

std::vector<int> RowBreaksOf(const SavedXlsx& book, const std::string& sheet) {
  std::vector<int> out;
  const SavedSheet* saved = book.Sheet(sheet);
  pugi::xml_document doc;
  if (saved == nullptr || !doc.load_string(book.Part(saved->part).c_str())) return out;
  // A break's id is the last row of the page before it.
  for (pugi::xml_node b : Child(doc.document_element(), "rowBreaks").children())
    if (Local(b) == "brk") out.push_back(b.attribute("id").as_int() + 1);
  std::sort(out.begin(), out.end());
  return out;
}

std::string PrintAreaOf(const SavedXlsx& book, const std::string& sheet) {
  const std::map<std::string, PrintLayout> layouts = PrintLayouts(book);
  const auto it = layouts.find(sheet);
  return it == layouts.end() ? std::string() : it->second.area;
}

std::vector<std::string> PrintLayoutDifferences(const SavedXlsx& expected, const SavedXlsx& got, int scale_tolerance) {
  std::vector<std::string> out;
  const std::map<std::string, PrintLayout> want = PrintLayouts(expected), have = PrintLayouts(got);
  for (const auto& [name, w] : want) {
    const auto h = have.find(name);
    if (h == have.end()) continue;  // a missing sheet is a difference of the cells
    const PrintLayout& g = h->second;
    if (g.area != w.area || g.orientation != w.orientation || std::abs(g.scale - w.scale) > scale_tolerance)
      out.push_back("\"" + name + "\" prints " + (g.area.empty() ? "without a print area" : g.area) + " " +
                    g.orientation + " at " + std::to_string(g.scale) + " %, not " +
                    (w.area.empty() ? "without a print area" : w.area) + " " + w.orientation + " at " +
                    std::to_string(w.scale) + " %");
  }
  return out;
}

namespace {

// "list H7: \"a,b\"" for each validation of a sheet part (the plain ones and those a newer writer
// keeps in the part's extensions), sorted.
std::vector<std::string> ValidationsOf(const SavedXlsx& book, const SavedSheet& sheet) {
  std::vector<std::string> out;
  pugi::xml_document doc;
  const std::string xml = book.Part(sheet.part);
  if (xml.empty() || !doc.load_buffer(xml.data(), xml.size())) return out;
  auto without_dollars = [](std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '$'), text.end());
    return text;
  };
  ForEachNamed(doc.document_element(), "dataValidation", [&](const pugi::xml_node& v) {
    std::string cells = Attr(v, "sqref").as_string();
    if (cells.empty()) cells = TextsOf(v, "sqref");
    std::vector<std::string> ranges;
    std::stringstream in(cells);
    for (std::string r; in >> r;) ranges.push_back(without_dollars(r));
    std::sort(ranges.begin(), ranges.end());
    std::string formula;
    if (pugi::xml_node f = Child(v, "formula1")) formula = Child(f, "f") ? TextsOf(f, "f") : f.text().as_string();
    formula = without_dollars(formula);
    if (!formula.empty() && formula[0] == '=') formula.erase(0, 1);
    for (const std::string& own : {sheet.name + "!", "'" + sheet.name + "'!"})
      if (formula.rfind(own, 0) == 0) formula.erase(0, own.size());
    std::string text = std::string(Attr(v, "type").as_string("none")) + " ";
    for (std::size_t i = 0; i < ranges.size(); ++i) text += (i ? " " : "") + ranges[i];
    out.push_back(text + ": " + formula);
  });
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

std::vector<std::string> DataValidationDifferences(const SavedXlsx& expected, const SavedXlsx& got) {
  std::vector<std::string> out;
  for (const SavedSheet& w : expected.sheets()) {
    const SavedSheet* h = got.Sheet(w.name);
    if (h == nullptr) continue;  // a missing sheet is a difference of the cells
    const std::vector<std::string> want = ValidationsOf(expected, w), have = ValidationsOf(got, *h);
    std::vector<std::string> missing, added;
    std::set_difference(want.begin(), want.end(), have.begin(), have.end(), std::back_inserter(missing));
    std::set_difference(have.begin(), have.end(), want.begin(), want.end(), std::back_inserter(added));
    for (const std::string& v : missing) out.push_back(w.name + ": the validation " + v + " is missing");
    for (const std::string& v : added) out.push_back(w.name + ": the validation " + v + " is added");
  }
  return out;
}

std::string JoinLines(const std::vector<std::string>& lines, std::size_t at_most) {
  std::string out;
  for (std::size_t k = 0; k < lines.size() && k < at_most; ++k) out += lines[k] + "\n";
  if (lines.size() > at_most) out += "... and " + std::to_string(lines.size() - at_most) + " more\n";
  return out;
}

}  // namespace velantis::e2e
