#pragma once

// A run after the engine call, for the tests of the time-pattern sheets: a workbook holding the
// template sheets and charts those builders expect, a run state with small statistics arrays
// (speed, direction, gust, solar, temperature, production; one instrument each) over the years
// of a chosen data period, and a working folder for the engine's result files.

#include <ostream>
#include <string>

#include "host/model/application.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "results/run_state.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"

namespace velantis {
// Readable cell values in test failures.
inline void PrintTo(const CellValue& v, std::ostream* os) {
  if (v.IsEmpty())
    *os << "<empty>";
  else if (v.IsText())
    *os << '"' << v.Text() << '"';
  else
    *os << v.AsText();
}
}  // namespace velantis

namespace velantis::testing {

class TimePatternFixture {
 public:
  // Record slots of the fixture's quantities.
  static constexpr int kSpeedSlot = 1;
  static constexpr int kDirectionSlot = 2;
  static constexpr int kGustSlot = 3;
  static constexpr int kSolarSlot = 4;
  static constexpr int kTemperatureSlot = 5;
  static constexpr int kProductionSlot = 6;

  TimePatternFixture();

  // The data period (date serials with times); allocates zeroed arrays for its years. The time
  // step is 3600 s unless set otherwise afterwards.
  void SetPeriod(double first, double last);
  // Month names in Z2:Z25 in English, or in Greek when `greek`; also sets GreekResults.
  void SetLanguage(bool greek);

  // One hour of one slot: mean (statistic 1), total (statistic 5) and the record count; adds the
  // count to the day, month and year counts too.
  void SetHour(int slot, int y, int m, int d, int h, float mean, float total, int count = 1);
  // Day, month and year statistics (k = statistic 1..5).
  void SetDay(int slot, int y, int m, int d, int k, float value);
  void SetMonth(int slot, int y, int m, int k, float value);
  void SetMonthCount(int slot, int y, int m, int count);

  Workbook& wb() { return *workbook; }
  Worksheet& Sheet(const std::string& name) { return workbook->GetWorksheet(name); }
  Worksheet& TempData() { return Sheet("TempData"); }
  // Names of the workbook's sheets in order, joined by ",".
  std::string SheetOrder() const;

  ScriptedUi ui;
  Application app{ui};
  RunState run;
  TempFolder folder;
  Workbook* workbook = nullptr;
};

// The slots by letter, for tables of expected values (each test names the ones it uses).
namespace time_pattern_slots {
inline constexpr int S = TimePatternFixture::kSpeedSlot;
inline constexpr int D = TimePatternFixture::kDirectionSlot;
inline constexpr int G = TimePatternFixture::kGustSlot;
inline constexpr int R = TimePatternFixture::kSolarSlot;
inline constexpr int T = TimePatternFixture::kTemperatureSlot;
inline constexpr int P = TimePatternFixture::kProductionSlot;
}  // namespace time_pattern_slots

}  // namespace velantis::testing
