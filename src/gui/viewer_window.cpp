/*
 * Builds the window of a viewer and keeps its widgets in step with the model. A user's action goes
 * to the model first; the list or the graph is then drawn again from what the model holds. Refresh
 * copies the whole state of the model into the widgets and ends the constructor, while RefreshList
 * covers the list alone after a click. The window owns its model, and closing the window deletes
 * both.
 */
#include "gui/viewer_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "gui/gui_text.h"
#include "gui/screen_fit.h"
#include "gui/viewer_graph_widget.h"

namespace velantis::gui {
namespace {

// The narrowest the View Mode's help text is laid out.
constexpr int kHelpWidth = 180;

// Red is in the lowest byte: 0x0000FF gives red and 0xFF0000 gives blue.
QColor ColourOf(std::int32_t host_rgb) { return QColor(host_rgb & 0xFF, (host_rgb >> 8) & 0xFF, (host_rgb >> 16) & 0xFF); }

// Without a colour the icon is transparent but of the same size, so the texts of the list stay
// aligned.
QIcon ColourIcon(std::optional<std::int32_t> colour) {
  QPixmap swatch(14, 14);
  swatch.fill(Qt::transparent);
  if (colour) {
    QPainter p(&swatch);
    p.fillRect(1, 1, 12, 12, ColourOf(*colour));
    p.setPen(Qt::darkGray);
    // A one-pixel outline adds a pixel to the size given, so 11 here covers pixels 1 to 12, the
    // edge of the filled square.
    p.drawRect(1, 1, 11, 11);
  }
  return QIcon(swatch);
}

// The help text keeps its lines (carriage returns) as lines of the label.
QString HelpLabelText(const std::string& text) {
  QString t = Q(text);
  // The pair goes first; otherwise its carriage return would become a second line break.
  t.replace("\r\n", "\n");
  t.replace('\r', '\n');
  return t;
}

}  // namespace

ViewerWindow::ViewerWindow(std::unique_ptr<ViewerWindowModel> model, Ui& ui, QWidget* parent)
    : QWidget(parent, Qt::Window), model_(std::move(model)), ui_(ui) {
  setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(this);
  graph_ = new ViewerGraphWidget([this](int w, int h) { return model_->Render(w, h); },
                                 [this](double x0, double y0, double x1, double y1) {
                                   // A drag that leaves the view as it was costs no new drawing.
                                   if (model_->Drag(x0, y0, x1, y1)) graph_->Redraw();
                                 },
                                 this);
  graph_->setObjectName("graph");
  layout->addWidget(graph_, 1);

  auto* controls = new QHBoxLayout;
  layout->addLayout(controls);

  auto* list_column = new QVBoxLayout;
  auto* heading = new QLabel("Select the signals to plot", this);
  heading->setStyleSheet("color: palette(highlight);");
  list_column->addWidget(heading);
  list_ = new QListWidget(this);
  list_->setObjectName("List1");
  list_->setMinimumWidth(300);
  list_->setMaximumHeight(140);
  list_column->addWidget(list_);
  controls->addLayout(list_column, 2);
  // The items are not user-checkable, so Qt leaves the box alone and RefreshList shows the state
  // the model has after the click.
  connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    model_->ClickItem(list_->row(item), ui_);
    RefreshList();
    graph_->Redraw();
  });

  auto* frame = new QGroupBox("View Mode", this);
  // The modes, and under them the help text.
  auto* frame_layout = new QVBoxLayout(frame);
  auto* options = new QVBoxLayout;
  // The doubled ampersand shows as one; a single one would mark a shortcut key.
  const std::pair<ViewModeButton, const char*> buttons[] = {{ViewModeButton::Zoom, "Zoom X && Y"},
                                                            {ViewModeButton::ZoomX, "Zoom X"},
                                                            {ViewModeButton::Pan, "Pan X && Y"},
                                                            {ViewModeButton::PanX, "Pan X"}};
  for (const auto& [button, caption] : buttons) {
    auto* radio = new QRadioButton(caption, frame);
    // The value of the enum is the index here, in Refresh and in view_mode_button, so the values
    // must stay within the four places of the array.
    modes_[std::size_t(button)] = radio;
    options->addWidget(radio);
    // The signal comes from the button that is switched off as well as from the one switched on;
    // only the latter names the new mode.
    connect(radio, &QRadioButton::toggled, this, [this, b = button](bool chosen) {
      if (chosen) model_->ChooseViewMode(b);
    });
  }
  frame_layout->addLayout(options);
  help_ = new QLabel(frame);
  help_->setWordWrap(true);
  help_->setStyleSheet("color: palette(highlight);");
  // As high as its lines need at its narrowest (Refresh), so that a small window never cuts it or
  // draws the box over the graph.
  help_->setMinimumWidth(kHelpWidth);
  frame_layout->addWidget(help_);
  auto* middle = new QVBoxLayout;
  middle->addWidget(frame);
  // For a model without this option the pointer stays null, which Refresh tests.
  if (model_->HasLinesAndPoints()) {
    lines_and_points_ = new QCheckBox("Draw Lines + Points", this);
    middle->addWidget(lines_and_points_);
    connect(lines_and_points_, &QCheckBox::toggled, this, [this](bool checked) {
      model_->SetLinesAndPoints(checked);
      graph_->Redraw();
    });
  }
  controls->addLayout(middle, 1);

  replot_ = new QPushButton("R E P L O T", this);
  close_ = new QPushButton("Close", this);
  for (QPushButton* b : {replot_, close_}) {
    b->setMinimumSize(105, 33);
    controls->addWidget(b, 0, Qt::AlignBottom);
  }
  connect(replot_, &QPushButton::clicked, this, [this] {
    model_->Replot();
    graph_->Redraw();
  });
  connect(close_, &QPushButton::clicked, this, &QWidget::close);

  resize(1400, 860);
  OpenWithinScreen(this);
  // Refresh writes to the widgets made above, so it must come after them.
  Refresh();
}

ViewerWindow::~ViewerWindow() = default;

void ViewerWindow::Refresh() {
  setWindowTitle(Q(model_->Caption()));
  help_->setText(HelpLabelText(model_->HelpText()));
  // A wrapped text is highest at its narrowest, so the height for kHelpWidth is enough at any
  // greater width.
  help_->setMinimumHeight(help_->heightForWidth(kHelpWidth));
  QRadioButton* chosen = modes_[std::size_t(model_->ViewMode())];
  // Checking the button emits toggled, so the model is told the mode it has just reported.
  if (chosen != nullptr && !chosen->isChecked()) chosen->setChecked(true);
  if (lines_and_points_ != nullptr) {
    // Without the blocker, setting the box would send the value back to the model and draw the
    // graph an extra time.
    const QSignalBlocker block(lines_and_points_);
    lines_and_points_->setChecked(model_->LinesAndPoints());
  }
  RefreshList();
  graph_->Redraw();
}

void ViewerWindow::RefreshList() {
  const int count = model_->ItemCount();
  // Items are made anew only when their number changes; otherwise they are updated in place, which
  // keeps the selection and the scroll position.
  if (list_->count() != count) {
    list_->clear();
    for (int i = 0; i < count; ++i) {
      auto* item = new QListWidgetItem(Q(model_->ItemText(i)), list_);
      // The check box follows the model: a click goes to the model, which toggles it.
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
  }
  for (int i = 0; i < count; ++i) {
    QListWidgetItem* item = list_->item(i);
    item->setText(Q(model_->ItemText(i)));
    item->setCheckState(model_->ItemChecked(i) ? Qt::Checked : Qt::Unchecked);
    item->setIcon(ColourIcon(model_->ItemChecked(i) ? model_->ItemColour(i) : std::nullopt));
  }
}

void ViewerWindow::closeEvent(QCloseEvent* event) {
  // Close must run before the event is accepted, because the window is deleted after that and its
  // model with it.
  if (model_->Loaded()) model_->Close();
  event->accept();
}

}  // namespace velantis::gui
