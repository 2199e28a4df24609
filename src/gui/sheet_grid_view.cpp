#include "gui/sheet_grid_view.h"

#include <QHeaderView>
#include <algorithm>

#include "gui/gui_text.h"
#include "host/model/address.h"
#include "host/model/text_metrics.h"
#include "host/model/worksheet.h"

namespace velantis::gui {

namespace {

// Enough of the grid for any sheet the program writes; a longer sheet shows its first rows.
constexpr int kMaxShownRows = 200000;
constexpr int kMinRows = 50;
constexpr int kMinColumns = 26;

}  // namespace

void SheetTableModel::SetSheet(const Worksheet* sheet) {
  beginResetModel();
  sheet_ = sheet;
  rows_ = columns_ = 0;
  if (sheet_ != nullptr) {
    int last_row = sheet_->active_cell.row, last_col = sheet_->active_cell.col;
    if (const auto used = sheet_->UsedRange()) {
      last_row = std::max(last_row, used->last.row);
      last_col = std::max(last_col, used->last.col);
    }
    rows_ = std::min(kMaxShownRows, std::max(kMinRows, last_row + 5));
    columns_ = std::max(kMinColumns, last_col + 2);
  }
  endResetModel();
}

void SheetTableModel::SetSeparators(std::string decimal_separator, std::string thousands_separator) {
  beginResetModel();
  decimal_separator_ = std::move(decimal_separator);
  thousands_separator_ = std::move(thousands_separator);
  endResetModel();
}

int SheetTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int SheetTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_; }

QVariant SheetTableModel::data(const QModelIndex& index, int role) const {
  if (sheet_ == nullptr || !index.isValid()) return {};
  const int row = index.row() + 1, col = index.column() + 1;
  if (role == Qt::DisplayRole) {
    const CellValue value = sheet_->Value(row, col);
    if (value.IsEmpty()) return {};
    return Q(ShownText(value, sheet_->Style(row, col).number_format, decimal_separator_, thousands_separator_));
  }
  if (role == Qt::TextAlignmentRole) {
    const CellValue value = sheet_->Value(row, col);
    return int(Qt::AlignVCenter | (value.IsNumber() ? Qt::AlignRight : Qt::AlignLeft));
  }
  return {};
}

QVariant SheetTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) return section + 1;
  return Q(ColumnLetters(section + 1));
}

SheetGridView::SheetGridView(QWidget* parent) : QTableView(parent), model_(new SheetTableModel(this)) {
  setModel(model_);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setObjectName("sheet_grid");
  horizontalHeader()->setDefaultSectionSize(80);
  verticalHeader()->setDefaultSectionSize(20);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
}

void SheetGridView::ShowSheet(const Worksheet* sheet) {
  model_->SetSheet(sheet);
  if (sheet == nullptr) return;
  const QModelIndex active = model_->index(sheet->active_cell.row - 1, sheet->active_cell.col - 1);
  if (!active.isValid()) return;
  setCurrentIndex(active);
  selectionModel()->select(active, QItemSelectionModel::ClearAndSelect);
  scrollTo(active, QAbstractItemView::PositionAtCenter);
}

QString SheetGridView::SelectedCell() const {
  const QModelIndexList chosen = selectionModel()->selectedIndexes();
  if (chosen.isEmpty()) return {};
  return Q(CellAddress(chosen.front().row() + 1, chosen.front().column() + 1));
}

}  // namespace velantis::gui
