#pragma once

// Reads a workbook that the program saved, through the workbook model, for the assertions of a
// test; and a number out of a text cell such as "6.38 m/s)".

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "host/model/application.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "support/scripted_ui.h"

namespace velantis::e2e {

class SavedWorkbook {
 public:
  explicit SavedWorkbook(const std::filesystem::path& file);
  Worksheet& sheet(const std::string& name) const { return workbook_->GetWorksheet(name); }
  Workbook& workbook() const { return *workbook_; }

 private:
  testing::ScriptedUi ui_;
  std::unique_ptr<Application> app_;
  Workbook* workbook_ = nullptr;
};

// The first number in a text ("(general mean=" ... "6.38 m/s)" gives 6.38); nothing when none.
std::optional<double> FirstNumberIn(const std::string& text);

// True when no cell of the block holds anything.
bool BlockIsEmpty(const Worksheet& ws, int row1, int col1, int row2, int col2);
// True when no cell of the sheet holds a value (formats may remain).
bool HoldsNoValues(const Worksheet& ws);

}  // namespace velantis::e2e
