#pragma once

// A viewer window: the interactive graph above, below it the signal list with a check box and
// the colour of each signal, the "View Mode" frame with its four options and help text, the
// "Draw Lines + Points" box (correlation viewer), and the Replot and Close buttons. Every event
// goes to the viewer model; the window then draws what the model holds. Closing the window, by
// its button or by the window manager, runs the form's Close clean-up.

#include <QWidget>
#include <array>
#include <memory>

#include "gui/viewer_window_model.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace velantis::gui {

class ViewerGraphWidget;

class ViewerWindow : public QWidget {
 public:
  // `ui` answers the colour dialog of a newly checked signal; it must outlive the window.
  ViewerWindow(std::unique_ptr<ViewerWindowModel> model, Ui& ui, QWidget* parent = nullptr);
  ~ViewerWindow() override;

  ViewerWindowModel& model() { return *model_; }
  ViewerGraphWidget* graph() const { return graph_; }
  QListWidget* signal_list() const { return list_; }
  QRadioButton* view_mode_button(ViewModeButton b) const { return modes_[std::size_t(b)]; }
  QPushButton* replot_button() const { return replot_; }
  QPushButton* close_button() const { return close_; }
  QCheckBox* lines_and_points() const { return lines_and_points_; }

  // Fills list, options and graph from the model.
  void Refresh();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void RefreshList();

  std::unique_ptr<ViewerWindowModel> model_;
  Ui& ui_;
  ViewerGraphWidget* graph_ = nullptr;
  QListWidget* list_ = nullptr;
  QLabel* help_ = nullptr;
  std::array<QRadioButton*, 4> modes_{};
  QCheckBox* lines_and_points_ = nullptr;
  QPushButton* replot_ = nullptr;
  QPushButton* close_ = nullptr;
};

}  // namespace velantis::gui
