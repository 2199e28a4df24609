// Day-by-hour table sheets: one 33-row block per calendar month with data, one row per day and
// one cell per hour, a day value in column Z (not on the direction sheet) and a summary line.

#include <string>
#include <vector>

#include "host/model/application.h"
#include "host/model/printed_tables.h"
#include "host/model/range.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "results/run_state.h"
#include "sheets/time_pattern_sheets.h"
#include "sheets/time_period.h"
#include "results/time_sheet_common.h"
#include "workbook/command_row_heights.h"

namespace velantis {
namespace {

// Chooses layout, record slot, statistic and placement of a sheet. The selecting functions below
// end in a fallback, so a new kind without its own case would quietly get the solar layout and
// values, but the wind speed slot in PresenceOf.
enum class DayHourKind { WindSpeed, WindDirection, Production, Solar };

// MemberOf fills this by position, so a field added or moved here has to be moved in its four
// return lists too.
struct DayHourMember {
  DayHourKind kind;
  const char* sheet;
  int titleColumn;
  int titleColour;
  std::string titleEn, titleGr;
  // Must be null exactly when columns is 25: BuildDayHourSheet writes index 25 of a row whenever
  // this is set, and a row has just `columns` cells.
  const char* lastHeaderEn;  // nullptr: no day values
  const char* lastHeaderGr;
  int columns;  // 26, or 25 on the direction sheet
  const char* numberFormat;
  int firstColumnInterior;
  int headerInterior;
  const char* status;
};

DayHourMember MemberOf(DayHourKind kind, const RunInputs& run) {
  switch (kind) {
    case DayHourKind::WindSpeed:
      return {kind,
              "UhourT",
              6,
              41,
              "Mean Wind Speed per day and hour",
              "Μέση ταχύτητα ανέμου ανά ημέρα και ώρα",
              "Mean",
              "μ.ο.",
              26,
              "0.0",
              14,
              41,
              "Preparing Mean Wind speed per hour & day ..."};
    case DayHourKind::WindDirection:
      return {kind,
              "DIRhourT",
              6,
              9,
              "Mean Wind Direction per hour and per day",
              "Μέση διεύθυνση ανέμου ανά ώρα και ημέρα",
              nullptr,
              nullptr,
              25,
              "0",
              47,
              9,
              "Preparing Mean Wind Direction per hour & day ..."};
    case DayHourKind::Production:
      return {kind,
              "WTprodT",
              5,
              41,
              "Expected WT production (" + run.PowerCurveName + ") per day and hour",
              "Αναμενόμενη παραγωγή Α/Γ (" + run.PowerCurveName + ") ανά ημέρα και ώρα",
              "Sum",
              "Σύνολο",
              26,
              "0",
              14,
              41,
              "Preparing the expected WT production per hour & day ..."};
    case DayHourKind::Solar:
      break;
  }
  return {kind,
          "SRadT",
          6,
          41,
          "Solar Radiation per day and hour",
          "Ηλιακή ακτινοβολία ανά ημέρα και ώρα",
          "Sum",
          "Σύνολο",
          26,
          "0",
          14,
          41,
          "Preparing the Solar Radiation per hour & day ..."};
}

// Record slot and instrument of the month test, of the completeness count and of the values.
struct SlotInstrument {
  int slot;
  int instrument;
};

// Decides which months get a block. Production shares the wind speed slot here, so a month with
// speed records gets a production block even when its production count is zero.
SlotInstrument PresenceOf(DayHourKind kind, const RunInputs& run) {
  switch (kind) {
    case DayHourKind::WindDirection:
      return {run.DirectionPosition, run.ReferenceInstrument[kWindDirection]};
    case DayHourKind::Solar:
      return {run.SolarPosition, run.ReferenceInstrument[kSolarRadiation]};
    default:
      return {run.SpeedPosition, run.ReferenceInstrument[kWindSpeed]};
  }
}

// Production is counted in its own slot, so its percentage can differ from that of the wind speed
// that admitted the month.
SlotInstrument CompletenessOf(DayHourKind kind, const RunInputs& run) {
  if (kind == DayHourKind::Production) return {run.ProductionPosition, 1};
  return PresenceOf(kind, run);
}

SlotInstrument DayHourValues(DayHourKind kind, const RunInputs& run) {
  switch (kind) {
    case DayHourKind::WindSpeed:
      return {run.SpeedPosition, run.ReferenceInstrument[kWindSpeed]};
    case DayHourKind::WindDirection:
      return {run.DirectionPosition, run.ReferenceInstrument[kWindDirection]};
    case DayHourKind::Production:
      return {run.ProductionPosition, 1};
    case DayHourKind::Solar:
      break;
  }
  return {run.SolarPosition, run.ReferenceInstrument[kSolarRadiation]};
}

// Builds the text of the block's heading row; completeness is already a percentage. The direction
// sheet has no case of its own and takes the default branch, so its line shows the month's mean
// wind speed, not a mean direction.
std::string SummaryLine(const Application& app, const RunState& run, DayHourKind kind, int m, int y,
                        double completeness) {
  const bool gr = run.GreekResults;
  const std::string c = TimeFixed(app, completeness, 1);
  const int speedInstrument = run.ReferenceInstrument[kWindSpeed];
  auto meanSpeed = [&] {
    return TimeFixed(app, double(run.MonthlyStats(run.SpeedPosition, speedInstrument, 1, m, y)), 1);
  };
  switch (kind) {
    case DayHourKind::Production: {
      const std::string t =
          TimeFixed(app, double(run.MonthlyStats(run.ProductionPosition, 1, 5, m, y)), 0);
      if (gr) {
        return "Σύνολο: " + t + "kWh" + "  Μέση ταχύτητα: " + meanSpeed() + "m/s" +
               "  Πληρότητα δεδομένων: " + c + "%";
      }
      return "Total: " + t + "kWh" + "  Mean Wind Speed: " + meanSpeed() + "m/s" +
             "  Data completeness: " + c + "%";
    }
    // Turns the sum of the readings into energy by multiplying by the step length in hours. With
    // 600-second steps, six readings of 300 add up to 1800, and 1800 * 600 / 3600 gives 300 Wh/m2.
    case DayHourKind::Solar: {
      const double total =
          double(run.MonthlyStats(run.SolarPosition, run.ReferenceInstrument[kSolarRadiation], 5, m,
                                  y)) *
          double(run.TimeStepSeconds) / 3600.0;
      const std::string t = TimeFixed(app, total, 0);
      if (gr) return "Σύνολο: " + t + "Wh/m2" + "  Πληρότητα δεδομένων: " + c + "%";
      return "Total: " + t + "Wh/m2" + "   Data completeness: " + c + "%";
    }
    default:
      if (gr) return "Μέση ταχύτητα: " + meanSpeed() + "m/s" + "   Πληρότητα δεδομένων: " + c + "%";
      return "Mean Wind Speed: " + meanSpeed() + "m/s" + "   Data completeness: " + c + "%";
  }
}

// Formats the 33 rows from r: heading in r, hour header in r + 1, days 1 to 31 in r + 2 to r + 32.
// The ranges overlap and the later call wins, so the order of the calls matters.
void FormatBlock(Worksheet& ws, const DayHourMember& mb, int r) {
  const int cols = mb.columns;
  Range block = ws.GetRange(r, 1, r + 32, cols);
  block.Format([&](CellStyle& s) {
    s.font.size = 6;
    s.number_format = mb.numberFormat;
  });
  // Banding: block rows 6..8, 12..14, 18..20, 24..26, 30..32.
  for (int i = 6; i <= 30; i += 6)
    ws.GetRange(r + i - 1, 1, r + i + 1, cols).SetFill(IndexColour(40));
  Range first = ws.GetRange(r, 1, r + 32, 1);
  first.Format([&](CellStyle& s) {
    s.font.colour = IndexColour(2);
    s.number_format = "General";
    s.font.bold = true;
    s.fill = {FillPattern::Solid, IndexColour(mb.firstColumnInterior)};
  });
  // Runs after the banding, so that column Z gets one plain fill, and before the header row, which
  // repaints its own cell in Z.
  if (cols == 26) {
    ws.GetRange(r, 26, r + 32, 26).SetFill(IndexColour(15));
    ws.SetColumnWidth(26, 3.4);
  }
  ws.SetRowHeight(r, kHourlyHeadingRowHeight);
  // Takes off the fill that the first column and column Z have just put on the heading row.
  ws.GetRange(r, 1, r, cols).ClearFill();
  ws.GetRange(r + 1, 1, r + 1, cols).Format([&](CellStyle& s) {
    s.font.colour = IndexColour(2);
    s.font.bold = true;
    s.number_format = "General";
    s.fill = {FillPattern::Solid, IndexColour(mb.headerInterior)};
  });
  block.BorderAround(LineStyle::Double, BorderWeight::Thick, Colour::Auto());
  ws.GetRange(r, 1, r, 1).Format([](CellStyle& s) {
    s.fill = {};
    s.font.colour = Colour::Auto();
    s.font.bold = true;
    s.font.size = 10;
  });
  // Column F holds the summary line, placed at index 5 of the heading row; without this it would
  // keep the block's size 6.
  ws.GetRange(r, 6, r, 6).Format([](CellStyle& s) {
    s.font.colour = Colour::Auto();
    s.font.bold = false;
    s.font.size = 10;
  });
}

// Replaces one sheet: checks for data, removes the old sheet, finds the place, adds the new one
// and fills it month by month. The old sheet has to go before AddWorksheet takes the same name.
void BuildDayHourSheet(Application& app, const RunState& run, DayHourKind kind) {
  const DayHourMember mb = MemberOf(kind, run);
  Workbook& wb = TimeActiveWorkbook(app);

  if (kind == DayHourKind::Solar) {
    // Any old solar table goes, whether or not this run has solar radiation. A sheet whose name
    // differs only in letter case is removed too, so that the new one can take the name.
    DeleteWorksheetsNamedExactly(app, wb, mb.sheet);
    DeleteWorksheetNamed(app, wb, mb.sheet);
    if (!run.QuantityPresent[kSolarRadiation]) return;
  } else {
    // Wind speed is the condition for direction and production as well. The return comes before
    // the deletion, so without wind speed an existing sheet of that name stays, unlike the solar
    // table.
    if (!run.QuantityPresent[kWindSpeed]) return;
    DeleteWorksheetNamed(app, wb, mb.sheet);
  }

  // Placement: after the chart sheet of the quantity, the solar table before PowerCurve. When
  // that sheet is missing the table goes to the end of the workbook.
  SheetPosition pos;
  if (kind == DayHourKind::Solar) {
    if (Sheet* pc = wb.FindSheet("PowerCurve")) pos = SheetPosition::Before(*pc);
  } else {
    const char* anchor = kind == DayHourKind::WindSpeed       ? "UhourG"
                         : kind == DayHourKind::WindDirection ? "DIRhourG"
                                                              : "WTprodG";
    if (Sheet* a = wb.FindSheet(anchor)) pos = SheetPosition::After(*a);
  }
  if (!pos.before && !pos.after && wb.SheetCount() > 0)
    pos = SheetPosition::After(wb.SheetAt(wb.SheetCount()));
  Worksheet& ws = wb.AddWorksheet(mb.sheet, pos);
  ws.standard_height = kHourlyTableRowHeight;
  ws.standard_width = 2.6;
  ws.Activate();
  ws.gridlines = false;

  const Worksheet& tempData = TempDataSheet(wb);
  {
    Range title = ws.Cells(1, mb.titleColumn);
    title.SetValue(run.GreekResults ? mb.titleGr : mb.titleEn);
    title.Format([&](CellStyle& s) {
      s.font.bold = true;
      s.font.colour = IndexColour(mb.titleColour);
      s.font.size = 12;
    });
    ws.SetRowHeight(1, kHourlyHeadingRowHeight);
  }

  // presence admits the month, complete gives the percentage and values fills the cells. On the
  // production sheet the first is wind speed and the other two are production.
  const SlotInstrument presence = PresenceOf(kind, run);
  const SlotInstrument complete = CompletenessOf(kind, run);
  const SlotInstrument values = DayHourValues(kind, run);
  const int stat = (kind == DayHourKind::Production || kind == DayHourKind::Solar) ? 5 : 1;
  // Same factor as in SummaryLine, so that the solar cells and the month's total share one unit. A
  // 600-second step gives 1/6.
  const double scale = kind == DayHourKind::Solar ? double(run.TimeStepSeconds) / 3600.0 : 1.0;
  const bool dayValues = mb.lastHeaderEn != nullptr;

  int r = 2;
  std::vector<std::vector<CellValue>> buffer;
  for (const CalendarMonth& cm : MonthsOfPeriod(run.FirstDataTime, run.LastDataTime)) {
    const int m = cm.month;
    const int y = cm.year;
    // Leaves r where it is, so a month without records makes no gap between the blocks.
    if (run.MonthlyCount(presence.slot, presence.instrument, m, y) == 0) continue;

    const std::string label = LongMonthName(tempData, m) + " " + std::to_string(y);
    // Starts from empty cells, so no value of the previous month survives in an hour without data.
    // Row index 0 is the heading, 1 the header and 1 + d day d; column index 0 is the label, h + 1
    // hour h and 25 the day value.
    buffer.assign(33, std::vector<CellValue>(std::size_t(mb.columns)));
    buffer[0][0] = label;
    buffer[1][0] = run.GreekResults ? "Ώρα" : "Hour";
    if (dayValues) buffer[1][25] = run.GreekResults ? mb.lastHeaderGr : mb.lastHeaderEn;
    // The numbers run to 31 in short months too, which keeps the block at 33 rows and the step of
    // r constant.
    for (int d = 1; d <= 31; ++d) buffer[std::size_t(1 + d)][0] = d;
    for (int h = 0; h <= 23; ++h) buffer[1][std::size_t(h + 1)] = h;

    app.SetStatusBar(std::string(mb.status) + label);
    // The year comes before the month here, the reverse of MonthlyCount; both are ints, so a swap
    // would still compile.
    const double completeness = MonthCompletenessPercent(
        run.MonthlyCount(complete.slot, complete.instrument, m, y), y, m, run.TimeStepSeconds);
    buffer[0][5] = SummaryLine(app, run, kind, m, y, completeness);

    for (int d = 1; d <= 31; ++d) {
      std::vector<CellValue>& row = buffer[std::size_t(1 + d)];
      for (int h = 0; h <= 23; ++h) {
        // An hour without records stays an empty cell, so it cannot be mistaken for a measured
        // zero.
        if (run.HourlyCount(values.slot, values.instrument, h, d, m, y) > 0) {
          const float v = run.HourlyStats(values.slot, values.instrument, stat, h, d, m, y);
          row[std::size_t(h + 1)] = kind == DayHourKind::Solar ? double(v) * scale : double(v);
        }
      }
      // Read from the daily statistics, not worked out from the 24 cells of the row.
      if (dayValues && run.DailyCount(values.slot, values.instrument, d, m, y) > 0) {
        const float v = run.DailyStats(values.slot, values.instrument, stat, d, m, y);
        row[25] = kind == DayHourKind::Solar ? double(v) * scale : double(v);
      }
    }

    FormatBlock(ws, mb, r);
    ws.SetValues(r, 1, buffer);
    // The month's table; the first prints with the sheet's title above it.
    AddPrintedTable(ws, RangeRef::Block(r == 2 ? 1 : r, 1, r + 32, mb.columns));
    // The first block takes rows 2 to 34, the second 35 to 67. This step, the buffer and
    // FormatBlock share the height of 33 and have to change together.
    r += 33;
  }
}

}  // namespace

void BuildWindSpeedDayHourSheet(Application& app, const RunState& run) {
  BuildDayHourSheet(app, run, DayHourKind::WindSpeed);
}
void BuildWindDirectionDayHourSheet(Application& app, const RunState& run) {
  BuildDayHourSheet(app, run, DayHourKind::WindDirection);
}
void BuildTurbineProductionDayHourSheet(Application& app, const RunState& run) {
  BuildDayHourSheet(app, run, DayHourKind::Production);
}
// Still has an effect in a run without solar radiation: it then removes the old table and adds
// none.
void BuildSolarRadiationDayHourSheet(Application& app, const RunState& run) {
  BuildDayHourSheet(app, run, DayHourKind::Solar);
}

}  // namespace velantis
