#pragma once

// A small product workbook for the Run's input steps: the sheets the steps read and write, one
// data file (wind speed in column 3, direction 4, time 1, date 2, one header line), a 10-minute
// analysis of 2020, one anemometer at 40 m, 16 sectors, and a pitch power curve of six points.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/model/application.h"
#include "host/model/range.h"
#include "host/files/settings_store.h"
#include "results/run_context.h"
#include "results/run_state.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"

namespace velantis::testing {

class InputWorkbook {
 public:
  InputWorkbook();
  virtual ~InputWorkbook() = default;

  Worksheet& input() { return wb_->GetWorksheet("Input"); }
  Worksheet& curves() { return wb_->GetWorksheet("PowerCurve"); }
  Worksheet& temp_data() { return wb_->GetWorksheet("TempData"); }
  RunContext ctx() { return RunContext{app_, state_, settings_.get()}; }

  // Sets a cell of the Input sheet by address ("B3").
  void SetInput(const std::string& address, const CellValue& value);
  // Writes a date cell (shown with a date format) of the Input sheet.
  void SetInputDate(const std::string& address, double serial);
  // The active sheet's name and active cell ("Input!B3").
  std::string ActiveCell() const;
  // A data file in the working folder with the given name; returns its full path.
  std::string MakeDataFile(const std::string& name);

  TempFolder folder_;
  ScriptedUi ui_;
  Application app_{ui_};
  Workbook* wb_ = nullptr;
  RunState state_;
  std::unique_ptr<SettingsStore> settings_;
  std::string data_file_;
};

class InputWorkbookTest : public ::testing::Test, public InputWorkbook {};

}  // namespace velantis::testing
