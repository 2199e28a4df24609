#pragma once

// The converter window on the logger-workbook converter model (import/logger_converter.h): the
// help text, the workbook and ASCII file paths, the date format, Convert and Done. A conversion
// shows its progress ("Converting Sheet: S Row: n") with a Cancel button that stops it.

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace velantis {
class KorvaneForm;
}

namespace velantis::gui {

class ConverterView : public QDialog {
 public:
  // `form` is loaded already and outlives the view.
  ConverterView(KorvaneForm& form, QWidget* parent = nullptr);

  QLineEdit* workbook_edit() const { return text1_; }
  QLineEdit* ascii_edit() const { return text2_; }
  QRadioButton* american_option() const { return option2_; }
  QPushButton* convert_button() const { return ok_; }
  // Whether a conversion ran (also one cancelled on its way) since the window opened.
  bool converted() const { return converted_; }

  void reject() override;

 private:
  void Convert();
  void ToModel();
  void FromModel();

  KorvaneForm& form_;
  QLineEdit* text1_ = nullptr;
  QLineEdit* text2_ = nullptr;
  QRadioButton* option1_ = nullptr;
  QRadioButton* option2_ = nullptr;
  QPushButton* browse_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  bool converted_ = false;
};

}  // namespace velantis::gui
