#pragma once

// A worksheet shown as a grid, read-only, as a spreadsheet shows it: each column's width and
// hidden state and each row's height from the sheet, each cell's value as its number format
// writes it, in its font, colour, fill and alignment, merged cells as one, and a text wider than
// its cell running on into the empty cells beside it (cut at the next filled one). Column letters
// and row numbers as headers, and the sheet's active cell selected (where a stop message points
// the user).

#include <QAbstractTableModel>
#include <QFont>
#include <QTableView>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "host/model/cell_value.h"
#include "host/model/text_overflow.h"

namespace velantis {
class Worksheet;
struct Font;
}

namespace velantis::gui {

// A cell's font on the screen at 100% (96 pixels to the inch).
QFont ShownFont(const Font& font);

class ScreenFonts;

class SheetTableModel : public QAbstractTableModel {
 public:
  explicit SheetTableModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

  // Shows `sheet` (nothing: an empty grid). A sheet deleted since, or one of a workbook closed
  // since, is never read again: the grid shows no cell of it until another sheet is set.
  void SetSheet(const Worksheet* sheet);
  // The sheet shown, while it lives; nothing once it is gone.
  const Worksheet* sheet() const { return sheet_lifetime_.expired() ? nullptr : sheet_; }
  // The separators numbers are shown with (the user's regional settings); "." and "," at first.
  void SetSeparators(std::string decimal_separator, std::string thousands_separator);
  const std::string& decimal_separator() const { return decimal_separator_; }
  // The text a cell shows (its number format applied); empty for an empty cell. A drop-down's
  // cell shows the chosen entry, as the file and a spreadsheet program show it.
  QString ShownCellText(int row, int col) const;
  // The value a cell shows: its own, or the entry chosen in the drop-down whose cell it is.
  CellValue ShownValue(int row, int col) const;
  // Whether the cell shows a drop-down's chosen entry.
  bool ShowsChosenEntry(int row, int col) const { return chosen_entries_.count({row, col}) > 0; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  const Worksheet* sheet_ = nullptr;
  std::weak_ptr<const void> sheet_lifetime_;
  std::string decimal_separator_ = ".";
  std::string thousands_separator_ = ",";
  int rows_ = 0;
  int columns_ = 0;
  std::map<std::pair<int, int>, std::string> chosen_entries_;  // (row, col) -> the entry shown
};

class SheetGridView : public QTableView {
 public:
  explicit SheetGridView(QWidget* parent = nullptr);
  ~SheetGridView() override;

  // Shows `sheet` with its sizes and merged cells, its active cell selected and scrolled into view.
  void ShowSheet(const Worksheet* sheet);
  SheetTableModel& sheet_model() { return *model_; }
  // The selected cell as "U9" (empty when none).
  QString SelectedCell() const;
  // The columns (1-based) the text of the cell (row, col) covers on the screen.
  ColumnSpan TextSpan(int row, int col) const;
  // Whether the text the cell (row, col) shows may run on into its neighbours.
  bool MayRunOn(int row, int col) const;
  // The fonts of the shown sheet on the screen.
  ScreenFonts& screen_fonts() const { return *fonts_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void ApplySheetLayout(const Worksheet& sheet);
  // Paints the texts that run on into their neighbours in the rows and columns on the screen.
  void PaintRunningTexts();

  SheetTableModel* model_ = nullptr;
  std::unique_ptr<ScreenFonts> fonts_;
};

}  // namespace velantis::gui
