#pragma once

// A worksheet shown as a grid, read-only: each cell's value as the sheet shows it (its number
// format applied), column letters and row numbers as headers, and the sheet's active cell
// selected (where a stop message points the user).

#include <QAbstractTableModel>
#include <QTableView>
#include <string>

namespace velantis {
class Worksheet;
}

namespace velantis::gui {

class SheetTableModel : public QAbstractTableModel {
 public:
  explicit SheetTableModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

  // Shows `sheet` (nothing: an empty grid); the sheet must outlive the model or be replaced.
  void SetSheet(const Worksheet* sheet);
  // The separators numbers are shown with (the user's regional settings); "." and "," at first.
  void SetSeparators(std::string decimal_separator, std::string thousands_separator);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  const Worksheet* sheet_ = nullptr;
  std::string decimal_separator_ = ".";
  std::string thousands_separator_ = ",";
  int rows_ = 0;
  int columns_ = 0;
};

class SheetGridView : public QTableView {
 public:
  explicit SheetGridView(QWidget* parent = nullptr);

  // Shows `sheet` with its active cell selected and scrolled into view.
  void ShowSheet(const Worksheet* sheet);
  SheetTableModel& sheet_model() { return *model_; }
  // The selected cell as "U9" (empty when none).
  QString SelectedCell() const;

 private:
  SheetTableModel* model_ = nullptr;
};

}  // namespace velantis::gui
