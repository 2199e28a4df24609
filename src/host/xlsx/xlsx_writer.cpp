#include "host/xlsx/xlsx_writer.h"

#include <sys/stat.h>
#include <unistd.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "host/model/host_error.h"
#include "host/model/palette.h"
#include "host/model/text_metrics.h"
#include "host/model/workbook.h"
#include "host/xlsx/save_file.h"
#include "host/xlsx/xlsx_large_merge.h"
#include "host/xlsx/xlsx_model_part.h"
#include "host/xlsx/xlsx_post_pass.h"

namespace velantis {

namespace {

// The longest text a cell of the file format holds, in characters.
constexpr std::size_t kMaxCellTextLength = 32767;

namespace fs = std::filesystem;

constexpr double kPointsPerPixel = 0.75;

lxw_color_t LxwColour(const Colour& c) { return c.IsAutomatic() ? LXW_COLOR_UNSET : BgrToRgbHex(c.Resolve()); }

uint8_t LxwBorder(const Border& b) {
  switch (b.style) {
    case LineStyle::None: return LXW_BORDER_NONE;
    case LineStyle::Double: return LXW_BORDER_DOUBLE;
    case LineStyle::Dot: return LXW_BORDER_DOTTED;
    case LineStyle::Dash: return b.weight >= BorderWeight::Medium ? LXW_BORDER_MEDIUM_DASHED : LXW_BORDER_DASHED;
    case LineStyle::DashDot: return b.weight >= BorderWeight::Medium ? LXW_BORDER_MEDIUM_DASH_DOT : LXW_BORDER_DASH_DOT;
    case LineStyle::DashDotDot:
      return b.weight >= BorderWeight::Medium ? LXW_BORDER_MEDIUM_DASH_DOT_DOT : LXW_BORDER_DASH_DOT_DOT;
    case LineStyle::Continuous:
      switch (b.weight) {
        case BorderWeight::Hairline: return LXW_BORDER_HAIR;
        case BorderWeight::Thin: return LXW_BORDER_THIN;
        case BorderWeight::Medium: return LXW_BORDER_MEDIUM;
        case BorderWeight::Thick: return LXW_BORDER_THICK;
      }
  }
  return LXW_BORDER_THIN;
}

void ApplyFont(lxw_format* f, const Font& font) {
  format_set_font_name(f, font.name.c_str());
  format_set_font_size(f, font.size);
  if (font.bold) format_set_bold(f);
  if (font.italic) format_set_italic(f);
  if (font.underline == Underline::Single) format_set_underline(f, LXW_UNDERLINE_SINGLE);
  if (font.underline == Underline::Double) format_set_underline(f, LXW_UNDERLINE_DOUBLE);
  if (font.strikethrough) format_set_font_strikeout(f);
  if (font.script == Script::Superscript) format_set_font_script(f, LXW_FONT_SUPERSCRIPT);
  if (font.script == Script::Subscript) format_set_font_script(f, LXW_FONT_SUBSCRIPT);
  if (!font.colour.IsAutomatic()) format_set_font_color(f, LxwColour(font.colour));
}

lxw_format* MakeFormat(lxw_workbook* wb, const CellStyle& s) {
  lxw_format* f = workbook_add_format(wb);
  ApplyFont(f, s.font);
  if (s.number_format != "General") format_set_num_format(f, s.number_format.c_str());
  if (s.fill.pattern == FillPattern::Solid) {
    format_set_pattern(f, LXW_PATTERN_SOLID);
    format_set_bg_color(f, LxwColour(s.fill.colour) == LXW_COLOR_UNSET ? 0xFFFFFF : LxwColour(s.fill.colour));
  }
  auto edge = [&](const Border& b, void (*set)(lxw_format*, uint8_t), void (*colour)(lxw_format*, lxw_color_t)) {
    if (b.IsNone()) return;
    set(f, LxwBorder(b));
    if (!b.colour.IsAutomatic()) colour(f, LxwColour(b.colour));
  };
  edge(s.borders.left, format_set_left, format_set_left_color);
  edge(s.borders.right, format_set_right, format_set_right_color);
  edge(s.borders.top, format_set_top, format_set_top_color);
  edge(s.borders.bottom, format_set_bottom, format_set_bottom_color);
  switch (s.alignment.horizontal) {
    case HAlign::General: break;
    case HAlign::Left: format_set_align(f, LXW_ALIGN_LEFT); break;
    case HAlign::Center: format_set_align(f, LXW_ALIGN_CENTER); break;
    case HAlign::Right: format_set_align(f, LXW_ALIGN_RIGHT); break;
    case HAlign::Fill: format_set_align(f, LXW_ALIGN_FILL); break;
    case HAlign::Justify: format_set_align(f, LXW_ALIGN_JUSTIFY); break;
    case HAlign::CenterAcross: format_set_align(f, LXW_ALIGN_CENTER_ACROSS); break;
  }
  switch (s.alignment.vertical) {
    case VAlign::Bottom: break;
    case VAlign::Center: format_set_align(f, LXW_ALIGN_VERTICAL_CENTER); break;
    case VAlign::Top: format_set_align(f, LXW_ALIGN_VERTICAL_TOP); break;
    case VAlign::Justify: format_set_align(f, LXW_ALIGN_VERTICAL_JUSTIFY); break;
  }
  if (s.alignment.wrap) format_set_text_wrap(f);
  if (s.alignment.orientation) format_set_rotation(f, int16_t(s.alignment.orientation));
  if (s.alignment.indent) format_set_indent(f, uint8_t(s.alignment.indent));
  if (!s.locked) format_set_unlocked(f);
  return f;
}

// Byte offset of code point `n` in a UTF-8 text.
std::size_t ByteOffset(const std::string& text, std::size_t n) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (count == n) return i;
      ++count;
    }
  }
  return text.size();
}

uint8_t LxwChartType(ChartType t) {
  switch (t) {
    case ChartType::ColumnClustered:
    case ChartType::Column3D:
    case ChartType::Column3DClustered: return LXW_CHART_COLUMN;
    case ChartType::ColumnStacked: return LXW_CHART_COLUMN_STACKED;
    case ChartType::BarClustered: return LXW_CHART_BAR;
    case ChartType::BarStacked: return LXW_CHART_BAR_STACKED;
    case ChartType::Line:
    case ChartType::LineMarkers: return LXW_CHART_LINE;
    case ChartType::XYScatter: return LXW_CHART_SCATTER;
    case ChartType::XYScatterLines: return LXW_CHART_SCATTER_STRAIGHT_WITH_MARKERS;
    case ChartType::XYScatterLinesNoMarkers: return LXW_CHART_SCATTER_STRAIGHT;
    case ChartType::XYScatterSmooth: return LXW_CHART_SCATTER_SMOOTH_WITH_MARKERS;
    case ChartType::XYScatterSmoothNoMarkers: return LXW_CHART_SCATTER_SMOOTH;
    case ChartType::Pie: return LXW_CHART_PIE;
    case ChartType::Area: return LXW_CHART_AREA;
    case ChartType::Radar: return LXW_CHART_RADAR;
  }
  return LXW_CHART_COLUMN;
}

uint8_t LxwMarker(MarkerStyle m) {
  switch (m) {
    case MarkerStyle::Automatic: return LXW_CHART_MARKER_AUTOMATIC;
    case MarkerStyle::None: return LXW_CHART_MARKER_NONE;
    case MarkerStyle::Square: return LXW_CHART_MARKER_SQUARE;
    case MarkerStyle::Diamond: return LXW_CHART_MARKER_DIAMOND;
    case MarkerStyle::Triangle: return LXW_CHART_MARKER_TRIANGLE;
    case MarkerStyle::X: return LXW_CHART_MARKER_X;
    case MarkerStyle::Star: return LXW_CHART_MARKER_STAR;
    case MarkerStyle::Dot: return LXW_CHART_MARKER_CIRCLE;
    case MarkerStyle::Dash: return LXW_CHART_MARKER_SHORT_DASH;
    case MarkerStyle::Circle: return LXW_CHART_MARKER_CIRCLE;
    case MarkerStyle::Plus: return LXW_CHART_MARKER_PLUS;
  }
  return LXW_CHART_MARKER_AUTOMATIC;
}

// Strings handed to libxlsxwriter must live until the workbook is closed.
class StringKeeper {
 public:
  char* Keep(const std::string& s) {
    kept_.push_back(std::make_unique<std::string>(s));
    return kept_.back()->data();
  }

 private:
  std::vector<std::unique_ptr<std::string>> kept_;
};

class Writer {
 public:
  Writer(const Workbook& model, lxw_workbook* wb) : model_(model), wb_(wb) {}

  void Write() {
    WriteProperties();
    for (const Sheet* sheet : model_.Sheets()) {
      if (sheet->kind() == SheetKind::Worksheet) WriteWorksheet(*static_cast<const Worksheet*>(sheet));
      else WriteChartSheet(*static_cast<const ChartSheet*>(sheet));
    }
  }

 private:
  void WriteProperties() {
    lxw_doc_properties props{};
    props.title = Keep(model_.Property("Title"));
    props.subject = Keep(model_.Property("Subject"));
    props.author = Keep(model_.Property("Author"));
    props.manager = Keep(model_.Property("Manager"));
    props.company = Keep(model_.Property("Company"));
    props.category = Keep(model_.Property("Category"));
    props.keywords = Keep(model_.Property("Keywords"));
    props.comments = Keep(model_.Property("Comments"));
    workbook_set_properties(wb_, &props);
  }

  char* Keep(const std::string& s) { return s.empty() ? nullptr : keeper_.Keep(s); }

  bool IsActive(const Sheet& s) const { return model_.ActiveSheet() == &s && s.IsVisible(); }

  void WriteChartSheet(const ChartSheet& sheet) {
    lxw_chartsheet* cs = workbook_add_chartsheet(wb_, sheet.name().c_str());
    if (!cs) throw HostError("The chart sheet '" + sheet.name() + "' cannot be written.");
    lxw_chart* chart = BuildChart(sheet.chart);
    if (chart) chartsheet_set_chart(cs, chart);
    if (!sheet.IsVisible()) chartsheet_hide(cs);
    if (IsActive(sheet)) chartsheet_activate(cs);
    if (sheet.tab_colour >= 0) chartsheet_set_tab_color(cs, BgrToRgbHex(sheet.tab_colour));
    if (sheet.page_setup.orientation == PageOrientation::Landscape) chartsheet_set_landscape(cs);
  }

  lxw_format* FormatFor(const Worksheet& ws, std::uint32_t index) {
    if (index >= formats_.size()) formats_.resize(index + 1, nullptr);
    if (!formats_[index]) formats_[index] = MakeFormat(wb_, ws.styles().Get(index));
    return formats_[index];
  }

  void WriteWorksheet(const Worksheet& ws) {
    formats_.clear();
    lxw_worksheet* sh = workbook_add_worksheet(wb_, ws.name().c_str());
    if (!sh) throw HostError("The sheet '" + ws.name() + "' cannot be written.");
    if (std::abs(ws.standard_height - 15.0) > 1e-9) worksheet_set_default_row(sh, ws.standard_height, LXW_FALSE);

    // Sizes first: cell positions of charts and pictures depend on them.
    std::map<int, std::pair<double, bool>> cols;
    for (const auto& [c, w] : ws.ColumnWidths()) cols[c] = {w, false};
    for (const auto& [c, h] : ws.HiddenColumns())
      if (h) cols.emplace(c, std::make_pair(ws.standard_width, false)).first->second.second = true;
    for (const auto& [c, wh] : cols) {
      lxw_row_col_options opt{};
      opt.hidden = wh.second;
      worksheet_set_column_opt(sh, lxw_col_t(c - 1), lxw_col_t(c - 1), wh.first, nullptr, &opt);
    }
    // The file format keeps a sheet's own standard width only as column ranges: the columns
    // between the ones set above get it, the last range reaching the sheet's last column.
    if (std::abs(ws.standard_width - kDefaultColumnWidth) > 1e-6) {
      int from = 1;
      auto fill_gap = [&](int to) {
        if (to >= from) worksheet_set_column(sh, lxw_col_t(from - 1), lxw_col_t(to - 1), ws.standard_width, nullptr);
      };
      for (const auto& [c, wh] : cols) {
        fill_gap(c - 1);
        from = c + 1;
      }
      fill_gap(kMaxColumns);
    }
    std::map<int, std::pair<double, bool>> rows;
    for (const auto& [r, h] : ws.RowHeights()) rows[r] = {h, false};
    for (const auto& [r, h] : ws.HiddenRows())
      if (h) rows.emplace(r, std::make_pair(ws.standard_height, false)).first->second.second = true;
    for (const auto& [r, hh] : rows) {
      lxw_row_col_options opt{};
      opt.hidden = hh.second;
      worksheet_set_row_opt(sh, lxw_row_t(r - 1), hh.first, nullptr, &opt);
    }

    for (const auto& m : ws.MergedRanges()) {
      lxw_format* fmt = FormatFor(ws, ws.StyleIndex(m.first.row, m.first.col));
      const lxw_error err = m.CellCount() > kMaxPaddedMergeCells
                                ? MergeWithoutPadding(sh, m, fmt)
                                : worksheet_merge_range(sh, lxw_row_t(m.first.row - 1), lxw_col_t(m.first.col - 1),
                                                        lxw_row_t(m.last.row - 1), lxw_col_t(m.last.col - 1), "", fmt);
      if (err != LXW_NO_ERROR)
        throw HostError("the merged range " + ws.name() + "!" + RangeAddress(m) + " cannot be written (" + lxw_strerror(err) + ")");
    }

    ws.ForEachCell([&](int r, int c, const Cell& cell) { WriteCell(ws, sh, r, c, cell); });

    for (const auto& [ref, text] : ws.Notes())
      if (lxw_error err = worksheet_write_comment(sh, lxw_row_t(ref.row - 1), lxw_col_t(ref.col - 1), text.c_str()))
        throw HostError("the note of the cell " + ws.name() + "!" + CellAddress(ref) + " cannot be written (" +
                        lxw_strerror(err) + ")");

    if (!ws.gridlines) worksheet_gridlines(sh, LXW_HIDE_ALL_GRIDLINES);
    if (ws.zoom != 100) worksheet_set_zoom(sh, uint16_t(std::clamp(ws.zoom, 10, 400)));
    worksheet_set_selection(sh, lxw_row_t(ws.selection.first.row - 1), lxw_col_t(ws.selection.first.col - 1),
                            lxw_row_t(ws.selection.last.row - 1), lxw_col_t(ws.selection.last.col - 1));
    if (ws.freeze_panes) worksheet_freeze_panes(sh, lxw_row_t(ws.freeze_panes->row - 1), lxw_col_t(ws.freeze_panes->col - 1));
    if (ws.tab_colour >= 0) worksheet_set_tab_color(sh, BgrToRgbHex(ws.tab_colour));
    WritePageSetup(ws.page_setup, sh);

    for (const auto& obj : ws.Charts()) {
      lxw_chart* chart = BuildChart(obj->chart);
      if (!chart) continue;
      lxw_chart_options opt{};
      CellRef at = Anchor(ws, obj->left, obj->top, opt.x_offset, opt.y_offset);
      opt.x_scale = std::max(0.01, obj->width / kPointsPerPixel / 480.0);
      opt.y_scale = std::max(0.01, obj->height / kPointsPerPixel / 288.0);
      opt.description = Keep(obj->name);
      worksheet_insert_chart_opt(sh, lxw_row_t(at.row - 1), lxw_col_t(at.col - 1), chart, &opt);
    }
    for (const auto& shape : ws.Shapes()) {
      if (shape->kind == ShapeKind::Picture) WritePicture(ws, sh, *shape);
      else WriteDropDown(ws, sh, *shape);
    }
    if (!ws.IsVisible()) worksheet_hide(sh);
    if (IsActive(ws)) worksheet_activate(sh);
  }

  CellRef Anchor(const Worksheet& ws, double left, double top, int32_t& x_off, int32_t& y_off) {
    CellRef at = ws.CellAtPoint(std::max(0.0, left), std::max(0.0, top));
    x_off = int32_t(std::lround((left - ws.ColumnLeft(at.col)) / kPointsPerPixel));
    y_off = int32_t(std::lround((top - ws.RowTop(at.row)) / kPointsPerPixel));
    x_off = std::max(0, x_off);
    y_off = std::max(0, y_off);
    return at;
  }

  void WritePicture(const Worksheet& ws, lxw_worksheet* sh, const Shape& s) {
    if (s.image_data.empty() || s.pixel_width <= 0 || s.pixel_height <= 0) return;
    lxw_image_options opt{};
    CellRef at = Anchor(ws, s.left, s.top, opt.x_offset, opt.y_offset);
    opt.x_scale = s.width / kPointsPerPixel / s.pixel_width;
    opt.y_scale = s.height / kPointsPerPixel / s.pixel_height;
    opt.description = Keep(s.name);
    worksheet_insert_image_buffer_opt(sh, lxw_row_t(at.row - 1), lxw_col_t(at.col - 1),
                                      reinterpret_cast<const unsigned char*>(s.image_data.data()),
                                      s.image_data.size(), &opt);
  }

  void WriteDropDown(const Worksheet& ws, lxw_worksheet* sh, const Shape& s) {
    // The nearest form of a form drop-down: a list validation on its linked cell.
    auto linked = ParseSheetReference(s.drop_down.linked_cell);
    if (!linked || (!linked->sheet.empty() && !SheetNamesEqual(linked->sheet, ws.name()))) return;
    // The list goes in as items: libxlsxwriter's range-formula lists lose memory, and the
    // drop-down itself (with its list range) is kept whole in the model part.
    std::vector<std::string> items = s.drop_down.items;
    if (items.empty() && !s.drop_down.list_fill_range.empty()) {
      auto source = ParseSheetReference(s.drop_down.list_fill_range);
      const Worksheet* from = source && !source->sheet.empty() ? model_.FindWorksheet(source->sheet) : &ws;
      if (!source || !from || source->range.CellCount() > 1000) return;
      for (int r = source->range.first.row; r <= source->range.last.row; ++r)
        for (int c = source->range.first.col; c <= source->range.last.col; ++c) {
          std::string text = from->Value(r, c).AsText();
          if (!text.empty()) items.push_back(text);
        }
    }
    std::size_t total = 0;
    for (const auto& item : items) total += item.size() + 1;
    if (items.empty() || total > 255) return;
    lxw_data_validation dv{};
    dv.validate = LXW_VALIDATION_TYPE_LIST;
    std::vector<char*> list;
    for (const auto& item : items) list.push_back(keeper_.Keep(item));
    list.push_back(nullptr);
    dv.value_list = list.data();
    worksheet_data_validation_cell(sh, lxw_row_t(linked->range.first.row - 1), lxw_col_t(linked->range.first.col - 1), &dv);
  }

  void WriteCell(const Worksheet& ws, lxw_worksheet* sh, int r, int c, const Cell& cell) {
    lxw_row_t row = lxw_row_t(r - 1);
    lxw_col_t col = lxw_col_t(c - 1);
    lxw_format* fmt = FormatFor(ws, cell.style);
    const CellValue& v = cell.value;
    CheckCellContent(ws, r, c, v);
    lxw_error err = LXW_NO_ERROR;
    if (cell.has_formula) {
      const std::string& f = ws.Formula(r, c);
      if (v.IsNumber() || v.IsBool()) err = worksheet_write_formula_num(sh, row, col, f.c_str(), fmt, v.AsNumber().value_or(0));
      else if (v.IsText() || v.IsError()) err = worksheet_write_formula_str(sh, row, col, f.c_str(), fmt, v.AsText().c_str());
      else err = worksheet_write_formula(sh, row, col, f.c_str(), fmt);
    } else if (v.IsNumber()) {
      err = worksheet_write_number(sh, row, col, v.Number(), fmt);
    } else if (v.IsText()) {
      if (cell.has_runs && WriteRich(ws, sh, r, c, v.Text(), fmt)) return;
      if (v.Text().empty()) err = worksheet_write_blank(sh, row, col, fmt);
      else err = worksheet_write_string(sh, row, col, v.Text().c_str(), fmt);
    } else if (v.IsBool()) {
      err = worksheet_write_boolean(sh, row, col, v.Bool(), fmt);
    } else if (v.IsError()) {
      static const char* kFormulas[] = {"=#NULL!", "=1/0", "=#VALUE!", "=#REF!", "=#NAME?", "=#NUM!", "=NA()"};
      err = worksheet_write_formula_str(sh, row, col, kFormulas[int(v.Error())], fmt, CellErrorText(v.Error()));
    } else {
      err = worksheet_write_blank(sh, row, col, fmt);
    }
    if (err != LXW_NO_ERROR)
      throw HostError("the cell " + ws.name() + "!" + CellAddress(r, c) + " cannot be written (" + lxw_strerror(err) + ")");
  }

  // What no spreadsheet can hold is refused with the cell's name, never written or dropped.
  static void CheckCellContent(const Worksheet& ws, int r, int c, const CellValue& v) {
    if (v.IsNumber() && !std::isfinite(v.Number()))
      throw HostError("the cell " + ws.name() + "!" + CellAddress(r, c) + " holds a number that is not finite (" +
                      (std::isnan(v.Number()) ? "NaN" : "infinite") + ")");
    if (v.IsText() && Utf8Length(v.Text()) > kMaxCellTextLength)
      throw HostError("the text of the cell " + ws.name() + "!" + CellAddress(r, c) + " has " +
                      std::to_string(Utf8Length(v.Text())) + " characters; a cell holds at most " +
                      std::to_string(kMaxCellTextLength));
  }

  bool WriteRich(const Worksheet& ws, lxw_worksheet* sh, int r, int c, const std::string& text, lxw_format* fmt) {
    const auto& runs = ws.Runs(r, c);
    const Font& base = ws.Style(r, c).font;
    std::size_t n = Utf8Length(text);
    std::vector<Font> per_char(n, base);
    for (const auto& run : runs)
      for (std::size_t i = run.start; i < std::min(n, run.start + run.length); ++i) per_char[i] = run.font;
    std::vector<lxw_rich_string_tuple> tuples;
    std::vector<std::string> pieces;
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    for (std::size_t i = 0; i < n;) {
      std::size_t j = i + 1;
      while (j < n && per_char[j] == per_char[i]) ++j;
      spans.push_back({i, j});
      i = j;
    }
    if (spans.size() < 2) return false;  // one font for all: a plain string does
    std::vector<lxw_rich_string_tuple*> ptrs;
    tuples.reserve(spans.size());
    for (auto [a, b] : spans) {
      lxw_format* f = workbook_add_format(wb_);
      ApplyFont(f, per_char[a]);
      std::size_t from = ByteOffset(text, a), to = ByteOffset(text, b);
      tuples.push_back(lxw_rich_string_tuple{f, keeper_.Keep(text.substr(from, to - from))});
    }
    for (auto& t : tuples) ptrs.push_back(&t);
    ptrs.push_back(nullptr);
    return worksheet_write_rich_string(sh, lxw_row_t(r - 1), lxw_col_t(c - 1), ptrs.data(), fmt) == LXW_NO_ERROR;
  }

  void WritePageSetup(const PageSetup& p, lxw_worksheet* sh) {
    if (p.orientation == PageOrientation::Landscape) worksheet_set_landscape(sh);
    if (p.fit_to_pages_wide || p.fit_to_pages_tall)
      worksheet_fit_to_pages(sh, uint16_t(p.fit_to_pages_wide.value_or(0)), uint16_t(p.fit_to_pages_tall.value_or(0)));
    else if (p.zoom != 100)
      worksheet_set_print_scale(sh, uint16_t(std::clamp(p.zoom, 10, 400)));
    if (p.center_horizontally) worksheet_center_horizontally(sh);
    if (p.center_vertically) worksheet_center_vertically(sh);
    worksheet_set_paper(sh, uint8_t(p.paper_size));
    worksheet_set_margins(sh, p.left_margin, p.right_margin, p.top_margin, p.bottom_margin);
    auto join = [](const std::string& l, const std::string& c, const std::string& r) {
      std::string s;
      if (!l.empty()) s += "&L" + l;
      if (!c.empty()) s += "&C" + c;
      if (!r.empty()) s += "&R" + r;
      return s;
    };
    std::string header = join(p.left_header, p.center_header, p.right_header);
    std::string footer = join(p.left_footer, p.center_footer, p.right_footer);
    if (!header.empty() && header.size() <= 255) worksheet_set_header(sh, header.c_str());
    if (!footer.empty() && footer.size() <= 255) worksheet_set_footer(sh, footer.c_str());
    if (auto area = ParseRangeAddress(p.print_area))
      worksheet_print_area(sh, lxw_row_t(area->first.row - 1), lxw_col_t(area->first.col - 1),
                           lxw_row_t(area->last.row - 1), lxw_col_t(area->last.col - 1));
  }

  lxw_chart_font* ChartFont(const Font& f) {
    fonts_.push_back(std::make_unique<lxw_chart_font>());
    lxw_chart_font* cf = fonts_.back().get();
    *cf = lxw_chart_font{};
    cf->name = keeper_.Keep(f.name);
    cf->size = f.size;
    cf->bold = f.bold ? LXW_TRUE : LXW_EXPLICIT_FALSE;
    cf->italic = f.italic;
    cf->underline = f.underline != Underline::None;
    cf->color = LxwColour(f.colour) == LXW_COLOR_UNSET ? 0 : LxwColour(f.colour);
    return cf;
  }

  lxw_chart_line* ChartLine(const LineFormat& l) {
    lines_.push_back(std::make_unique<lxw_chart_line>());
    lxw_chart_line* cl = lines_.back().get();
    *cl = lxw_chart_line{};
    cl->none = !l.visible;
    if (!l.colour.IsAutomatic()) cl->color = LxwColour(l.colour);
    if (l.weight > 0) cl->width = float(l.weight);
    if (l.dash == LineStyle::Dash) cl->dash_type = LXW_CHART_LINE_DASH_DASH;
    if (l.dash == LineStyle::Dot) cl->dash_type = LXW_CHART_LINE_DASH_ROUND_DOT;
    if (l.dash == LineStyle::DashDot) cl->dash_type = LXW_CHART_LINE_DASH_DASH_DOT;
    return cl;
  }

  lxw_chart_fill* ChartFill(const FillFormat& f) {
    fills_.push_back(std::make_unique<lxw_chart_fill>());
    lxw_chart_fill* cf = fills_.back().get();
    *cf = lxw_chart_fill{};
    cf->none = !f.visible;
    if (!f.colour.IsAutomatic()) cf->color = LxwColour(f.colour);
    return cf;
  }

  static std::string RefFormula(const SheetRangeRef& r) { return "=" + SheetReferenceText(r.sheet, r.range); }

  void WriteAxis(lxw_chart_axis* axis, const Axis& a, bool is_category) {
    if (!axis) return;
    if (!a.visible) chart_axis_off(axis);
    if (a.title.visible) {
      if (a.title.link) chart_axis_set_name_range(axis, a.title.link->sheet.c_str(), lxw_row_t(a.title.link->range.first.row - 1),
                                                  lxw_col_t(a.title.link->range.first.col - 1));
      else if (!a.title.text.empty()) chart_axis_set_name(axis, keeper_.Keep(a.title.text));
      chart_axis_set_name_font(axis, ChartFont(a.title.font));
    }
    if (a.minimum) chart_axis_set_min(axis, *a.minimum);
    if (a.maximum) chart_axis_set_max(axis, *a.maximum);
    if (a.major_unit) chart_axis_set_major_unit(axis, *a.major_unit);
    if (a.minor_unit) chart_axis_set_minor_unit(axis, *a.minor_unit);
    if (a.crosses == AxisCrosses::Maximum) chart_axis_set_crossing_max(axis);
    else if (a.crosses == AxisCrosses::Minimum) chart_axis_set_crossing_min(axis);
    else if (a.crosses == AxisCrosses::Custom) chart_axis_set_crossing(axis, a.crosses_at);
    switch (a.tick_label_position) {
      case TickLabelPosition::NextToAxis: break;
      case TickLabelPosition::Low: chart_axis_set_label_position(axis, LXW_CHART_AXIS_LABEL_POSITION_LOW); break;
      case TickLabelPosition::High: chart_axis_set_label_position(axis, LXW_CHART_AXIS_LABEL_POSITION_HIGH); break;
      case TickLabelPosition::None: chart_axis_set_label_position(axis, LXW_CHART_AXIS_LABEL_POSITION_NONE); break;
    }
    if (!a.number_format.empty()) chart_axis_set_num_format(axis, keeper_.Keep(a.number_format));
    chart_axis_set_num_font(axis, ChartFont(a.tick_font));
    if (is_category && a.tick_label_spacing > 0) chart_axis_set_interval_unit(axis, uint16_t(a.tick_label_spacing));
    chart_axis_major_gridlines_set_visible(axis, a.major_gridlines);
    chart_axis_minor_gridlines_set_visible(axis, a.minor_gridlines);
    if (a.reverse_order) chart_axis_set_reverse(axis);
    if (a.log_scale) chart_axis_set_log_base(axis, 10);
  }

  lxw_chart* BuildChart(const Chart& c) {
    lxw_chart* chart = workbook_add_chart(wb_, LxwChartType(c.type));
    if (!chart) return nullptr;
    bool any = false;
    for (const Series& s : c.series) {
      if (!s.values.ref) continue;  // literal values: kept in the model part only
      std::string values = RefFormula(*s.values.ref);
      std::string categories = s.categories.ref ? RefFormula(*s.categories.ref) : std::string();
      lxw_chart_series* ser = chart_add_series(chart, categories.empty() ? nullptr : keeper_.Keep(categories), keeper_.Keep(values));
      if (!ser) continue;
      any = true;
      if (s.name_ref)
        chart_series_set_name_range(ser, keeper_.Keep(s.name_ref->sheet), lxw_row_t(s.name_ref->range.first.row - 1),
                                    lxw_col_t(s.name_ref->range.first.col - 1));
      else if (!s.name.empty())
        chart_series_set_name(ser, keeper_.Keep(s.name));
      if (!s.line.visible || !s.line.colour.IsAutomatic() || s.line.weight > 0) chart_series_set_line(ser, ChartLine(s.line));
      if (!s.fill.visible || !s.fill.colour.IsAutomatic()) chart_series_set_fill(ser, ChartFill(s.fill));
      ChartType type = s.chart_type.value_or(c.type);
      if (type == ChartType::Line) chart_series_set_marker_type(ser, LXW_CHART_MARKER_NONE);
      if (s.marker.style != MarkerStyle::Automatic) chart_series_set_marker_type(ser, LxwMarker(s.marker.style));
      if (s.marker.size != 5) chart_series_set_marker_size(ser, uint8_t(std::clamp(s.marker.size, 2, 72)));
      if (!s.marker.background.IsAutomatic()) chart_series_set_marker_fill(ser, ChartFill(FillFormat{true, s.marker.background}));
      if (!s.marker.foreground.IsAutomatic()) chart_series_set_marker_line(ser, ChartLine(LineFormat{true, s.marker.foreground}));
      if (s.smooth) chart_series_set_smooth(ser, LXW_TRUE);
      if (!s.points.empty() && s.points.rbegin()->first >= 1) {
        // Points are positional: default entries up to the last formatted one (copied by the
        // library).
        std::vector<lxw_chart_point> points(std::size_t(s.points.rbegin()->first), lxw_chart_point{});
        for (const auto& [index, format] : s.points) {
          if (index >= 1 && format.fill) points[std::size_t(index - 1)].fill = ChartFill(FillFormat{true, *format.fill});
        }
        std::vector<lxw_chart_point*> list;
        for (lxw_chart_point& point : points) list.push_back(&point);
        list.push_back(nullptr);
        chart_series_set_points(ser, list.data());
      }
      if (s.labels.visible) {
        chart_series_set_labels(ser);
        chart_series_set_labels_options(ser, s.labels.show_series_name, s.labels.show_category, s.labels.show_value);
        if (s.labels.show_percent) chart_series_set_labels_percentage(ser);
        if (!s.labels.number_format.empty()) chart_series_set_labels_num_format(ser, keeper_.Keep(s.labels.number_format));
      }
      if (s.trendline) {
        const Trendline& t = *s.trendline;
        uint8_t type_code = LXW_CHART_TRENDLINE_TYPE_LINEAR;
        uint8_t value = 0;
        switch (t.type) {
          case TrendlineType::Linear: break;
          case TrendlineType::Polynomial: type_code = LXW_CHART_TRENDLINE_TYPE_POLY; value = uint8_t(std::clamp(t.order, 2, 6)); break;
          case TrendlineType::Exponential: type_code = LXW_CHART_TRENDLINE_TYPE_EXP; break;
          case TrendlineType::Logarithmic: type_code = LXW_CHART_TRENDLINE_TYPE_LOG; break;
          case TrendlineType::Power: type_code = LXW_CHART_TRENDLINE_TYPE_POWER; break;
          case TrendlineType::MovingAverage: type_code = LXW_CHART_TRENDLINE_TYPE_AVERAGE; value = uint8_t(std::clamp(t.order, 2, 255)); break;
        }
        chart_series_set_trendline(ser, type_code, value);
        if (t.display_equation) chart_series_set_trendline_equation(ser);
        if (t.display_r_squared) chart_series_set_trendline_r_squared(ser);
        if (!t.name.empty()) chart_series_set_trendline_name(ser, keeper_.Keep(t.name));
        if (t.intercept) chart_series_set_trendline_intercept(ser, *t.intercept);
      }
    }
    if (!any) {
      // A chart with no series cannot be written; keep an empty placeholder series off-sheet.
      return nullptr;
    }
    if (c.title.visible) {
      if (c.title.link) chart_title_set_name_range(chart, keeper_.Keep(c.title.link->sheet), lxw_row_t(c.title.link->range.first.row - 1),
                                                   lxw_col_t(c.title.link->range.first.col - 1));
      else chart_title_set_name(chart, keeper_.Keep(c.title.text));
      chart_title_set_name_font(chart, ChartFont(c.title.font));
    } else {
      chart_title_off(chart);
    }
    if (!c.legend.visible) chart_legend_set_position(chart, LXW_CHART_LEGEND_NONE);
    else {
      switch (c.legend.position) {
        case LegendPosition::Right: chart_legend_set_position(chart, LXW_CHART_LEGEND_RIGHT); break;
        case LegendPosition::Left: chart_legend_set_position(chart, LXW_CHART_LEGEND_LEFT); break;
        case LegendPosition::Top: chart_legend_set_position(chart, LXW_CHART_LEGEND_TOP); break;
        case LegendPosition::Bottom: chart_legend_set_position(chart, LXW_CHART_LEGEND_BOTTOM); break;
        case LegendPosition::Corner: chart_legend_set_position(chart, LXW_CHART_LEGEND_TOP_RIGHT); break;
      }
      chart_legend_set_font(chart, ChartFont(c.legend.font));
    }
    if (!c.chart_area.visible || !c.chart_area.colour.IsAutomatic()) chart_chartarea_set_fill(chart, ChartFill(c.chart_area));
    if (!c.plot_area.visible || !c.plot_area.colour.IsAutomatic()) chart_plotarea_set_fill(chart, ChartFill(c.plot_area));
    if (!IsPieType(c.type)) {
      WriteAxis(chart->x_axis, c.GetAxis(AxisKind::Category), !IsScatterType(c.type));
      WriteAxis(chart->y_axis, c.GetAxis(AxisKind::Value), false);
      if (c.gap_width != 150) chart_set_series_gap(chart, uint16_t(std::clamp(c.gap_width, 0, 500)));
      if (c.overlap != 0) chart_set_series_overlap(chart, int8_t(std::clamp(c.overlap, -100, 100)));
    } else if (c.first_slice_angle > 0 && c.first_slice_angle < 360) {
      chart_set_rotation(chart, uint16_t(c.first_slice_angle));
    } else if (c.rotation != 20 && c.rotation >= 0 && c.rotation <= 360) {
      chart_set_rotation(chart, uint16_t(c.rotation));
    }
    return chart;
  }

  const Workbook& model_;
  lxw_workbook* wb_;
  StringKeeper keeper_;
  std::vector<lxw_format*> formats_;
  std::vector<std::unique_ptr<lxw_chart_font>> fonts_;
  std::vector<std::unique_ptr<lxw_chart_line>> lines_;
  std::vector<std::unique_ptr<lxw_chart_fill>> fills_;
};

std::string ZipErrorText(zip_t* z) {
  zip_error_t* e = zip_get_error(z);
  return e ? zip_error_strerror(e) : "unknown error";
}

// Adds the model part, its content type, names the drawing objects and replaces the charts the
// library cannot express (xlsx_post_pass), and sets the default font to the model's standard
// font (Arial 10) instead of libxlsxwriter's own default.
void Finish(const std::string& tmp, const Workbook& model) {
  int err = 0;
  zip_t* z = zip_open(tmp.c_str(), 0, &err);
  if (!z) throw HostError("could not reopen the written file");
  std::deque<std::string> keep;
  std::string types = ReadZipEntry(z, "[Content_Types].xml");
  std::string styles = ReadZipEntry(z, "xl/styles.xml");
  bool ok = !types.empty();
  if (ok && types.find("Extension=\"json\"") == std::string::npos) {
    auto at = types.find("<Default ");
    if (at == std::string::npos) ok = false;
    else types.insert(at, "<Default Extension=\"json\" ContentType=\"application/json\"/>");
  }
  ok = ok && ReplaceZipEntry(z, "[Content_Types].xml", types, keep);
  const std::string calibri =
      "<font><sz val=\"11\"/><color theme=\"1\"/><name val=\"Calibri\"/><family val=\"2\"/><scheme val=\"minor\"/></font>";
  if (ok && !styles.empty()) {
    auto at = styles.find(calibri);
    if (at != std::string::npos) {
      styles.replace(at, calibri.size(), "<font><sz val=\"10\"/><name val=\"Arial\"/><family val=\"2\"/></font>");
      ok = ReplaceZipEntry(z, "xl/styles.xml", styles, keep);
    }
  }
  ok = ok && ReplaceZipEntry(z, kModelPartName, ModelPartJson(model), keep);
  if (ok) {
    try {
      PostProcessParts(z, model, keep);
    } catch (const std::exception&) {
      zip_discard(z);
      throw;
    }
  }
  if (!ok) {
    std::string why = ZipErrorText(z);
    zip_discard(z);
    throw HostError("could not complete the written file (" + why + ")");
  }
  if (zip_close(z) != 0) {
    std::string why = ZipErrorText(z);
    zip_discard(z);
    throw HostError("could not complete the written file (" + why + ")");
  }
}

}  // namespace

void SaveWorkbookXlsx(const Workbook& model, const std::string& path) {
  if (model.SheetCount() == 0) throw HostError("The workbook '" + path + "' has no sheets to save.");
  FileReplacement file(path);
  const std::string& tmp = file.temp_path();
  auto fail = [&](const std::string& why) { file.Fail(why); };
  lxw_workbook_options opt{};
  opt.constant_memory = LXW_FALSE;
  opt.use_zip64 = LXW_TRUE;
  lxw_workbook* wb = workbook_new_opt(tmp.c_str(), &opt);
  if (!wb) fail("the file cannot be created");
  try {
    Writer(model, wb).Write();
  } catch (const std::exception& e) {
    workbook_close(wb);
    fail(e.what());
  }
  lxw_error err = workbook_close(wb);
  if (err != LXW_NO_ERROR) fail(lxw_strerror(err));
  try {
    Finish(tmp, model);
  } catch (const std::exception& e) {
    fail(e.what());
  }
  file.Commit();
}

}  // namespace velantis
