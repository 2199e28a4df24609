#include "host/xlsx/xlsx_writer.h"

#include <sys/stat.h>
#include <unistd.h>
#include <xlsxwriter.h>
#include <zip.h>
#include <pugixml.hpp>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "host/model/host_error.h"
#include "host/model/page_breaks.h"
#include "host/model/palette.h"
#include "host/model/text_metrics.h"
#include "host/model/workbook.h"
#include "host/locale/numeric_locale.h"
#include "host/xlsx/xlsx_carry_through.h"
#include "host/xlsx/xlsx_drop_down.h"
#include "host/xlsx/xlsx_package_names.h"
#include "host/xlsx/xlsx_page_breaks.h"
#include "host/xlsx/save_file.h"
#include "host/xlsx/xlsx_large_merge.h"
#include "host/xlsx/xlsx_model_part.h"
#include "host/xlsx/xlsx_package_names.h"
#include "host/xlsx/xlsx_part_editor.h"
#include "host/process/captured_stderr.h"
#include "host/process/parallel_tasks.h"
#include "host/xlsx/xlsx_picture_stand_in.h"
#include "host/xlsx/xlsx_post_pass.h"
#include "host/xlsx/xlsx_sheet_data.h"
#include "host/xlsx/xlsx_sheet_geometry.h"
#include "host/xlsx/xlsx_zip_package.h"

namespace velantis {

namespace {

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
  if (s.formula_hidden) format_set_hidden(f);
  return f;
}

// Strings handed to libxlsxwriter must live until the workbook is closed.
class StringKeeper {
 public:
  char* Keep(const std::string& s) { return KeepString(s).data(); }
  std::string& KeepString(const std::string& s) {
    kept_.push_back(std::make_unique<std::string>(s));
    return *kept_.back();
  }

 private:
  std::vector<std::unique_ptr<std::string>> kept_;
};

// What the writer hands on to the pass after the library: the cells of each worksheet (in the
// model's order of sheets; none for a chart sheet) and the pictures behind the stand-ins.
struct WrittenContent {
  std::vector<std::optional<SheetDataPlan>> sheets;
  std::vector<const std::string*> pictures;
};

class Writer {
 public:
  Writer(const Workbook& model, lxw_workbook* wb) : model_(model), wb_(wb) {}

  WrittenContent& content() { return content_; }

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
    content_.sheets.emplace_back();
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

    // Sizes first: cell positions of charts and pictures depend on them. Columns go in as runs
    // of equal width and hidden state (the sheet's own standard width included, the file format
    // keeping it only as column ranges).
    for (const SizeRun& run : ColumnRunsToWrite(ws)) {
      lxw_row_col_options opt{};
      opt.hidden = run.hidden;
      opt.level = run.outline_level;
      opt.collapsed = run.collapsed;
      worksheet_set_column_opt(sh, lxw_col_t(run.first - 1), lxw_col_t(run.last - 1), run.size, nullptr, &opt);
    }
    // The rows go in for the sheet's geometry and its deepest outline level (the cells' writer
    // writes the rows themselves).
    struct LibraryRow {
      double height;
      lxw_row_col_options opt;
    };
    std::map<int, LibraryRow> rows;
    auto row = [&](int r) -> LibraryRow& { return rows.try_emplace(r, LibraryRow{ws.standard_height, {}}).first->second; };
    for (const auto& [r, h] : ws.RowHeights()) row(r).height = h;
    for (const auto& [r, h] : ws.HiddenRows())
      if (h) row(r).opt.hidden = LXW_TRUE;
    for (const auto& [r, o] : ws.RowOutlines()) {
      row(r).opt.level = o.level;
      row(r).opt.collapsed = o.collapsed;
    }
    for (auto& [r, lib] : rows) worksheet_set_row_opt(sh, lxw_row_t(r - 1), lib.height, nullptr, &lib.opt);
    if (!ws.outline_summary_below || !ws.outline_summary_right)
      worksheet_outline_settings(sh, LXW_TRUE, ws.outline_summary_below, ws.outline_summary_right, LXW_FALSE);

    for (const auto& m : ws.MergedRanges()) {
      lxw_format* fmt = FormatFor(ws, ws.StyleIndex(m.first.row, m.first.col));
      const lxw_error err = m.CellCount() > kMaxPaddedMergeCells
                                ? MergeWithoutPadding(sh, m, fmt)
                                : worksheet_merge_range(sh, lxw_row_t(m.first.row - 1), lxw_col_t(m.first.col - 1),
                                                        lxw_row_t(m.last.row - 1), lxw_col_t(m.last.col - 1), "", fmt);
      if (err != LXW_NO_ERROR)
        throw HostError("the merged range " + ws.name() + "!" + RangeAddress(m) + " cannot be written (" + lxw_strerror(err) + ")");
    }

    // The cells themselves are written after the library (xlsx_sheet_data): it gets only their
    // formats, so that the file's format list holds them.
    SheetDataPlan plan;
    plan.sheet = &ws;
    if (std::abs(ws.standard_height - 15.0) > 1e-9) plan.row_height = ws.standard_height;
    const std::vector<bool> used = StylesInUse(ws);
    plan.xf_of_style.assign(used.size(), -1);
    for (std::size_t i = 0; i < used.size(); ++i)
      if (used[i]) plan.xf_of_style[i] = lxw_format_get_xf_index(FormatFor(ws, std::uint32_t(i)));
    for (const auto& m : ws.MergedRanges()) AddMergePadding(ws, m, plan.extras);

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
    WritePageBreaks(ws, sh);
    WriteFittedPrintArea(ws);
    WritePrintedTables(ws);

    SheetGeometry geometry(ws);
    for (const auto& obj : ws.Charts()) {
      lxw_chart* chart = BuildChart(obj->chart);
      if (!chart) continue;
      lxw_chart_options opt{};
      CellRef at = Anchor(geometry, obj->left, obj->top, opt.x_offset, opt.y_offset);
      opt.x_scale = std::max(0.01, obj->width / kPointsPerPixel / 480.0);
      opt.y_scale = std::max(0.01, obj->height / kPointsPerPixel / 288.0);
      opt.description = Keep(obj->name);
      worksheet_insert_chart_opt(sh, lxw_row_t(at.row - 1), lxw_col_t(at.col - 1), chart, &opt);
    }
    for (const auto& shape : ws.Shapes()) {
      if (shape->kind == ShapeKind::Picture) WritePicture(geometry, sh, *shape);
      else WriteDropDown(ws, sh, *shape, plan.extras);
    }
    if (!ws.IsVisible()) worksheet_hide(sh);
    if (IsActive(ws)) worksheet_activate(sh);
    // One extra per cell, in row and column order; the text a drop-down shows wins.
    std::stable_sort(plan.extras.begin(), plan.extras.end(), [](const ExtraCell& a, const ExtraCell& b) {
      return std::tie(a.row, a.col, b.kind) < std::tie(b.row, b.col, a.kind);
    });
    plan.extras.erase(std::unique(plan.extras.begin(), plan.extras.end(),
                                  [](const ExtraCell& a, const ExtraCell& b) { return a.row == b.row && a.col == b.col; }),
                      plan.extras.end());
    content_.sheets.emplace_back(std::move(plan));
  }

  // The cells a merged range pads with its format: every cell of a small range, the corners of
  // a large one (as the library's merge and MergeWithoutPadding do).
  void AddMergePadding(const Worksheet& ws, const RangeRef& m, std::vector<ExtraCell>& extras) {
    const std::int32_t xf = lxw_format_get_xf_index(FormatFor(ws, ws.StyleIndex(m.first.row, m.first.col)));
    if (m.CellCount() > kMaxPaddedMergeCells) {
      extras.push_back(ExtraCell{m.first.row, m.first.col, ExtraCell::Kind::MergePadding, xf, {}});
      extras.push_back(ExtraCell{m.last.row, m.last.col, ExtraCell::Kind::MergePadding, xf, {}});
      return;
    }
    for (int r = m.first.row; r <= m.last.row; ++r)
      for (int c = m.first.col; c <= m.last.col; ++c)
        extras.push_back(ExtraCell{r, c, ExtraCell::Kind::MergePadding, xf, {}});
  }

  // The cell and pixel offset the library places an object at; the exact anchors are set after
  // it (xlsx_post_pass) from the same sheet geometry.
  static CellRef Anchor(const SheetGeometry& geometry, double left, double top, int32_t& x_off, int32_t& y_off) {
    CellPoint at = geometry.Anchor(left, top, 0, 0).from;
    x_off = std::max(0, int32_t(std::lround(at.col_offset / kPointsPerPixel)));
    y_off = std::max(0, int32_t(std::lround(at.row_offset / kPointsPerPixel)));
    return CellRef{at.row, at.col};
  }

  void WritePicture(const SheetGeometry& geometry, lxw_worksheet* sh, const Shape& s) {
    if (s.image_data.empty() || s.pixel_width <= 0 || s.pixel_height <= 0) return;
    lxw_image_options opt{};
    CellRef at = Anchor(geometry, s.left, s.top, opt.x_offset, opt.y_offset);
    opt.x_scale = s.width / kPointsPerPixel / s.pixel_width;
    opt.y_scale = s.height / kPointsPerPixel / s.pixel_height;
    opt.description = Keep(s.name);
    // Equal pictures share a stand-in, as the library would share the pictures.
    auto [it, added] = picture_ids_.emplace(std::string_view(s.image_data), content_.pictures.size());
    if (added) content_.pictures.push_back(&s.image_data);
    const std::optional<std::string> stand_in = PictureStandIn(s.image_data, it->second);
    const std::string& bytes = stand_in ? keeper_.KeepString(*stand_in) : s.image_data;
    worksheet_insert_image_buffer_opt(sh, lxw_row_t(at.row - 1), lxw_col_t(at.col - 1),
                                      reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &opt);
  }

  // A form drop-down goes in as a list validation on the cell that shows its choice (the cell
  // under the control, or its linked cell when the sheet uses that one), holding the chosen
  // entry's text; the linked cell keeps the position the workbook's code reads, and the reader
  // turns the shown text back into it (drop_down_choice).
  void WriteDropDown(const Worksheet& ws, lxw_worksheet* sh, const Shape& s, std::vector<ExtraCell>& extras) {
    auto list = DropDownListOf(model_, ws, s);
    if (!list) return;
    const lxw_row_t row = lxw_row_t(list->at.row - 1);
    const lxw_col_t col = lxw_col_t(list->at.col - 1);
    if (!list->items.empty()) {
      lxw_data_validation dv{};
      dv.validate = LXW_VALIDATION_TYPE_LIST;
      dv.ignore_blank = LXW_VALIDATION_ON;
      std::vector<char*> items;
      for (const auto& item : list->items) items.push_back(keeper_.Keep(item));
      items.push_back(nullptr);
      dv.value_list = items.data();
      worksheet_data_validation_cell(sh, row, col, &dv);
    }  // a list from a range is added after the library (xlsx_post_pass)
    if (!list->shown.empty())
      extras.push_back(ExtraCell{list->at.row, list->at.col, ExtraCell::Kind::Shown,
                                 lxw_format_get_xf_index(FormatFor(ws, ws.StyleIndex(list->at.row, list->at.col))),
                                 list->shown});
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
    // The header and footer are written after the library (xlsx_post_pass).
    // The library writes one block; the pass after it writes the others (xlsx_post_pass).
    if (const std::vector<RangeRef> areas = PrintAreaRanges(p.print_area); !areas.empty()) {
      const RangeRef& area = areas.front();
      worksheet_print_area(sh, lxw_row_t(area.first.row - 1), lxw_col_t(area.first.col - 1),
                           lxw_row_t(area.last.row - 1), lxw_col_t(area.last.col - 1));
    }
  }

  // The print area the program fitted, as a name of the sheet (its ranges separated by commas).
  // The library takes a name's text up to 128 characters: it writes the first block, the pass
  // after it the others (xlsx_post_pass).
  void WriteFittedPrintArea(const Worksheet& ws) {
    if (ws.page_setup.fitted_print_area.empty()) return;
    const std::string sheet = QuoteSheetName(ws.name());
    const std::vector<RangeRef> ranges = PrintAreaRanges(ws.page_setup.fitted_print_area);
    if (ranges.empty()) return;
    const std::string formula = "=" + sheet + "!" + RangeAddress(ranges.front(), true);
    if (lxw_error err = workbook_define_name(wb_, (sheet + "!" + kFittedPrintAreaName).c_str(), formula.c_str()))
      throw HostError("the print area of " + ws.name() + " cannot be written (" + lxw_strerror(err) + ")");
  }

  // The tables the sheet's builders wrote, as a name of the sheet like the fitted print area.
  void WritePrintedTables(const Worksheet& ws) {
    const std::vector<RangeRef> tables = PrintAreaRanges(ws.page_setup.tables);
    if (tables.empty()) return;
    const std::string sheet = QuoteSheetName(ws.name());
    const std::string formula = "=" + sheet + "!" + RangeAddress(tables.front(), true);
    if (lxw_error err = workbook_define_name(wb_, (sheet + "!" + kPrintedTablesName).c_str(), formula.c_str()))
      throw HostError("the tables of " + ws.name() + " cannot be written (" + lxw_strerror(err) + ")");
  }

  // The library's list (copied by it) holds the last row of each page, 0-based as the first row
  // of the next, and ends with a 0. A print area the user set keeps the breaks it came with (none
  // included); the program's gets the breaks that print it.
  static void WritePageBreaks(const Worksheet& ws, lxw_worksheet* sh) {
    const std::vector<int> rows = PrintAreaIsTheUsers(ws.page_setup) ? ws.page_setup.row_breaks : PrintedPageBreaks(ws);
    if (rows.empty()) return;
    std::vector<lxw_row_t> breaks;
    for (int row : rows)
      if (row > 1 && breaks.size() < kMostRowBreaks) breaks.push_back(lxw_row_t(row - 1));
    if (breaks.empty()) return;
    breaks.push_back(0);
    worksheet_set_h_pagebreaks(sh, breaks.data());
  }

  // The range the library's placeholder series names: the series' own on the worksheet of that
  // name as the model spells it, or, when the workbook has no such worksheet (the user renamed or
  // deleted it), the first cell of a worksheet it has, so that the library does not look for a
  // sheet it lacks. The chart part is written from the model all the same.
  SheetRangeRef PlaceholderRange(const SheetRangeRef& r) const {
    if (const Worksheet* ws = model_.FindWorksheet(r.sheet)) return {ws->name(), r.range};
    const std::vector<Worksheet*> sheets = model_.Worksheets();
    if (!sheets.empty()) return {sheets.front()->name(), RangeRef::Cell(1, 1)};
    // No worksheet at all: a range of two rows and two columns, whose cells the library does not read.
    return {r.sheet.empty() ? std::string("Sheet1") : r.sheet, RangeRef{{1, 1}, {2, 2}}};
  }

  // The library writes the drawing, its relationships and a placeholder chart part; the pass
  // after it (xlsx_post_pass) writes the chart part itself whole from the model. The placeholder's
  // sheet is given by its name, not in a formula: the library would read a name quoted in a
  // formula ('Tom''s data') as another sheet's and print a warning of its own.
  lxw_chart* BuildChart(const Chart& c) {
    if (!ChartWritten(c)) return nullptr;
    lxw_chart* chart = workbook_add_chart(wb_, IsPieType(c.type) ? LXW_CHART_PIE : LXW_CHART_COLUMN);
    if (!chart) return nullptr;
    for (const Series& s : c.series) {
      if (!s.values.ref) continue;
      const SheetRangeRef placeholder = PlaceholderRange(*s.values.ref);
      lxw_chart_series* series = chart_add_series(chart, nullptr, nullptr);
      if (series == nullptr) break;
      const RangeRef& r = placeholder.range;
      chart_series_set_values(series, keeper_.Keep(placeholder.sheet), lxw_row_t(r.first.row - 1),
                              lxw_col_t(r.first.col - 1), lxw_row_t(r.last.row - 1), lxw_col_t(r.last.col - 1));
      break;
    }
    return chart;
  }

  const Workbook& model_;
  lxw_workbook* wb_;
  StringKeeper keeper_;
  std::vector<lxw_format*> formats_;
  WrittenContent content_;
  std::unordered_map<std::string_view, std::size_t> picture_ids_;
};

// Gives the package a content type for the model part (.json) when it has none; false when the
// content types have no defaults to put it beside.
bool AddJsonContentType(pugi::xml_node types) {
  pugi::xml_node first_default;
  for (pugi::xml_node d : types.children()) {
    if (std::strcmp(LocalName(d), "Default") != 0) continue;
    if (std::strcmp(d.attribute("Extension").value(), "json") == 0) return true;
    if (!first_default) first_default = d;
  }
  if (!first_default) return false;
  pugi::xml_node json = types.insert_child_before("Default", first_default);
  json.append_attribute("Extension") = "json";
  json.append_attribute("ContentType") = "application/json";
  return true;
}

// True when the element has exactly these children, each with one attribute of that value.
bool HasOnlyChildren(pugi::xml_node n, std::initializer_list<std::array<const char*, 3>> children) {
  auto it = children.begin();
  for (pugi::xml_node c : n.children()) {
    if (it == children.end() || std::strcmp(c.name(), (*it)[0]) != 0) return false;
    pugi::xml_attribute a = c.first_attribute();
    if (!a || a.next_attribute() || std::strcmp(a.name(), (*it)[1]) != 0 || std::strcmp(a.value(), (*it)[2]) != 0)
      return false;
    ++it;
  }
  return it == children.end();
}

// Sets the default font libxlsxwriter writes (Calibri 11 of the theme) to the model's standard font,
// Arial 10; false when the styles have no such font.
bool SetStandardFont(pugi::xml_node styles) {
  for (pugi::xml_node font : FirstChild(styles, "fonts").children("font")) {
    if (font.first_attribute() || !HasOnlyChildren(font, {{"sz", "val", "11"}, {"color", "theme", "1"}, {"name", "val", "Calibri"},
                                {"family", "val", "2"}, {"scheme", "val", "minor"}}))
      continue;
    while (font.first_child()) font.remove_child(font.first_child());
    font.append_child("sz").append_attribute("val") = "10";
    font.append_child("name").append_attribute("val") = "Arial";
    font.append_child("family").append_attribute("val") = "2";
    return true;
  }
  return false;
}

// The parts the library wrote, completed: the model part and its content type, the default font
// set to the model's standard font (Arial 10) instead of libxlsxwriter's own default, the drawing
// objects named and placed and the charts the library cannot express replaced
// (xlsx_post_pass), the cells of every worksheet and the pictures behind the stand-ins; then
// written as the file, the cells made and every part compressed side by side.
std::vector<std::string> Finish(const std::string& tmp, const Workbook& model, const WrittenContent& content,
                                const SourcePackage* source, std::map<std::string, PartFate>* account,
                                std::set<std::uint64_t>& radar_parts) {
  ZipPackage package = ZipPackage::Read(tmp);
  PartEditor parts(package);
  if (!parts.Has("[Content_Types].xml")) throw HostError("could not complete the written file (no content types)");
  if (!AddJsonContentType(parts.Load("[Content_Types].xml").document_element()))
    throw HostError("could not complete the written file (no default content types)");
  parts.MarkChanged("[Content_Types].xml");
  if (parts.Has("xl/styles.xml") && !parts.Text("xl/styles.xml").empty() &&
      SetStandardFont(parts.Load("xl/styles.xml").document_element()))
    parts.MarkChanged("xl/styles.xml");
  parts.Save();
  // The program's radar chart parts: those it writes now and those of the file read that it wrote
  // (a save keeps the parts of a sheet it does not write into).
  radar_parts = model.program_radar_parts;
  const std::vector<std::string> sheet_parts = PostProcessParts(package, model, radar_parts);
  package.Put(kModelPartName, ModelPartJson(model, radar_parts));
  // What the user put in the workbook that the model does not hold, from the file as it was read.
  CarriedSheets carried;
  if (source) carried = CarryThrough(package, *source, model, sheet_parts);
  if (account) *account = carried.account;

  for (const std::string& name : std::vector<std::string>(package.Names())) {
    if (name.rfind("xl/media/", 0) != 0) continue;
    const std::string* data = package.Find(name);
    if (!data) continue;
    if (auto id = StandInPicture(*data)) {
      if (*id >= content.pictures.size()) throw HostError("could not complete the written file (picture " + name + ")");
      package.Put(name, *content.pictures[*id]);
      package.SetStored(name);
    }
  }

  for (std::size_t i = 0; i < content.sheets.size() && i < sheet_parts.size(); ++i) {
    if (!content.sheets[i] || (i < carried.kept_whole.size() && carried.kept_whole[i])) continue;
    const std::string* xml = package.Find(sheet_parts[i]);
    if (!xml) throw HostError("could not read the written part " + sheet_parts[i]);
    auto frame = std::make_shared<SheetPartFrame>(SplitAtSheetData(*xml));
    SheetDataPlan plan = *content.sheets[i];
    if (i < carried.file_cells.size()) plan.file_cells = carried.file_cells[i];
    auto writer = std::make_shared<SheetDataWriter>(std::move(plan));
    std::vector<ZipPackage::PieceMaker> pieces;
    for (std::size_t k = 0; k < writer->PieceCount(); ++k) pieces.push_back([writer, k] { return writer->Piece(k); });
    pieces.push_back([frame] { return frame->after; });
    package.PutPieces(sheet_parts[i], std::move(pieces),
                      [writer, frame] { return WithDimension(frame->before, writer->Dimension()); }, 0);
  }
  package.Write(tmp, DefaultWorkThreads());
  return sheet_parts;
}

}  // namespace

FileStamp SaveWorkbookXlsx(const Workbook& model, const std::string& path, const FileStamp* expected,
                           SaveTarget mode, std::vector<std::string>* sheet_parts,
                           std::map<std::string, PartFate>* account, std::set<std::uint64_t>* radar_parts) {
  if (model.SheetCount() == 0) throw HostError("The workbook '" + path + "' has no sheets to save.");
  if (model.read_only) throw HostError("The workbook '" + model.Name() + "' was opened only to be read; it is not saved.");
  // The file the workbook was read from, read before anything replaces it.
  const std::unique_ptr<SourcePackage> source = SourcePackage::Of(model);
  // The writer prints every number with the C library: "." whatever the process locale.
  const ClassicNumbersInThisThread classic_numbers;
  FileReplacement file(path, expected, mode);
  const std::string& tmp = file.temp_path();
  auto fail = [&](const std::string& why) { file.Fail(why); };
  lxw_workbook_options opt{};
  opt.constant_memory = LXW_FALSE;
  opt.use_zip64 = LXW_TRUE;
  lxw_workbook* wb = workbook_new_opt(tmp.c_str(), &opt);
  if (!wb) fail("the file cannot be created");
  WrittenContent content;
  // The library prints its own lines about what it refuses (a sheet's name, a file it cannot
  // write); the save names the cause once, in its own words.
  std::optional<std::string> refused;
  lxw_error err = LXW_NO_ERROR;
  {
    CapturedStderr library_messages;
    try {
      Writer writer(model, wb);
      writer.Write();
      content = std::move(writer.content());
    } catch (const std::exception& e) {
      refused = e.what();
    }
    err = workbook_close(wb);
    if (refused || err != LXW_NO_ERROR) library_messages.Drop();
  }
  if (refused) fail(*refused);
  if (err != LXW_NO_ERROR) fail(lxw_strerror(err));
  try {
    std::set<std::uint64_t> radar;
    std::vector<std::string> parts = Finish(tmp, model, content, source.get(), account, radar);
    if (sheet_parts) *sheet_parts = std::move(parts);
    if (radar_parts) *radar_parts = std::move(radar);
  } catch (const std::exception& e) {
    fail(e.what());
  }
  file.Commit();
  return file.saved();
}

}  // namespace velantis
