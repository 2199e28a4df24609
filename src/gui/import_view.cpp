/*
 * Shows the import form model as a dialog and passes the user's actions on to it. The model holds
 * the lasting state: a click on Browse or OK copies the widgets into it with ToModel, runs the
 * model's handler, then copies the outcome back with FromModel. OK closes the dialog only when the
 * import succeeded, and cancelling tells the model before the dialog closes.
 */
#include "gui/import_view.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/gui_text.h"
#include "gui/screen_fit.h"
#include "import/settings_import.h"

namespace velantis::gui {

ImportView::ImportView(ImportForm& form, QWidget* parent) : QDialog(parent), form_(form) {
  setWindowTitle("Import ");
  setObjectName("Import");
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  auto* layout = new QGridLayout(this);

  auto* help = new QLabel(this);
  help->setObjectName("Label1");
  help->setText(Q(form_.Label1).replace("\r\n", "\n"));
  // Spans two rows so that OK and Cancel can stand one above the other beside it.
  layout->addWidget(help, 0, 0, 2, 1);
  check1_ = new QCheckBox("Input Sheet", this);
  check2_ = new QCheckBox("Belvanne Sheet", this);
  check3_ = new QCheckBox("PowerCurve Sheet", this);
  layout->addWidget(check1_, 2, 0);
  layout->addWidget(check2_, 3, 0);
  layout->addWidget(check3_, 4, 0);
  layout->addWidget(new QLabel("Excel file created with Velantis :", this), 5, 0);
  text1_ = new QLineEdit(this);
  text1_->setObjectName("Text1");
  text1_->setMinimumWidth(360);
  layout->addWidget(text1_, 6, 0);

  ok_ = new QPushButton("OK", this);
  cancel_ = new QPushButton("Cancel", this);
  browse_ = new QPushButton("Browse...", this);
  // Buttons in a QDialog are auto-default unless told otherwise, and a focused one would then take
  // Return away from OK.
  for (QPushButton* b : {ok_, cancel_, browse_}) b->setAutoDefault(false);
  // Return in the form is OK; Tab goes down the form (the path, then its Browse...), then to OK.
  ok_->setDefault(true);
  setTabOrder(check1_, check2_);
  setTabOrder(check2_, check3_);
  setTabOrder(check3_, text1_);
  setTabOrder(text1_, browse_);
  setTabOrder(browse_, ok_);
  setTabOrder(ok_, cancel_);
  layout->addWidget(ok_, 0, 1);
  layout->addWidget(cancel_, 1, 1);
  layout->addWidget(browse_, 6, 1);

  QObject::connect(browse_, &QPushButton::clicked, this, [this] {
    // Must come before the handler: FromModel rewrites every field, so ticks and a path typed
    // since the last copy would be lost.
    ToModel();
    form_.Browse_Click();
    FromModel();
  });
  QObject::connect(ok_, &QPushButton::clicked, this, [this] {
    ToModel();
    const bool imported = form_.OKButton_Click();
    FromModel();
    // A refused attempt was said over the form, which stays open for another choice.
    if (imported) accept();
  });
  QObject::connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
  // The form comes loaded, so its values are shown before the first click.
  FromModel();
  OpenWithinScreen(this);
}

void ImportView::ToModel() {
  form_.checks.input = check1_->isChecked();
  form_.checks.belvanne = check2_->isChecked();
  form_.checks.powerCurve = check3_->isChecked();
  form_.Text1 = S(text1_->text());
}

void ImportView::FromModel() {
  check1_->setChecked(form_.checks.input);
  check2_->setChecked(form_.checks.belvanne);
  check3_->setChecked(form_.checks.powerCurve);
  text1_->setText(Q(form_.Text1));
}

// Cancel, Escape and closing the window all end here, so the model hears of each. accept() does
// not pass through, so a completed import is not reported as cancelled.
void ImportView::reject() {
  form_.CancelButton_Click();
  QDialog::reject();
}

}  // namespace velantis::gui
