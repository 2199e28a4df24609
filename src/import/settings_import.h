#pragma once

// The settings import: the form `Import` (a model of its controls and events) and
// ImportInputSettings, which copies the Input, Belvanne and PowerCurve settings of another
// workbook of the product (also of older layouts) into the active workbook, then refreshes the
// power curve. Results are never imported.

#include <string>
#include <vector>

namespace velantis {

class Application;
class Workbook;

struct ImportChoice {
  bool input = true;        // Check1 "Input Sheet"
  bool belvanne = true;     // Check2 "Belvanne Sheet"
  bool powerCurve = false;  // Check3 "PowerCurve Sheet"
};

// What an import took over and what it did not, for its closing message.
struct ImportReport {
  std::vector<std::string> imported;
  std::vector<std::string> notImported;
  // "\r\n\r\nImported:\r\n- ..." and "Not imported:" blocks (empty blocks are left out).
  std::string Text() const;
};

// The steps of the three parts, from `source` into `target` (both open; the caller opens and
// closes the source). Input needs the Input sheet in both. Belvanne and PowerCurve say when the
// source (or the target) lacks the sheet, copy nothing then and return false.
void CopyInputSettings(Workbook& source, Workbook& target, ImportReport& report);
void CopyInputSettings(Workbook& source, Workbook& target);
bool CopyBelvanneSettings(Application& app, Workbook& source, Workbook& target);
bool CopyPowerCurves(Application& app, Workbook& source, Workbook& target);

// The import from the file `path` into the active workbook. Shows its messages; returns true
// when the import ran to its closing message, false when it stopped before writing anything
// (a source without Input sheet, a file that cannot be read, no active workbook).
bool ImportInputSettings(Application& app, const std::string& path, const ImportChoice& choice);

// The form `Import`.
class ImportForm {
 public:
  explicit ImportForm(Application& app) : app_(app) {}

  // Load: the help text and the check boxes as a new form has them.
  void Load();
  // Browse: the file dialog; its answer goes into Text1 (Cancel keeps what Text1 held).
  void Browse_Click();
  // OK: the path checks, then the import. True when the import ran to its end (the form is
  // then unloaded); false when the form stays open.
  bool OKButton_Click();
  void CancelButton_Click() { loaded_ = false; }

  std::string Label1;
  std::string Text1;
  ImportChoice checks;
  bool loaded() const { return loaded_; }

 private:
  Application& app_;
  bool loaded_ = false;
};

}  // namespace velantis
