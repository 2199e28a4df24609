/*
 * Couples the dialog's widgets to a KorvaneForm by copying values both ways: ToModel runs before
 * the browse and convert handlers, FromModel after them, so a handler works on what the user typed
 * and the window shows what it left behind. Between those copies the form's paths and date choice
 * may lag behind the widgets.
 */
#include "gui/converter_view.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "gui/gui_text.h"
#include "gui/screen_fit.h"
#include "import/logger_converter.h"

namespace velantis::gui {

ConverterView::ConverterView(KorvaneForm& form, QWidget* parent) : QDialog(parent), form_(form) {
  setWindowTitle("Convert Dravik Excel files");
  setObjectName("Korvane");
  auto* layout = new QGridLayout(this);

  auto* help = new QLabel(Q(form_.Label1).replace("\r\n", "\n"), this);
  help->setObjectName("Label1");
  help->setWordWrap(true);
  help->setMinimumWidth(380);
  layout->addWidget(help, 0, 0, 1, 2);
  layout->addWidget(new QLabel("Excel file", this), 1, 0);
  text1_ = new QLineEdit(this);
  text1_->setObjectName("Text1");
  layout->addWidget(text1_, 2, 0);
  browse_ = new QPushButton("Browse...", this);
  layout->addWidget(browse_, 2, 1);
  layout->addWidget(new QLabel("ASCII file", this), 3, 0);
  text2_ = new QLineEdit(this);
  text2_->setObjectName("Text2");
  layout->addWidget(text2_, 4, 0);

  auto* frame = new QGroupBox("Date format in ASCII file", this);
  auto* frame_layout = new QVBoxLayout(frame);
  option1_ = new QRadioButton("European", frame);
  option2_ = new QRadioButton("American", frame);
  frame_layout->addWidget(option1_);
  frame_layout->addWidget(option2_);
  layout->addWidget(frame, 5, 0, 2, 1);
  ok_ = new QPushButton("Convert", this);
  cancel_ = new QPushButton("Done", this);
  // QDialog lets Enter in a line edit press an auto-default button; with that off, confirming a
  // path neither opens the browse dialog nor starts a conversion.
  for (QPushButton* b : {browse_, ok_, cancel_}) b->setAutoDefault(false);
  layout->addWidget(ok_, 5, 1);
  layout->addWidget(cancel_, 6, 1);

  QObject::connect(browse_, &QPushButton::clicked, this, [this] {
    ToModel();
    form_.Browse_Click();
    FromModel();
  });
  QObject::connect(ok_, &QPushButton::clicked, this, [this] { Convert(); });
  QObject::connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
  FromModel();
  OpenWithinScreen(this);
}

void ConverterView::Convert() {
  ToModel();
  QProgressDialog progress(this);
  progress.setWindowTitle("Velantis");
  progress.setCancelButtonText("Cancel");
  progress.setRange(0, 0);
  progress.setMinimumDuration(0);
  // The post-increment lets the 1st, 201st and 401st calls through, so a press of Cancel is also
  // noticed only at one of those calls.
  long records = 0;
  form_.progress = [&](const std::string& text) {
    // Repainting for every record would slow the conversion down many times over.
    if (records++ % 200 != 0) return;
    progress.setLabelText(Q(text));
    // OKButton_Click runs on the window's own thread, so clicks on Cancel are delivered only when
    // events are processed here.
    QCoreApplication::processEvents();
    if (progress.wasCanceled()) form_.ConvertCancelled = true;
  };
  // Set but never reset: a later conversion that returns false doesn't hide an earlier one from
  // converted().
  if (form_.OKButton_Click()) converted_ = true;
  // The callback refers to the local progress and records, so it must not stay in the form, which
  // outlives this call.
  form_.progress = nullptr;
  progress.close();
  FromModel();
}

void ConverterView::ToModel() {
  form_.Text1 = S(text1_->text());
  form_.Text2 = S(text2_->text());
  // One flag carries the choice: option2_ is shown as its opposite and never read back.
  form_.Option1 = option1_->isChecked();
}

void ConverterView::FromModel() {
  text1_->setText(Q(form_.Text1));
  text2_->setText(Q(form_.Text2));
  option1_->setChecked(form_.Option1);
  option2_->setChecked(!form_.Option1);
}

void ConverterView::reject() {
  // The Done button, Esc and the close box all come through here, so the form's handler runs
  // before the dialog closes.
  form_.CancelButton_Click();
  QDialog::reject();
}

}  // namespace velantis::gui
