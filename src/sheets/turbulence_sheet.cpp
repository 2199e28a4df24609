/*
 * Rebuilds the TI sheet, with its tables of turbulence intensity by speed bin and direction
 * sector, and the series of a 3D chart drawn from them. BuildTurbulenceSheet removes the former
 * sheet, reads the bin statistics into a grid and has WriteTurbulenceTable write tables 1 to 3
 * from it; table 4 uses the layout of table 1 with the grid of the hub file. A sector cell is
 * shown only when its count reaches MinimumCount. Sector averages are computed from the cells
 * already on the sheet, so values must be written before averages.
 */
#include "sheets/turbulence_sheet.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "host/model/address.h"
#include "host/model/application.h"
#include "host/model/palette.h"
#include "host/model/range.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "host/text/vb_text.h"
#include "results/run_state.h"
#include "sheets/bin_sector_table.h"
#include "sheets/bin_stats_file.h"
#include "results/sheet_builder_support.h"
#include "velantis2_number_format.h"
#include "velantis2_slots.h"
#include "velantis2_exchange_files.h"
#include "workbook/command_row_heights.h"

namespace velantis {
namespace {

// The smallest bin whose lower edge is 5 m/s or more (27 when none is).
int FirstShownBin(const RunInputs& state) {
  // Entry k of SpeedBinEdges serves as the lower edge of bin k. If entries 4, 5 and 6 are 3, 4 and
  // 5, with smaller ones before them, the result is 6. The limit on k is tested first, so the
  // index stays at 26 or below.
  int k = 1;
  while (k < 27 && state.SpeedBinEdges[std::size_t(k)] < 5) ++k;
  return k;
}

// Converts the required hours into a number of records: a 600 s step and 0.5 hours give 3. Without
// a positive time step a single record is enough.
double MinimumCount(const RunInputs& state) {
  if (state.TimeStepSeconds <= 0) return 1.0;
  return 3600.0 / double(state.TimeStepSeconds) * double(state.MinBinHours);
}

std::string PlainNumber(double v, int decimals) {
  std::string text = numbers::FormatFixed(v, decimals);
  // Zeros are stripped only from text with a decimal point, so 30.0 becomes 30 and 2.50 becomes
  // 2.5, while a plain 30 keeps its zero.
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  return text;
}

}  // namespace

std::string MinimumDataNote(const RunInputs& state) {
  const double hours = state.MinBinHours;
  const bool gr = state.GreekResults;
  std::string amount;
  // Exactly one hour is tested first to get the singular. Fractions of an hour are given in
  // minutes, so 0.5 reads as 30 minutes; zero and anything above one stay in hours.
  if (hours == 1.0) {
    amount = gr ? "1 ώρας" : "1 hour";
  } else if (hours > 0 && hours < 1.0) {
    const std::string minutes = PlainNumber(hours * 60.0, 1);
    // The singular is chosen from the rounded text, so the wording fits the number that is
    // displayed.
    amount = minutes + (gr ? (minutes == "1" ? " λεπτού" : " λεπτών") : (minutes == "1" ? " minute" : " minutes"));
  } else {
    amount = PlainNumber(hours, 2) + (gr ? " ωρών" : " hours");
  }
  if (gr) return "Για την αναγραφή, απαιτούνται δεδομένα τουλάχιστον " + amount + " ανά κελί";
  return "Each cell must contain at least " + amount + " of data to be displayed";
}

// Writes one table below title row T: header in T + 1, bins 1 to 26 in T + 2 to T + 27, averages
// in T + 28. Column 1 holds the labels, columns 2 to n + 1 the sectors and n + 2 all directions.
// Tables 1 and 4 also have a deviation row T + 29 and column n + 3. Keep the order of the steps:
// step 5 reads back what step 3 wrote, and step 9 lets later formats replace earlier ones.
void WriteTurbulenceTable(Worksheet& sheet, const RunInputs& state, int table,
                          const BinStatsGrid& grid) {
  const bool gr = state.GreekResults;
  const int n = state.SectorCount;
  const int T = TurbulenceTableTitleRow(table);
  const bool withSdv = table == 1 || table == 4;
  const int lastCol = withSdv ? n + 3 : n + 2;
  const int lastRow = withSdv ? T + 29 : T + 28;
  const int k0 = FirstShownBin(state);
  const double K = MinimumCount(state);
  // The count is compared as a double because K can be fractional: a 600 s step and 0.25 hours
  // give 1.5, so two records are needed.
  auto qualifies = [K](int count) { return double(count) >= K; };
  const long titleRgb = table == 4 ? Rgb(128, 128, 128) : Rgb(0, 128, 128);
  const long labelRgb = table == 4 ? Rgb(153, 102, 0) : Rgb(255, 0, 255);
  const Colour black = Colour::FromRgb(Rgb(0, 0, 0));
  const double h = table == 4 ? double(state.TowerHeight)
                              : double(state.Heights[std::size_t(state.ReferenceInstrument[kWindSpeed])]);

  // The value of a sector cell in this table.
  auto sectorValue = [&](const BinStatsCell& c) -> double {
    // A mean of 10 with a deviation of 2 gives 12.56 in table 2, 12 in table 3 and 10 in tables 1
    // and 4.
    switch (table) {
      case 2: return double(c.first) + 1.28 * double(c.second);
      case 3: return double(float(c.first + c.second));
      default: return double(c.first);
    }
  };

  std::string title;
  switch (table) {
    case 1:
      title = gr ? "Μέση Ένταση τύρβης (%) ανά διεύθυνση και ταχύτητα ανέμου"
                 : "Average Turbulence Intensity (%) vs wind speed & direction";
      break;
    case 2:
      title = gr ? "Αντιπροσωπευτική Ένταση τύρβης (%) ανά διεύθυνση και ταχύτητα ανέμου"
                 : "Representative Turbulence Intensity (%) vs wind speed & direction";
      break;
    case 3:
      title = gr ? "Χαρακτηριστική Ένταση τύρβης (%) ανά διεύθυνση και ταχύτητα ανέμου"
                 : "Characteristic Turbulence Intensity (%) vs wind speed & direction";
      break;
    default:
      title = gr ? "Μέση Ένταση τύρβης (%) στα" + StrSingle(float(h)) + "μ ανά διεύθυνση και ταχύτητα ανέμου"
                 : "Average Turbulence Intensity (%) at" + StrSingle(float(h)) + "m vs wind speed & direction";
  }
  const std::string averageLabel = gr ? "μέση τιμή" : "average";
  const std::string sdvLabel = gr ? "τυπική απόκλιση" : "sdv";
  const std::string weightedNote =
      gr ? "Σταθμισμένη μέση τιμή για U > 5m/s, αναλογικά με την αριθμό των δεδομένων ανά ταχύτητα και διεύθυνση"
         : "Weighted mean value, for U > 5m/s, according to the number of data of each wind speed bin & dir. sector";

  // 1. Title.
  WriteTableTitle(sheet, T, title, titleRgb);

  // 2., 3. Header and the sector cells that have enough data.
  sheet.SetValue(T + 1, 1, "m/s");
  for (int s = 1; s <= n; ++s)
    for (int b = 1; b <= 26; ++b) {
      const BinStatsCell& c = grid.Cell(s, b);
      // A skipped cell stays blank because BuildTurbulenceSheet has just reset the sheet. The
      // averages of step 5 then leave it out instead of counting it as 0.
      if (!qualifies(c.count)) continue;
      const double v = sectorValue(c);
      if (table == 2) sheet.SetValue(T + 1 + b, s + 1, v);
      else sheet.SetValue(T + 1 + b, s + 1, float(v));
    }

  // 4. Bin labels and the all-direction columns.
  for (int b = 1; b <= 26; ++b) {
    sheet.SetValue(T + 1 + b, 1, SpeedBinLabel(state, b));
    const BinStatsCell& c = grid.Bin(b);
    CellValue all("");
    // Tables 2 and 3 fill this column as soon as the bin has one record; tables 1 and 4 apply the
    // same minimum as the sector cells.
    switch (table) {
      case 2:
        if (c.count > 0) all = double(c.first) + 1.28 * double(c.second);
        break;
      case 3:
        if (c.count > 0) all = float(c.first + c.second);
        break;
      default:
        if (qualifies(c.count)) all = c.first;
    }
    sheet.SetValue(T + 1 + b, n + 2, all);
    if (withSdv) sheet.SetValue(T + 1 + b, n + 3, qualifies(c.count) ? CellValue(c.second) : CellValue(""));
  }

  // 5. Sector names, the average formulas (with their values) and the sdv row.
  for (int s = 1; s <= n; ++s) {
    sheet.SetValue(T + 1, s + 1, SectorName(state, s));
    double sum = 0;
    int shown = 0;
    // Covers the same rows as the formula below, so the stored value matches what AVERAGE returns.
    // The mean is not weighted by counts: cells of 10 and 12 with a blank between them give 11.
    for (int b = k0; b <= 26; ++b) {
      const CellValue v = sheet.Value(T + 1 + b, s + 1);
      if (v.IsNumber()) {
        sum += v.Number();
        ++shown;
      }
    }
    // With k0 = 27 the range would begin at the formula's own row. The loop above finds no number
    // in that case, so the empty text is written.
    if (shown > 0 && k0 <= 26) {
      const std::string formula = "=AVERAGE(" + CellAddress(T + 1 + k0, s + 1) + ":" +
                                  CellAddress(T + 27, s + 1) + ")";
      sheet.SetFormula(T + 28, s + 1, formula, sum / shown);
    } else {
      // The formula would show an error value: the cell gets the empty text.
      sheet.SetValue(T + 28, s + 1, "");
    }
    if (withSdv) {
      // The deviation is the grid's own entry for the whole sector, tested by the sector's count;
      // it is not derived from the cells above it.
      const BinStatsCell& sc = grid.Sector(s);
      sheet.SetValue(T + 29, s + 1, qualifies(sc.count) ? CellValue(sc.second) : CellValue(""));
    }
  }

  // 6. Labels in place of "Total".
  sheet.SetValue(T + 1, n + 2, averageLabel);
  sheet.SetValue(T + 28, 1, averageLabel);
  if (withSdv) {
    sheet.SetValue(T + 1, n + 3, sdvLabel);
    sheet.SetValue(T + 29, 1, sdvLabel);
  }

  // 7. Weighted values over bins 6 to 26 of the cells shown, sums in single precision.
  float countSum = 0, valueSum = 0, sdvSum = 0;
  for (int s = 1; s <= n; ++s)
    for (int b = 6; b <= 26; ++b) {
      const BinStatsCell& c = grid.Cell(s, b);
      if (!qualifies(c.count)) continue;
      const float count = float(c.count);
      countSum += count;
      // Each cell weighs as much as its record count: 10 from 30 records and 14 from 10 records
      // give 440 / 40 = 11. In tables 2 and 3 the combined value is weighted, not the bare mean.
      valueSum += float(count * sectorValue(c));
      sdvSum += count * c.second;
    }
  // Without a qualifying cell both results are 0, which avoids a division by zero.
  const float weighted = countSum > 0 ? valueSum / countSum : 0.0f;
  const float weightedSdv = countSum > 0 ? sdvSum / countSum : 0.0f;
  sheet.SetValue(T + 28, n + 2, weighted);
  sheet.SetNote(T + 28, n + 2, weightedNote);
  if (withSdv) {
    sheet.SetValue(T + 29, n + 3, weightedSdv);
    sheet.SetNote(T + 29, n + 3, weightedNote);
  }

  // 8. Number format.
  sheet.GetRange(T + 2, 2, withSdv ? T + 29 : T + 28, withSdv ? n + 3 : n + 2).SetNumberFormat("0.0");

  // 9. Formats of the block, later steps over earlier ones.
  Range block = sheet.GetRange(T + 1, 1, lastRow, lastCol);
  block.SetFontSize(7);
  block.SetRowHeight(kNumberTableRowHeight);
  Range first = sheet.GetRange(T + 1, 1, lastRow, 1);
  first.SetHorizontalAlignment(HAlign::Right);
  first.SetBold(true);
  first.SetFontColour(Colour::FromRgb(labelRgb));
  Range header = sheet.GetRange(T + 1, 1, T + 1, lastCol);
  header.SetHorizontalAlignment(HAlign::Center);
  header.SetBold(true);
  header.SetFontColour(Colour::FromRgb(Rgb(255, 255, 255)));
  header.SetFill(Colour::FromRgb(titleRgb));
  block.BorderAround(LineStyle::Double, BorderWeight::Thick);
  block.SetBorder(Edge::InsideHorizontal, LineStyle::None);
  block.SetBorder(Edge::InsideVertical, LineStyle::None);
  // The bin labels keep their thin line on the right.
  first.SetBorder(Edge::Right, LineStyle::Continuous, BorderWeight::Thin);
  // Shades two rows out of every four: u = 5 covers bins 4 and 5, and u = 25 covers bins 24 and
  // 25. The grey fills set further down replace the shading where they overlap it.
  for (int u = 5; u <= 25; u += 4)
    sheet.GetRange(T + u, 1, T + u + 1, lastCol).SetFill(Colour::FromIndex(40));
  Range allColumn = sheet.GetRange(T + 1, n + 2, lastRow, n + 2);
  allColumn.SetFill(Colour::FromIndex(15));
  // In tables 2 and 3 the averages are plain, and only the cell where their row and column meet is
  // made bold again below. In tables 1 and 4 they are bold, which sets them apart from the plain
  // deviations.
  allColumn.SetBold(withSdv);
  if (withSdv) {
    Range sdvColumn = sheet.GetRange(T + 1, n + 3, lastRow, n + 3);
    sdvColumn.SetFill(Colour::FromIndex(15));
    sdvColumn.SetBold(false);
  }
  Range averageRow = sheet.GetRange(T + 28, 1, T + 28, lastCol);
  averageRow.SetFill(Colour::FromIndex(15));
  averageRow.SetFontColour(black);
  averageRow.SetBold(withSdv);
  if (withSdv) {
    Range sdvRow = sheet.GetRange(T + 29, 1, T + 29, lastCol);
    sdvRow.SetFill(Colour::FromIndex(15));
    sdvRow.SetBold(false);
    sdvRow.SetFontColour(black);
  }
  sheet.Cells(T + 28, n + 2).SetBold(true);
  // This cell still has the header's white font but now a grey fill, so it needs black text.
  sheet.Cells(T + 1, n + 2).SetFontColour(black);
  if (withSdv) {
    sheet.Cells(T + 29, n + 3).SetBold(true);
    sheet.Cells(T + 1, n + 3).SetFontColour(black);
  }

  // 10. The bins below 5 m/s are hidden.
  if (k0 >= 2) sheet.GetRange(T + 2, 1, T + k0, 1).SetRowsHidden(true);

  // 11. Notes.
  auto note = [&](int row, int col, const std::string& text, bool right) {
    sheet.SetValue(row, col, text);
    Range cell = sheet.Cells(row, col);
    cell.SetFontColour(Colour::FromRgb(Rgb(192, 192, 192)));
    cell.SetBold(false);
    cell.SetFontSize(7);
    if (right) cell.SetHorizontalAlignment(HAlign::Right);
  };
  const std::string heightNote = SpeedHeightNote(gr, h);
  // The notes start right under the last table row: T + 30 with a deviation row, T + 29 without.
  // In tables 2 and 3, row T + 30 is therefore free for the definition of the value.
  if (withSdv) {
    note(T + 30, n + 3, MinimumDataNote(state), true);
    note(T + 30, 1, heightNote, false);
  } else {
    note(T + 29, n + 2, MinimumDataNote(state), true);
    note(T + 29, 1, heightNote, false);
    note(T + 30, 1,
         table == 2 ? "IEC61400-1 edition 3: Representative TI = AverageΤΙ + 1.28*σΤΙ (value not exceeded by 90% of the data)"
                    : "IEC61400-1 edition 2: Characteristic TI = AverageΤΙ + 1.00*σΤΙ (value not exceeded by 84% of the data)",
         false);
  }
}

// The workbook must already hold the sheets Tables and 3D, the latter with its Chart 1. The old TI
// sheet is removed before the check for wind-speed deviations, so a run without them does not keep
// the sheet of an earlier run.
void BuildTurbulenceSheet(Application& app, const RunInputs& state) {
  Workbook* wbp = app.ActiveWorkbook();
  if (!wbp) throw std::runtime_error("No workbook is open.");
  Workbook& wb = *wbp;

  // 1. The old sheet, named exactly "TI", goes.
  for (Worksheet* ws : wb.Worksheets()) {
    if (ws->name() != "TI") continue;
    ws->Activate();
    // Alerts are off only around the deletion, so that no confirmation interrupts the run.
    app.display_alerts = false;
    wb.DeleteSheet(*ws);
    app.display_alerts = true;
    break;
  }
  // 2. Only with wind-speed SDV.
  if (!state.QuantityPresent[kWindSpeedSdv]) return;

  // 3. A new sheet after Tables.
  Worksheet& tables = wb.GetWorksheet("Tables");
  Worksheet& ti = wb.AddWorksheet("TI", SheetPosition::After(tables));
  ti.Activate();
  ti.gridlines = false;
  app.SetStatusBar("Preparing the TI Sheet...");

  // 4. Statistics at the reference height.
  const std::filesystem::path file = WorkingFile(state, exchange_file::kTiBinStats);
  BinStatsGrid grid = ReadBinStatsFile(file, state.SectorCount);
  EraseAfterReading(state, file);

  // 5. Sheet-wide defaults.
  const int n = state.SectorCount;
  // Column width depends on the number of sectors: 36 sectors get 4, 12 get 5 and 8 get 6, while a
  // number such as 10 keeps the sheet's standard width.
  double width = ti.standard_width;
  if (n >= 16 && n <= 64) width = 4;
  else if (n == 12) width = 5;
  else if (n >= 4 && n <= 8) width = 6;
  ResetCellsAndSizes(ti, kResultSheetRowHeight, width);

  // 6., 7. The tables.
  for (int table = 1; table <= 3; ++table) WriteTurbulenceTable(ti, state, table, grid);
  const bool hub = state.Settings[vesk_slot::kHubTurbulenceWritten] == 1.0f;
  if (hub) {
    const std::filesystem::path hubFile = WorkingFile(state, exchange_file::kHubTiBinStats);
    // The grid is overwritten here, so tables 1 to 3 must be finished by now.
    grid = ReadBinStatsFile(hubFile, n);
    EraseAfterReading(state, hubFile);
    WriteTurbulenceTable(ti, state, 4, grid);
  }

  // 8. "Chart 1" of 3D: one series per sector over the bins from 5 m/s up.
  app.SetStatusBar("Preparing Tables & 3D Sheet...");
  ChartObject* object = wb.GetWorksheet("3D").FindChart("Chart 1");
  if (!object) throw std::runtime_error("The sheet 3D has no chart named \"Chart 1\".");
  Chart& chart = object->chart;
  // All series are dropped and created anew with the same two colours, so nothing of their former
  // formatting carries over.
  for (int i = chart.SeriesCount(); i >= 1; --i) chart.DeleteSeries(i);
  // The chart shows the hub table when there is one and table 1 otherwise; T also decides which
  // cell is selected at the end.
  const int T = hub ? TurbulenceTableTitleRow(4) : TurbulenceTableTitleRow(1);
  const int k0 = FirstShownBin(state);
  for (int s = 1; s <= n; ++s) {
    Series& series = chart.AddSeries();
    series.fill.colour = Colour::FromRgb(Rgb(255, 128, 128));
    series.line.colour = Colour::FromRgb(Rgb(51, 51, 51));
    series.name = ti.Value(T + 1, s + 1).AsText();
    // For k0 = 6 the rows run from T + 7 to T + 27, which is 21 bins. The rows hidden by step 10
    // are left out of the chart.
    series.categories = SheetRangeSource(ti.name(), T + 1 + k0, 1, T + 27, 1);
    series.values = SheetRangeSource(ti.name(), T + 1 + k0, s + 1, T + 27, s + 1);
  }
  chart.title.Set(state.GreekResults ? "Ένταση τύρβης (%) ανά διεύθυνση και ταχύτητα ανέμου"
                                     : "Turbulence Intensity (%) vs Wind Speed & Wind Direction");

  // 9. The weighted value of the last average table is the active cell.
  ti.Activate();
  ti.Cells(T + 28, n + 2).Select();
}

}  // namespace velantis
