#pragma once

// The add-in object: connects the program to the host, keeps the host's application object,
// the host-version flags and the results language, builds the "Vel&antis" menu and turns each
// menu choice into the start of one command. The five public routines are what the workbook's
// macros call.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "addin/addin_procedures.h"

namespace velantis {

class Application;
class CommandBars;
class CommandBarControl;
class SettingsStore;

inline constexpr const char* kAddinProgId = "Velantis.Connect";
inline constexpr const char* kAddinMenuCaption = "Vel&antis";
inline constexpr const char* kResultsInEnglish = "Results in English";
inline constexpr const char* kResultsInGreek = "Results in Greek";
inline constexpr const char* kGreekFromNextRun =
    "Από το επόμενο τρέξιμο, τα αποτελέσματα του Velantis θα είναι στα ελληνικά.";
inline constexpr const char* kEnglishFromNextRun =
    "In the next run, Velantis will display the results in English.";

class Connect {
 public:
  Connect() = default;
  Connect(const Connect&) = delete;
  Connect& operator=(const Connect&) = delete;

  // Connection: reads the results language (creating the settings key on first use), the host
  // version flags, and builds the menu on the host's first command bar. A menu left by an
  // earlier connection is replaced, so connecting twice never gives two menus. Steps that fail
  // are skipped; what failed is kept in connection_problems().
  void OnConnection(Application& application, CommandBars& command_bars, SettingsStore& settings);
  void OnDisconnection();

  // Host state read by many commands.
  Application* ExcelApp = nullptr;
  bool HostIsVersion7 = false;
  bool HostIsVersion12Plus = false;
  bool GreekResults = false;

  // The menu controls (nullptr when not built).
  CommandBarControl* AddinMenu = nullptr;
  CommandBarControl* MenuItemA = nullptr;
  CommandBarControl* MenuItemB = nullptr;
  CommandBarControl* MenuItem2 = nullptr;
  CommandBarControl* MenuItem2b = nullptr;
  CommandBarControl* MenuItem6b = nullptr;  // language button (host 12 or later)
  CommandBarControl* MenuItem6 = nullptr;   // language drop-down (older hosts)
  CommandBarControl* MenuItem3 = nullptr;
  CommandBarControl* MenuItem4 = nullptr;
  CommandBarControl* MenuItem4b = nullptr;
  CommandBarControl* MenuItem5 = nullptr;

  // Event handlers of the menu controls.
  void MenuItemA_Click();
  void MenuItemB_Click();
  void MenuItem2_Click();
  void MenuItem2b_Click();
  void MenuItem6b_Click();
  void MenuItem6_Change();
  void MenuItem3_Click();
  void MenuItem4_Click();
  void MenuItem4b_Click();
  void MenuItem5_Click();

  // Public routines of the add-in object.
  double MyFunction(double& nNum1, int16_t& nNum2, double& nNum3);
  void SelectDirRoutine();
  void PowerCurveCopyRoutine();
  void ListBoxPrepRoutine();
  void MyRoutine();

  // What the next command started here works on (set by the command line before a click).
  std::string command_workbook_path;
  std::vector<std::string> command_arguments;
  // How the last command started by a click or routine ended.
  CommandOutcome last_outcome() const { return last_outcome_; }
  // The failed steps of the last command when it ended DoneWithFailedSteps.
  const std::vector<std::string>& last_failed_steps() const { return last_failed_steps_; }
  // The data-quality log the last command kept beside its workbook (empty when none).
  const std::string& last_kept_log() const { return last_kept_log_; }
  const std::vector<std::string>& connection_problems() const { return connection_problems_; }
  SettingsStore* settings() const { return settings_; }

 private:
  void Start(const std::string& procedure, const std::string& what);
  // Stores GreekResults; false (after a message, the command stopped) when it cannot be saved.
  bool SaveLanguageChoice();
  void BuildMenu(CommandBars& command_bars);

  SettingsStore* settings_ = nullptr;
  CommandOutcome last_outcome_ = CommandOutcome::Done;
  std::vector<std::string> last_failed_steps_;
  std::string last_kept_log_;
  std::vector<std::string> connection_problems_;
};

// The host's version text read as a number: its leading number with "." as decimal separator;
// nothing when it has none.
std::optional<double> HostVersionNumber(const std::string& version_text);

}  // namespace velantis
