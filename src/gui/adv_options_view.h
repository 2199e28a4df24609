#pragma once

// The Advanced Options window on its form model (addin/adv_options_form.h): the grid of labels
// and values edited in place, "Reset Default Values", OK and Cancel. Every edit and button goes
// through the model's handlers; the view only shows what the model holds.

#include <QDialog>
#include <string>

class QLabel;
class QPushButton;
class QTableWidget;

namespace velantis {
class AdvOptionsForm;
}

namespace velantis::gui {

class AdvOptionsView : public QDialog {
 public:
  // `form` is loaded already and outlives the view.
  AdvOptionsView(AdvOptionsForm& form, QWidget* parent = nullptr);

  QTableWidget* grid() const { return grid_; }
  QPushButton* ok_button() const { return ok_; }
  QPushButton* cancel_button() const { return cancel_; }
  QPushButton* defaults_button() const { return defaults_; }

  // Shows the model's cells, current row and notice again.
  void Refresh();
  // Shows the options to be looked at only: nothing can be edited or stored, Cancel reads
  // "Close", and `notice` (why, and what the user can do) stands above the grid.
  void LookOnly(const std::string& notice);
  QLabel* look_only_notice() const { return look_only_; }

  void reject() override;  // Cancel, Esc and closing the window unload the form unsaved

 private:
  void CellEdited(int row, int column);

  AdvOptionsForm& form_;
  QTableWidget* grid_ = nullptr;
  QLabel* notice_ = nullptr;
  QLabel* look_only_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* defaults_ = nullptr;
  bool refreshing_ = false;
};

}  // namespace velantis::gui
