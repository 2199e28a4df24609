/*
 * Builds a workbook and a private working folder, then runs the correlation command against a
 * scripted engine instead of a real one. The constructor lays out the files, sheet cells and
 * settings. A test then writes a script, calls Calculate, and reads the outcome from run_, the
 * sheets or the engine's call file. The script must be in place before Calculate, because both
 * meet in the folder returned by work().
 */
#include "test_paths.h"
#include "correlation/corr_fixture.h"

#include <fstream>
#include <sstream>

#include "host/text/cell_address.h"
#include "host/model/workbook.h"
#include "workbook/template.h"

namespace velantis::testing {

CorrelationWorkbook::CorrelationWorkbook() {
  // The workbook is handed to app_ and wb_ is a plain pointer to it, so it must not be used after
  // app_ is gone.
  wb_ = &app_.AdoptWorkbook(NewProductWorkbook(&app_));
  settings_ = std::make_unique<SettingsStore>(folder_ / "settings.json");
  settings_->Write("EraseIntermediateFiles", int32_t{0});
  // Script opens its file inside this folder, and an ofstream does not create missing directories:
  // without this step the script would silently not be written.
  std::filesystem::create_directories(work());
  ref_file_ = folder_.WriteFile("ref.bin", "reference series");
  target_file_ = folder_.WriteFile("target.bin", "target series");
  belvanne().SetValue(2, 1, ref_file_.string());
  belvanne().SetValue(4, 1, target_file_.string());
  wb_->GetWorksheet("Input").SetValue(10, 21, 0.5);
}

CorrelationFolders CorrelationWorkbook::folders() const {
  return CorrelationFolders{work(), std::filesystem::path(VELANTIS_FAKE_ENGINE_ROOT) / "fake-engine-corr"};
}

void CorrelationWorkbook::Script(const std::vector<std::string>& lines) {
  // Truncation makes each call replace the previous script, so a test can run twice with different
  // answers.
  std::ofstream out(work() / "fake_belvanne.txt", std::ios::trunc);
  for (const std::string& line : lines) out << line << "\n";
}

std::vector<std::string> CorrelationWorkbook::GoodScript() {
  // Slots 100 to 123 form four dates of six slots each, year down to second: 100 to 105 give
  // 2020-01-01 00:10:00 and 106 to 111 give 2020-12-31 23:50:00.
  return {"result 0",
          "binlimits 2",
          "corr_all 0 0 5.5",  // mean speeds of both sites
          "corr_all 1 0 6.25",
          "corr_all 2 0 0.875",
          "corr_all 3 0 1.125",
          "corr_all 4 0 0.25",
          "corr_all 5 0 0.75",
          "corr_all 6 0 40",
          "corr_all 0 1 200",  // mean directions
          "corr_all 1 1 210",
          "corr_all 6 1 40",
          "corr_all 0 2 0.5",  // SDVs
          "corr_all 1 2 0.625",
          "corr_all 2 2 0.5",
          "corr_all 3 2 1",
          "corr_all 4 2 0.125",
          "corr 6 0 0 0 875",
          "slot 100 2020", "slot 101 1", "slot 102 1", "slot 103 0", "slot 104 10", "slot 105 0",
          "slot 106 2020", "slot 107 12", "slot 108 31", "slot 109 23", "slot 110 50", "slot 111 0",
          "slot 112 2020", "slot 113 2", "slot 114 1", "slot 115 0", "slot 116 0", "slot 117 0",
          "slot 118 2020", "slot 119 11", "slot 120 30", "slot 121 23", "slot 122 0", "slot 123 0",
          "slot 124 52000", "slot 125 7000", "slot 126 -10", "slot 127 3", "slot 128 4",
          "slot 138 60", "slot 141 12.34", "slot 143 0.5", "slot 149 -0.25", "slot 150 0.75", "slot 151 0.125"};
}

// run_ belongs to the fixture, so a second call in one test starts from the state the first one
// left.
bool CorrelationWorkbook::Calculate(bool greek) {
  return CalculateCorrelations(app_, *settings_, folders(), greek, run_);
}

std::string CorrelationWorkbook::ActiveCell() const {
  const Worksheet* ws = app_.ActiveWorksheet();
  if (ws == nullptr) return "";
  return ws->name() + "!" + MakeCellAddress(ws->active_cell.row, ws->active_cell.col);
}

std::string CorrelationWorkbook::EngineCall() const { return TempFolder::ReadFile(work() / "fake_belvanne_call.txt"); }

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) {
    // The empty check must come first, since back() on an empty string is undefined. Blank lines
    // are kept, while a final line end adds no extra entry: "a\r\n\r\nb\r\n" gives "a", "", "b".
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

}  // namespace velantis::testing
