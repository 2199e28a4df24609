#pragma once

// The Import window on the settings-import form model (import/settings_import.h): the help text,
// the three sheet choices, the workbook path with Browse..., OK and Cancel.

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace velantis {
class ImportForm;
}

namespace velantis::gui {

class ImportView : public QDialog {
 public:
  // `form` is loaded already and outlives the view.
  ImportView(ImportForm& form, QWidget* parent = nullptr);

  QCheckBox* input_check() const { return check1_; }
  QCheckBox* belvanne_check() const { return check2_; }
  QCheckBox* power_curve_check() const { return check3_; }
  QLineEdit* path_edit() const { return text1_; }
  QPushButton* ok_button() const { return ok_; }
  QPushButton* browse_button() const { return browse_; }

  void reject() override;

 private:
  void ToModel();
  void FromModel();

  ImportForm& form_;
  QCheckBox* check1_ = nullptr;
  QCheckBox* check2_ = nullptr;
  QCheckBox* check3_ = nullptr;
  QLineEdit* text1_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* browse_ = nullptr;
};

}  // namespace velantis::gui
