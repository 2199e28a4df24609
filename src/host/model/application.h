#pragma once

// The host application: open workbooks, the active workbook and sheet, status bar, calculation
// mode, screen updating, alerts, version text, international settings, and the dialogs (Ui).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/model/workbook.h"

namespace velantis {

class Ui;
class ViewerPresenter;

enum class CalculationMode { Automatic, Manual, SemiAutomatic };

// The host's international settings that texts for people follow.
struct HostInternational {
  std::string decimal_separator = ".";
  std::string thousands_separator = ",";
  std::string list_separator = ",";
  std::string date_format = "dd/mm/yyyy";
};

class Application {
 public:
  explicit Application(Ui& ui);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  Ui& ui() const { return *ui_; }

  // ---- Workbooks --------------------------------------------------------------------------
  Workbook& AddWorkbook();  // an empty workbook with no sheets; becomes active
  // Loads an .xlsx file and makes it active. Throws HostError with a clear message. `own_sheets`:
  // the names of the sheets the program makes itself (LoadWorkbookXlsx).
  Workbook& OpenWorkbook(const std::string& path, WorkbookUse use = WorkbookUse::MaySave,
                         const std::vector<std::string>& own_sheets = {});
  // Takes a workbook built elsewhere (a loaded file) and makes it active.
  Workbook& AdoptWorkbook(std::unique_ptr<Workbook> wb);
  void CloseWorkbook(Workbook& wb);
  std::vector<Workbook*> Workbooks() const;
  Workbook* FindWorkbook(const std::string& name) const;  // by file name, case-insensitive
  Workbook* ActiveWorkbook() const { return active_; }
  void ActivateWorkbook(Workbook& wb);
  Sheet* ActiveSheet() const;
  Worksheet* ActiveWorksheet() const;

  // ---- Status bar -------------------------------------------------------------------------
  // Text shown, or nothing when the host shows its own (StatusBar = False).
  const std::optional<std::string>& StatusBar() const { return status_text_; }
  void SetStatusBar(const std::string& text);  // also shown through Ui::ShowStatus
  void ResetStatusBar();                       // hands the status bar back to the host
  // The text a command ends with when it did all it should ("Ready !"). A host that saves the
  // workbook after each command holds it back (hold_closing_status) and shows it only once the
  // save is done, so that a command whose results were not saved never says it is ready.
  void SetClosingStatus(const std::string& text);
  void ShowHeldClosingStatus();  // the workbook was saved: the held text is shown now
  void DropHeldClosingStatus();  // the command did not end saved: the held text is never shown
  bool hold_closing_status = false;
  bool display_status_bar = true;

  // ---- Settings ---------------------------------------------------------------------------
  CalculationMode calculation = CalculationMode::Automatic;
  bool screen_updating = true;
  bool display_alerts = true;
  bool enable_events = true;
  std::string version = "16.0";  // the host version text
  HostInternational international;
  std::string user_name = "Velantis";
  // Where a time-series viewer shown without a window writes the picture of its view before it
  // closes (a .png path); empty: no picture.
  std::string viewer_picture;
  // The front end that shows loaded viewers in windows (host/ui/viewer_presenter.h); none: the
  // viewers close right after loading. Not owned.
  ViewerPresenter* viewer_presenter = nullptr;

 private:
  Ui* ui_;
  std::vector<std::unique_ptr<Workbook>> workbooks_;
  Workbook* active_ = nullptr;
  std::optional<std::string> status_text_;
  std::optional<std::string> held_closing_status_;
};

}  // namespace velantis
