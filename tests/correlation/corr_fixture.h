#pragma once

// A product workbook for the correlation commands: its Belvanne sheet names two series files of
// the test's folder, the engine is the fake of fake-engine-corr (answering from the script the
// test writes), and the working folder is a folder of the test.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "correlation/corr_calculate.h"
#include "correlation/corr_run_state.h"
#include "host/model/application.h"
#include "host/model/worksheet.h"
#include "host/files/settings_store.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"

namespace velantis::testing {

class CorrelationWorkbook {
 public:
  CorrelationWorkbook();
  virtual ~CorrelationWorkbook() = default;

  Worksheet& belvanne() { return wb_->GetWorksheet("Belvanne"); }
  Worksheet& belvanne2() { return wb_->GetWorksheet("Belvanne2"); }
  std::filesystem::path work() const { return folder_ / "work"; }
  CorrelationFolders folders() const;
  // Writes the fake engine's script (one command a line) into the working folder.
  void Script(const std::vector<std::string>& lines);
  // A script of a successful correlation of `sectors` sectors and `bins` bins of 2 m/s: every
  // statistic has a value, 875 concurrent records, main sectors 3 and 4, periods in 2020.
  static std::vector<std::string> GoodScript();
  // Runs Calculate Correlations (English unless `greek`).
  bool Calculate(bool greek = false);
  // "Belvanne!A14" style text of the active sheet and its active cell.
  std::string ActiveCell() const;
  // What the fake engine received (fake_belvanne_call.txt), empty when it was not called.
  std::string EngineCall() const;
  std::string Text(int row, int col) { return belvanne().Value(row, col).AsText(); }

  TempFolder folder_;
  ScriptedUi ui_;
  Application app_{ui_};
  Workbook* wb_ = nullptr;
  std::unique_ptr<SettingsStore> settings_;
  CorrelationRun run_;
  std::filesystem::path ref_file_;
  std::filesystem::path target_file_;
};

class CorrelationTest : public ::testing::Test, public CorrelationWorkbook {};

// The lines of a file's text, CR LF or LF ends dropped.
std::vector<std::string> Lines(const std::string& text);

}  // namespace velantis::testing
