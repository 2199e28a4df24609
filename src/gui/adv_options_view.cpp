/*
 * Shows the advanced options as a Qt dialog over AdvOptionsForm, which holds the values and
 * decides about them. Edits and buttons call the form's handlers, and Refresh then copies the
 * form's texts back, so the grid shows what the form holds and not merely what was typed. The
 * refreshing_ flag keeps those writes from being taken for user edits.
 */
#include "gui/adv_options_view.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "addin/adv_options_form.h"
#include "gui/gui_text.h"
#include "gui/screen_fit.h"

namespace velantis::gui {

AdvOptionsView::AdvOptionsView(AdvOptionsForm& form, QWidget* parent) : QDialog(parent), form_(form) {
  setWindowTitle("Advanced Options");
  setObjectName("AdvOptions");
  auto* layout = new QVBoxLayout(this);

  auto* title = new QLabel("Velantis control parameters", this);
  title->setObjectName("Label1");
  title->setAlignment(Qt::AlignCenter);
  QFont title_font("Verdana");
  title_font.setBold(true);
  title->setFont(title_font);
  layout->addWidget(title);
  look_only_ = new QLabel(this);
  look_only_->setObjectName("LookOnly");
  look_only_->setWordWrap(true);
  look_only_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  look_only_->hide();
  layout->addWidget(look_only_);

  grid_ = new QTableWidget(AdvOptionsForm::kRows, 2, this);
  grid_->setObjectName("FG2");
  grid_->horizontalHeader()->hide();
  grid_->verticalHeader()->hide();
  grid_->setColumnWidth(0, 400);
  grid_->setColumnWidth(1, 90);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setFont(QFont("Arial", 9));
  grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                         QAbstractItemView::AnyKeyPressed);
  // Refresh uses every cell without a null test, so all items must exist before it runs. They are
  // created before the signals are connected and so cause no edit calls.
  for (int r = 0; r < AdvOptionsForm::kRows; ++r) {
    auto* label = new QTableWidgetItem();
    label->setFlags(Qt::ItemIsEnabled);  // the label column is fixed
    grid_->setItem(r, 0, label);
    grid_->setItem(r, 1, new QTableWidgetItem());
  }
  layout->addWidget(grid_, 1);

  auto* middle = new QHBoxLayout();
  defaults_ = new QPushButton("Reset Default Values", this);
  defaults_->setObjectName("DefaultValues");
  middle->addWidget(defaults_);
  notice_ = new QLabel(this);
  notice_->setObjectName("Label2");
  notice_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  notice_->setStyleSheet("color: #404040");
  middle->addWidget(notice_, 1);
  layout->addLayout(middle);

  auto* buttons = new QHBoxLayout();
  ok_ = new QPushButton("OK", this);
  ok_->setObjectName("OK");
  cancel_ = new QPushButton("Cancel", this);
  cancel_->setObjectName("Cancel");
  // Push buttons in a QDialog are auto-default, so Enter could press one of them; here Enter is
  // also the key that ends a cell edit.
  ok_->setAutoDefault(false);
  cancel_->setAutoDefault(false);
  defaults_->setAutoDefault(false);
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  buttons->addStretch();
  layout->addLayout(buttons);

  QObject::connect(grid_, &QTableWidget::cellChanged, this, [this](int r, int c) { CellEdited(r, c); });
  QObject::connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
    // Refresh moves the current cell too, which must not reach the form as a selection; the row is
    // -1 when no cell is current.
    if (!refreshing_ && row >= 0) form_.SetRow(row);
  });
  QObject::connect(defaults_, &QPushButton::clicked, this, [this] {
    form_.DefaultValues_Click();
    Refresh();
  });
  QObject::connect(ok_, &QPushButton::clicked, this, [this] {
    const bool stored = form_.OK_Click();
    // The refresh comes before the result is tested, so when nothing was stored the dialog stays
    // open showing the form's present state.
    Refresh();
    if (stored) accept();
  });
  QObject::connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });

  resize(620, 560);
  OpenWithinScreen(this);
  Refresh();
}

void AdvOptionsView::LookOnly(const std::string& notice) {
  look_only_->setText(Q(notice));
  look_only_->show();
  // Without edit triggers no cell editor opens. Cancel keeps working under its new text and is the
  // button left for leaving the dialog.
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  defaults_->setEnabled(false);
  ok_->hide();
  cancel_->setText("Close");
}

void AdvOptionsView::CellEdited(int row, int column) {
  if (refreshing_ || column != 1) return;
  // The grid's in-place editor has closed with Enter: the same steps as the model's editor.
  const std::string text = S(grid_->item(row, 1)->text());
  // The order matters: the row is selected before its editor opens, and the text is in place
  // before Enter is sent.
  form_.SetRow(row);
  form_.FG2_DblClick();
  form_.TxtEdit_SetText(text);
  form_.TxtEdit_KeyDown(kKeyEnter);
  Refresh();
}

void AdvOptionsView::Refresh() {
  // setText and setCurrentCell emit the signals connected in the constructor; without this flag a
  // value written here would enter CellEdited, which calls Refresh again.
  refreshing_ = true;
  for (int r = 0; r < AdvOptionsForm::kRows; ++r) {
    QTableWidgetItem* label = grid_->item(r, 0);
    label->setText(Q(form_.CellText(r, 0)));
    QFont font = label->font();
    font.setBold(form_.CellBold(r));
    label->setFont(font);
    grid_->item(r, 1)->setText(Q(form_.CellText(r, 1)));
  }
  grid_->setCurrentCell(form_.Row(), 1);
  notice_->setText(Q(form_.Label2()));
  refreshing_ = false;
}

void AdvOptionsView::reject() {
  // Escape and closing the window also arrive here, so the form's cancel step runs for them as
  // well; it is skipped when the form is no longer loaded.
  if (form_.Loaded()) form_.Cancel_Click();
  QDialog::reject();
}

}  // namespace velantis::gui
