/*
 * Shows one worksheet as a read-only table: a model turns the sheet's values into text, a delegate
 * paints each cell, and the view then paints the texts that run past their own cell. ShowSheet
 * leads the way: it resets the model, which settles the row and column counts, and only then
 * applies sizes, hidden lines and merges, which are cut to those counts. The delegate, TextSpan
 * and PaintRunningTexts all go through LookOf, so a text is measured from the same pieces it is
 * drawn from. Sheet rows and columns count from 1, Qt's from 0.
 */
#include "gui/sheet_grid_view.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cmath>
#include <deque>
#include <optional>
#include <vector>

#include "gui/gui_text.h"
#include "host/model/address.h"
#include "host/model/drop_down_choice.h"
#include "host/model/text_metrics.h"
#include "host/model/worksheet.h"
#include "velantis2_number_format.h"

namespace velantis::gui {

namespace {

// Enough of the grid for any sheet the program writes; a longer sheet shows its first rows.
constexpr int kMaxShownRows = 200000;
// The least the grid shows, even of an empty sheet: one used down to row 10 has 50 rows, one used
// down to row 100 has 105.
constexpr int kMinRows = 50;
constexpr int kMinColumns = 26;
// Pixels between a cell's text and the cell's left and right edges.
constexpr int kTextMargin = 2;
// The screen at 100%: 96 pixels to the inch.
constexpr double kPixelsPerPoint = 96.0 / 72.0;
// A row without a height of its own is as high as its largest font asks (12.75 points for 10).
constexpr double kRowHeightPerFontPoint = 1.275;

// Rounds to the nearest pixel: 12.75 points are 17 pixels, 10 points (13.33) are 13.
int PointsToPixels(double points) { return int(std::lround(points * kPixelsPerPoint)); }

// A colour of the model (0x00BBGGRR).
QColor ToQColor(long bgr) { return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }

}  // namespace

// The screen fonts of the sheet's fonts with their metrics, each made once (a grid paints
// thousands of cells in a handful of fonts).
class ScreenFonts {
 public:
  // Font and metrics stay together so that a text is measured in the very font it is drawn in.
  struct Shown {
    QFont font;
    QFontMetricsF metrics;
  };
  // Looks through the fonts one by one, which is quick enough for a handful. The key is the
  // model's font, not the screen font made from it. The reference holds until Clear.
  const Shown& Of(const Font& font) {
    for (const auto& [key, shown] : fonts_) {
      if (key == font) return shown;
    }
    QFont screen = ShownFont(font);
    // Superscript and subscript are smaller.
    if (font.script != Script::Normal) screen.setPointSizeF(screen.pointSizeF() * 2 / 3);
    // The metrics are taken after the size was reduced, so a 12 point superscript is measured as
    // the 8 points it is drawn in.
    fonts_.emplace_back(font, Shown{screen, QFontMetricsF(screen)});
    return fonts_.back().second;
  }
  // Ends every reference and TextPiece pointer handed out so far; call it only while no CellLook
  // is in use.
  void Clear() { fonts_.clear(); }

 private:
  // A deque, because adding at its end leaves the earlier elements where they are; a vector would
  // move them and break the pointers that pieces hold.
  std::deque<std::pair<Font, Shown>> fonts_;
};

namespace {

// A piece of a cell's text in one font and colour.
struct TextPiece {
  QString text;
  // Borrowed from ScreenFonts. font() and metrics() follow it unchecked, so a piece is usable only
  // once this is set.
  const ScreenFonts::Shown* shown = nullptr;
  QColor colour;
  int rise = 0;  // pixels above the baseline (superscript) or below it (subscript, negative)
  const QFont& font() const { return shown->font; }
  const QFontMetricsF& metrics() const { return shown->metrics; }
};

// A piece in `font`: superscript and subscript off the baseline.
TextPiece Piece(QString text, const Font& font, ScreenFonts& fonts) {
  TextPiece piece{std::move(text), &fonts.Of(font), ToQColor(font.colour.Resolve(0))};
  if (font.script != Script::Normal) {
    const int pixels = PointsToPixels(font.size);
    // Taken from the full font size, in whole pixels: at 12 points (16 pixels) a superscript rises
    // 5 and a subscript sinks 2.
    piece.rise = font.script == Script::Superscript ? pixels / 3 : -pixels / 6;
  }
  return piece;
}

// How a cell looks on the screen.
struct CellLook {
  std::vector<TextPiece> pieces;
  HAlign shown = HAlign::Left;
  VAlign vertical = VAlign::Bottom;
  // Empty when the cell has no solid fill; the delegate then fills nothing, while
  // PaintRunningTexts uses the palette's base colour.
  std::optional<QColor> fill;
  bool number = false;

  // Rounds up once, after adding: pieces of 10.3 and 5.4 pixels make 16, not the 17 that rounding
  // each would give.
  int Width() const {
    qreal width = 0;
    for (const TextPiece& piece : pieces) width += piece.metrics().horizontalAdvance(piece.text);
    return int(std::ceil(width));
  }
};

// The pieces of a text with per-character fonts (runs); characters outside every run keep the
// cell's font.
std::vector<TextPiece> PiecesOf(const QString& text, const std::vector<TextRun>& runs, const Font& cell_font,
                               ScreenFonts& fonts) {
  // Runs are applied to whole code points; in a QString a character beyond the 16-bit range would
  // take two places and shift every run after it.
  const QList<uint> chars = text.toUcs4();
  std::vector<TextPiece> pieces;
  // Empty stretches make no piece, so a run at the very start, or two runs that touch, leave
  // nothing blank between them.
  auto add = [&](std::size_t from, std::size_t to, const Font& font) {
    if (to <= from) return;
    pieces.push_back(
        Piece(QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.data() + from), qsizetype(to - from)), font, fonts));
  };
  std::size_t at = 0;
  const std::size_t end = std::size_t(chars.size());
  for (const TextRun& run : runs) {
    // Runs are cut at the text's end: in a text of 5 characters, a run from 3 with length 10
    // covers only 3 and 4.
    const std::size_t start = std::min(run.start, end), stop = std::min(run.start + run.length, end);
    // Expects the runs in ascending order. One that starts inside an earlier run is left out
    // whole, since its first characters would otherwise appear twice.
    if (start < at) continue;
    add(at, start, cell_font);
    add(start, stop, run.font);
    at = stop;
  }
  add(at, end, cell_font);
  return pieces;
}

// The text of a number shown in `available` pixels: a General number loses digits until it fits,
// and a number that still does not fit is "###" across the cell, as a spreadsheet shows it.
QString FittedNumber(const QString& text, double value, const std::string& format, const std::string& decimal_separator,
                     const QFontMetricsF& metrics, int available) {
  if (metrics.horizontalAdvance(text) <= available) return text;
  // Only General numbers may lose digits; a number in another format goes straight to the hashes.
  if (format.empty() || format == "General") {
    // Counts down, so the first text that fits is the one with the most digits.
    for (int digits = 9; digits >= 1; --digits) {
      std::string shorter = numbers::FormatGeneral(value, digits, true);
      // The separator is exchanged before measuring, so that the width tested is that of the text
      // shown.
      const std::size_t dot = shorter.find('.');
      if (dot != std::string::npos) shorter.replace(dot, 1, decimal_separator);
      if (metrics.horizontalAdvance(Q(shorter)) <= available) return Q(shorter);
    }
  }
  // At least one pixel, so the division below cannot be by zero. With 50 pixels free and a hash 7
  // wide, 7 hashes are drawn; a column with no room at all still gets one.
  const int hash = std::max(1, int(std::ceil(metrics.horizontalAdvance(QChar('#')))));
  const int hashes = std::max(1, available / hash);
  return QString(hashes, '#');
}

// The look of the cell (row, col) (1-based); `available` (pixels for the text, when known) fits a
// number into its cell.
CellLook LookOf(const SheetTableModel& model, ScreenFonts& fonts, int row, int col,
                std::optional<int> available = std::nullopt) {
  CellLook look;
  const Worksheet* sheet = model.sheet();
  if (sheet == nullptr) return look;
  const CellStyle& style = sheet->Style(row, col);
  if (style.fill.pattern == FillPattern::Solid) look.fill = ToQColor(style.fill.colour.Resolve(0xFFFFFF));
  // The model's value, not the cell's own: a drop-down's chosen entry takes the cell's place and
  // also decides the alignment.
  const CellValue value = model.ShownValue(row, col);
  look.shown = ShownAlignment(value, style.alignment);
  look.vertical = style.alignment.vertical;
  const QString text = model.ShownCellText(row, col);
  // A cell without text still returns its fill, so coloured empty cells are painted.
  if (text.isEmpty()) return look;
  look.number = value.IsNumber();
  const Cell* cell = sheet->FindCell(row, col);
  // Runs describe the cell's stored text. They do not match a chosen entry shown in its place, nor
  // a number's formatted text, so those take the cell's one font.
  if (value.IsText() && cell != nullptr && cell->has_runs && !model.ShowsChosenEntry(row, col)) {
    look.pieces = PiecesOf(text, sheet->Runs(row, col), style.font, fonts);
  } else {
    TextPiece piece = Piece(text, style.font, fonts);
    // Without `available` the number keeps its full text; only the delegate passes a width.
    if (look.number && available) {
      piece.text =
          FittedNumber(text, value.Number(), style.number_format, model.decimal_separator(), piece.metrics(), *available);
    }
    look.pieces.push_back(std::move(piece));
  }
  return look;
}

// Draws the text of `look` placed in `cell` as its alignment says, cut at `clip`.
void DrawLook(QPainter& painter, const CellLook& look, const QRect& cell, const QRect& clip) {
  if (look.pieces.empty()) return;
  const int width = look.Width();
  qreal x = cell.left() + kTextMargin;
  // QRect::right() is the last pixel inside, hence the 1: in a cell from 0 with width 64, a text
  // of 40 starts at 22 and ends 2 pixels before the edge.
  if (look.shown == HAlign::Right) x = cell.right() + 1 - kTextMargin - width;
  // A text wider than its cell starts left of it and spills over both sides: 100 pixels in a cell
  // of 64 start at -18.
  if (look.shown == HAlign::Center) x = cell.left() + (cell.width() - width) / 2;
  // All pieces share one baseline, set by the largest ascent and descent among them, so mixed font
  // sizes stand on the same line.
  int ascent = 0, descent = 0;
  for (const TextPiece& piece : look.pieces) {
    ascent = std::max(ascent, int(std::ceil(piece.metrics().ascent())));
    descent = std::max(descent, int(std::ceil(piece.metrics().descent())));
  }
  int baseline = cell.bottom() - descent;
  if (look.vertical == VAlign::Top) baseline = cell.top() + ascent;
  // Centres the line's full height: with a cell 20 high, ascent 12 and descent 4, the baseline is
  // 14 below the top.
  if (look.vertical == VAlign::Center || look.vertical == VAlign::Justify) {
    baseline = cell.top() + (cell.height() - ascent - descent) / 2 + ascent;
  }
  painter.save();
  painter.setClipRect(clip);
  for (const TextPiece& piece : look.pieces) {
    painter.setFont(piece.font());
    painter.setPen(piece.colour);
    // Screen y grows downwards, so a positive rise is subtracted to lift the piece.
    painter.drawText(QPointF(x, baseline - piece.rise), piece.text);
    x += piece.metrics().horizontalAdvance(piece.text);
  }
  painter.restore();
}

// The frame a spreadsheet draws round the chosen cell.
void DrawSelectionFrame(QPainter& painter, const QRect& cell, const QPalette& palette) {
  painter.save();
  painter.setPen(QPen(palette.color(QPalette::Highlight), 2));
  painter.setBrush(Qt::NoBrush);
  // The 2 pixel pen straddles the rectangle's edge; drawn one pixel further in, the frame stays
  // within the cell.
  painter.drawRect(cell.adjusted(1, 1, -1, -1));
  painter.restore();
}

// Paints each cell with its fill and (where it stays within the cell) its text; the texts that run
// on into their neighbours are the grid's to paint, over the cells they cover.
class SheetCellDelegate : public QStyledItemDelegate {
 public:
  explicit SheetCellDelegate(SheetGridView* grid) : QStyledItemDelegate(grid), grid_(grid) {}

  // Paints fill, text and frame in that order, each over the one before. The base class's paint is
  // not called, so Qt's own selection background does not appear.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const int row = index.row() + 1, col = index.column() + 1;
    const CellLook look = LookOf(grid_->sheet_model(), grid_->screen_fonts(), row, col, option.rect.width() - 2 * kTextMargin);
    if (look.fill) painter->fillRect(option.rect, *look.fill);
    const ColumnSpan span = grid_->TextSpan(row, col);
    // A span of more than one column is left out here, because cells painted later would cover the
    // part that runs into them; PaintRunningTexts draws it after all cells.
    if (span.first == span.last) DrawLook(*painter, look, option.rect, option.rect);
    if (option.state & QStyle::State_Selected) DrawSelectionFrame(*painter, option.rect, option.palette);
  }

 private:
  // Also the delegate's QObject parent, which deletes the delegate, so it is not owned here.
  SheetGridView* grid_;
};

}  // namespace

QFont ShownFont(const Font& font) {
  QFont shown(Q(font.name));
  // The font's exact size at 96 pixels to the inch, whatever the screen's own resolution.
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Qt turns points into pixels by the screen's logical resolution, and this cancels that out: on
  // a screen of 120 dots per inch, 10 points become 8, the same 13.33 pixels as at 96.
  const double dpi = screen != nullptr && screen->logicalDotsPerInchY() > 0 ? screen->logicalDotsPerInchY() : 96.0;
  // Never below one point, because Qt takes no size of zero or less.
  shown.setPointSizeF(std::max(1.0, font.size) * 96.0 / dpi);
  shown.setBold(font.bold);
  shown.setItalic(font.italic);
  // Whatever its kind, an underline is shown as Qt's single one.
  shown.setUnderline(font.underline != Underline::None);
  shown.setStrikeOut(font.strikethrough);
  // Advances as the font designs them, not stretched to whole pixels: texts as long as a
  // spreadsheet lays them out.
  shown.setHintingPreference(QFont::PreferNoHinting);
  return shown;
}

void SheetTableModel::SetSheet(const Worksheet* sheet) {
  // Counts, sheet and chosen entries change together inside the reset, so no view reads a mixture
  // of the old sheet and the new.
  beginResetModel();
  sheet_ = sheet;
  // Held weakly: it tells whether the sheet still exists without keeping it alive.
  sheet_lifetime_ = sheet != nullptr ? sheet->Lifetime() : std::weak_ptr<const void>();
  rows_ = columns_ = 0;
  chosen_entries_.clear();
  if (sheet_ != nullptr) {
    // The active cell counts even when it lies outside the used range, so that ShowSheet can find
    // it in the grid and select it.
    int last_row = sheet_->active_cell.row, last_col = sheet_->active_cell.col;
    if (const auto used = sheet_->UsedRange()) {
      last_row = std::max(last_row, used->last.row);
      last_col = std::max(last_col, used->last.col);
    }
    for (const RangeRef& merged : sheet_->MergedRanges()) {
      last_row = std::max(last_row, merged.last.row);
      last_col = std::max(last_col, merged.last.col);
    }
    // The drop-downs' chosen entries, each in the cell the file shows it in.
    for (const auto& shape : sheet_->Shapes()) {
      if (shape->kind != ShapeKind::DropDown) continue;
      const std::optional<CellRef> at = DropDownChoiceCell(*sheet_, *shape);
      if (!at) continue;
      std::string entry = DropDownChosenEntry(sheet_->workbook(), *sheet_, *shape);
      if (entry.empty()) continue;
      // Where two drop-downs show in the same cell, the later shape's entry stays.
      chosen_entries_[{at->row, at->col}] = std::move(entry);
      last_row = std::max(last_row, at->row);
      last_col = std::max(last_col, at->col);
    }
    rows_ = std::min(kMaxShownRows, std::max(kMinRows, last_row + 5));
    columns_ = std::min(kMaxColumns, std::max(kMinColumns, last_col + 2));
  }
  endResetModel();
}

void SheetTableModel::SetSeparators(std::string decimal_separator, std::string thousands_separator) {
  // Changed separators can alter any number shown, so the views are made to read everything again;
  // the reset also drops their selection.
  beginResetModel();
  decimal_separator_ = std::move(decimal_separator);
  thousands_separator_ = std::move(thousands_separator);
  endResetModel();
}

CellValue SheetTableModel::ShownValue(int row, int col) const {
  const Worksheet* shown = sheet();
  if (shown == nullptr) return {};
  if (auto chosen = chosen_entries_.find({row, col}); chosen != chosen_entries_.end()) return CellValue(chosen->second);
  return shown->ShownValue(row, col);
}

QString SheetTableModel::ShownCellText(int row, int col) const {
  const Worksheet* shown = sheet();
  if (shown == nullptr) return {};
  const CellValue value = ShownValue(row, col);
  // The null text returned here becomes an invalid QVariant in data(), so an empty cell has no
  // display value.
  if (value.IsEmpty()) return {};
  return Q(ShownText(value, shown->Style(row, col).number_format, decimal_separator_, thousands_separator_));
}

// A table has no tree below its cells: Qt expects 0 for a valid parent.
int SheetTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int SheetTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_; }

// The delegate paints from LookOf and asks for none of these roles; they answer others that read
// the model.
QVariant SheetTableModel::data(const QModelIndex& index, int role) const {
  const Worksheet* sheet_shown = sheet();
  if (sheet_shown == nullptr || !index.isValid()) return {};
  const int row = index.row() + 1, col = index.column() + 1;
  if (role == Qt::DisplayRole) {
    const QString text = ShownCellText(row, col);
    return text.isEmpty() ? QVariant() : QVariant(text);
  }
  if (role == Qt::TextAlignmentRole) {
    const HAlign shown = ShownAlignment(ShownValue(row, col), sheet_shown->Style(row, col).alignment);
    const Qt::Alignment horizontal =
        shown == HAlign::Right ? Qt::AlignRight : (shown == HAlign::Center ? Qt::AlignHCenter : Qt::AlignLeft);
    return int(Qt::AlignVCenter | horizontal);
  }
  return {};
}

QVariant SheetTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) return section + 1;
  return Q(ColumnLetters(section + 1));
}

SheetGridView::SheetGridView(QWidget* parent)
    : QTableView(parent), model_(new SheetTableModel(this)), fonts_(std::make_unique<ScreenFonts>()) {
  // The model and the delegate are children of the view, which deletes them with itself.
  setModel(model_);
  setItemDelegate(new SheetCellDelegate(this));
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setObjectName("sheet_grid");
  setWordWrap(false);
  // Qt's style sets a smallest section size, which would keep very narrow columns and low rows
  // from having the sheet's own sizes.
  horizontalHeader()->setMinimumSectionSize(0);
  verticalHeader()->setMinimumSectionSize(0);
  horizontalHeader()->setDefaultSectionSize(ShownStandardColumnPixels(kDefaultColumnWidth));
  verticalHeader()->setDefaultSectionSize(PointsToPixels(kDefaultRowHeight));
  // Keeps the user from dragging row heights; resizeSection from code still works.
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
}

void SheetGridView::ApplySheetLayout(const Worksheet& sheet) {
  setShowGrid(sheet.gridlines);
  QHeaderView& columns = *horizontalHeader();
  QHeaderView& rows = *verticalHeader();
  const int column_count = model_->columnCount(), row_count = model_->rowCount();
  // Nothing hidden of the sheet shown before.
  for (int c = 0; c < column_count && columns.hiddenSectionCount() > 0; ++c) setColumnHidden(c, false);
  // The hidden count falls with each row shown again, so the loop ends early once none is left.
  for (int r = 0; r < row_count && rows.hiddenSectionCount() > 0; ++r) setRowHidden(r, false);
  const int standard_width = ShownStandardColumnPixels(sheet.standard_width);
  columns.setDefaultSectionSize(standard_width);
  for (int c = 0; c < column_count; ++c) {
    const auto own = sheet.ColumnWidths().find(c + 1);
    columns.resizeSection(c, own != sheet.ColumnWidths().end() ? ShownColumnPixels(own->second) : standard_width);
  }
  for (const IndexSpan& hidden : sheet.HiddenColumns()) {
    // A hidden span may reach past the grid: columns 24 to 256 in a grid of 26 hide only sections
    // 23 to 25.
    for (int c = hidden.first; c <= std::min(hidden.last, column_count); ++c) setColumnHidden(c - 1, true);
  }
  // Rows: their own height, or as high as their largest font asks; hidden rows hidden.
  const int standard = PointsToPixels(sheet.standard_height);
  rows.setDefaultSectionSize(standard);
  // Indexed by sheet row, so entry 0 stays unused.
  std::vector<double> largest_font(std::size_t(row_count) + 1, 0.0);
  sheet.ForEachCell([&](int r, int, const Cell& cell) {
    // Rows past the grid would write beyond the vector; empty cells do not raise their row,
    // however large their font.
    if (r <= row_count && !cell.value.IsEmpty()) {
      largest_font[std::size_t(r)] = std::max(largest_font[std::size_t(r)], sheet.styles().Get(cell.style).font.size);
    }
  });
  for (int r = 1; r <= row_count; ++r) {
    int height = standard;
    // A height of its own wins even where it is smaller than the text asks.
    if (sheet.HasCustomRowHeight(r)) {
      height = PointsToPixels(sheet.RowHeight(r));
    } else if (largest_font[std::size_t(r)] > 0) {
      // A 20 point font asks for 25.5 points, which is 34 pixels; a small font never takes the row
      // below the standard height.
      height = std::max(standard, PointsToPixels(largest_font[std::size_t(r)] * kRowHeightPerFontPoint));
    }
    if (height != standard) rows.resizeSection(r - 1, height);
  }
  for (const auto& [r, hidden] : sheet.HiddenRows()) {
    if (hidden && r <= row_count) setRowHidden(r - 1, true);
  }
  // Merged cells as one.
  clearSpans();
  for (const RangeRef& merged : sheet.MergedRanges()) {
    if (merged.first.row > row_count || merged.first.col > column_count) continue;
    const int last_row = std::min(merged.last.row, row_count), last_col = std::min(merged.last.col, column_count);
    // A merge that the grid's edge cuts down to a single cell needs no span.
    if (last_row == merged.first.row && last_col == merged.first.col) continue;
    setSpan(merged.first.row - 1, merged.first.col - 1, last_row - merged.first.row + 1,
            last_col - merged.first.col + 1);
  }
}

// Defined here, where ScreenFonts is complete, as the unique_ptr needs in order to delete it.
SheetGridView::~SheetGridView() = default;

void SheetGridView::ShowSheet(const Worksheet* sheet) {
  // The old sheet's spans go before the model changes, and also when no sheet follows.
  clearSpans();
  fonts_->Clear();
  model_->SetSheet(sheet);
  if (sheet == nullptr) return;
  ApplySheetLayout(*sheet);
  const QModelIndex active = model_->index(sheet->active_cell.row - 1, sheet->active_cell.col - 1);
  // The active cell can lie below the last row the grid shows; then nothing is selected or
  // scrolled to.
  if (!active.isValid()) return;
  setCurrentIndex(active);
  selectionModel()->select(active, QItemSelectionModel::ClearAndSelect);
  scrollTo(active, QAbstractItemView::PositionAtCenter);
}

QString SheetGridView::SelectedCell() const {
  // Single selection allows one cell at most, so the first is the only one; without a selection
  // the result is empty.
  const QModelIndexList chosen = selectionModel()->selectedIndexes();
  if (chosen.isEmpty()) return {};
  return Q(CellAddress(chosen.front().row() + 1, chosen.front().column() + 1));
}

bool SheetGridView::MayRunOn(int row, int col) const {
  const Worksheet* sheet = model_->sheet();
  if (sheet == nullptr) return false;
  // MayOverflow is given only the sheet and cannot know of a chosen entry, so the rules for such a
  // cell are applied below.
  if (!model_->ShowsChosenEntry(row, col)) return MayOverflow(*sheet, row, col);
  const Alignment& alignment = sheet->Style(row, col).alignment;
  return !alignment.wrap && alignment.horizontal != HAlign::Fill && alignment.horizontal != HAlign::Justify &&
         !sheet->MergeAreaOf(row, col).has_value();
}

ColumnSpan SheetGridView::TextSpan(int row, int col) const {
  const Worksheet* sheet = model_->sheet();
  // The same first and last column means that the text stays in its cell, which both painters test
  // for.
  if (sheet == nullptr || !MayRunOn(row, col)) return {col, col};
  // The text from its margin to a pixel before the next cell's edge.
  const int width = LookOf(*model_, *fonts_, row, col).Width() + kTextMargin + 1;
  const HAlign shown = ShownAlignment(model_->ShownValue(row, col), sheet->Style(row, col).alignment);
  // The two callbacks give a column's width and whether its cell stops the text. A cell showing a
  // chosen entry stops it too, since its own value in the sheet may be empty.
  return OverflowSpan(
      col, width, shown, [&](int c) { return ShownColumnPixels(*sheet, c); },
      [&](int c) { return StopsOverflow(*sheet, row, c) || model_->ShowsChosenEntry(row, c); }, model_->columnCount());
}

void SheetGridView::paintEvent(QPaintEvent* event) {
  // The cells come first; the running texts must lie over the neighbours they cover.
  QTableView::paintEvent(event);
  PaintRunningTexts();
}

void SheetGridView::PaintRunningTexts() {
  const Worksheet* sheet = model_->sheet();
  if (sheet == nullptr || model_->rowCount() == 0) return;
  // rowAt gives -1 where there is no row. Here that becomes the first row; at the bottom, where
  // the grid may end above the viewport's edge, it becomes the last.
  const int first_row = std::max(0, rowAt(0));
  int last_row = rowAt(viewport()->height() - 1);
  if (last_row < 0) last_row = model_->rowCount() - 1;
  const int first_col = std::max(0, columnAt(0));
  int last_col = columnAt(viewport()->width() - 1);
  if (last_col < 0) last_col = model_->columnCount() - 1;
  const int grid = showGrid() ? 1 : 0;
  QPainter painter(viewport());
  const QColor plain = palette().color(QPalette::Base);
  for (int r = first_row; r <= last_row; ++r) {
    if (isRowHidden(r)) continue;
    const int top = rowViewportPosition(r), height = rowHeight(r) - grid;
    // Goes through all columns, not just the visible ones: a text that starts in a column scrolled
    // out of view may still run into it.
    for (int c = 0; c < model_->columnCount(); ++c) {
      if (isColumnHidden(c) || !MayRunOn(r + 1, c + 1)) continue;
      const ColumnSpan span = TextSpan(r + 1, c + 1);
      // The span counts from 1, the visible columns from 0: with first_col 5, a span ending in
      // column 5 (section 4) is out of sight.
      if (span.first == span.last || span.last - 1 < first_col || span.first - 1 > last_col) continue;
      const int left = columnViewportPosition(span.first - 1);
      const int right = columnViewportPosition(span.last - 1) + columnWidth(span.last - 1) - grid;
      const QRect covered(left, top, right - left, height);
      // The cells under the text keep their fills; the lines between them go.
      for (int k = span.first; k <= span.last; ++k) {
        const CellLook under = LookOf(*model_, *fonts_, r + 1, k);
        // The full column width, grid line included, so the lines inside the span are painted
        // over; the cut to `covered` spares the line after the last cell.
        const QRect cell(columnViewportPosition(k - 1), top, columnWidth(k - 1), height);
        painter.fillRect(cell.intersected(covered), under.fill.value_or(plain));
      }
      // The text is aligned in its own cell but clipped to the whole span, which lets a centred or
      // right-aligned text reach to the left.
      const QRect own(columnViewportPosition(c), top, columnWidth(c) - grid, height);
      DrawLook(painter, LookOf(*model_, *fonts_, r + 1, c + 1), own, covered);
      // The fills just painted may have covered the frame the delegate drew round the selected
      // cell, so it is drawn again on top.
      const QModelIndex current = currentIndex();
      if (current.isValid() && current.row() == r && current.column() + 1 >= span.first &&
          current.column() + 1 <= span.last && selectionModel()->isSelected(current)) {
        DrawSelectionFrame(painter, visualRect(current), palette());
      }
    }
  }
}

}  // namespace velantis::gui
