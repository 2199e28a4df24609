/*
 * Builds an in-memory workbook with filled input cells and a power curve, together with a data
 * file and a settings store in a temporary folder. The constructor leaves it complete, and tests
 * then change single cells through SetInput and SetInputDate.
 */
#include "support/input_workbook_fixture.h"

#include "host/model/address.h"
#include "host/text/vb_date.h"

namespace velantis::testing {

InputWorkbook::InputWorkbook() {
  wb_ = &app_.AddWorkbook();
  // The sheets must exist before the cell writes below, which look them up by name.
  for (const char* name : {"Velantis", "Input", "PowerCurve", "Results", "TempData", "Weibull", "12pie"}) {
    wb_->AddWorksheet(name);
  }
  settings_ = std::make_unique<SettingsStore>(folder_ / "settings.json");
  state_.TempDir = folder_.path().string() + "/";

  data_file_ = MakeDataFile("mast.txt");
  SetInput("A3", data_file_);
  SetInput("B3", 3);
  SetInput("C3", 4);
  SetInput("P3", 1);
  SetInput("Q3", 2);
  SetInput("R3", 1);
  SetInput("U3", "Test mast");
  SetInput("U4", "2020");
  SetInputDate("U6", DateSerial(2020, 1, 1));
  SetInputDate("U7", DateSerial(2020, 12, 31) + TimeSerial(23, 50, 0));
  SetInput("U9", 10);
  SetInput("U10", 0.5);
  SetInput("U11", 16);
  SetInput("U14", 40);
  SetInput("U15", 100);
  SetInput("U18", 10);
  SetInput("U19", 1);
  SetInput("U22", 0.143);
  SetInput("AW11", 1);
  SetInput("AW20", 1);

  Worksheet& pc = curves();
  pc.SetValue(1, 1, "Test 2MW");
  pc.SetValue(2, 2, 80);
  pc.SetValue(4, 2, "Pitch regulated");
  pc.SetValue(5, 1, "U [m/s]");
  pc.SetValue(5, 2, "P [kW]");
  const double speeds[] = {3, 4, 5, 6, 7, 8};
  const double powers[] = {0, 50, 150, 300, 500, 800};
  // Points fill rows 6 to 11: j = 0 puts speed 3 and power 0 in row 6.
  for (int j = 0; j < 6; ++j) {
    pc.SetValue(6 + j, 1, speeds[j]);
    pc.SetValue(6 + j, 2, powers[j]);
  }
  // Input is made active last, so ActiveCell reports that sheet at the start of a test.
  input().Activate();
}

void InputWorkbook::SetInput(const std::string& address, const CellValue& value) {
  const std::optional<CellRef> cell = ParseCellAddress(address);
  // A bad address ends only this function with a fatal test failure; the caller carries on.
  ASSERT_TRUE(cell.has_value()) << address;
  input().SetValue(cell->row, cell->col, value);
}

void InputWorkbook::SetInputDate(const std::string& address, double serial) {
  const std::optional<CellRef> cell = ParseCellAddress(address);
  ASSERT_TRUE(cell.has_value()) << address;
  input().SetValue(cell->row, cell->col, serial);
  input().Cells(cell->row, cell->col).SetNumberFormat("dd/mm/yyyy hh:mm");
}

std::string InputWorkbook::ActiveCell() const {
  const Worksheet* ws = wb_->ActiveWorksheet();
  if (ws == nullptr) return "(no worksheet)";
  return ws->name() + "!" + CellAddress(ws->active_cell);
}

std::string InputWorkbook::MakeDataFile(const std::string& name) {
  // The columns are in the order time, date, speed, direction, matching the positions 1 to 4 set
  // in the constructor.
  return folder_.WriteFile(name, "Time Date U Dir\r\n00:00 01/01/2020 5.0 180\r\n").string();
}

}  // namespace velantis::testing
