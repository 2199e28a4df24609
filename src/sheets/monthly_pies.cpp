// The twelve monthly direction pies of 12pie: the month blocks of the direction table on
// TempData P:R, the best and second-best sectors by energy and by time per month, and the
// equal-slice pies with those sectors coloured and pulled out.

#include <string>

#include "host/model/application.h"
#include "host/model/host_error.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "host/text/text_tools.h"
#include "results/run_state.h"
#include "results/library_text_fields.h"
#include "sheets/sector_ranking.h"
#include "sheets/time_library_files.h"
#include "sheets/time_pattern_sheets.h"
#include "results/time_sheet_common.h"
#include "velantis2_exchange_files.h"
#include "workbook/command_chart_marks.h"

namespace velantis {
namespace {

// The sector number, counted from 1, is used directly as the key of the point. Callers keep sector
// 0, which means no sector was found, away from here.
void MarkSlice(Series& s, int sector, int colourIndex) {
  PointFormat& p = s.points[sector];
  p.fill = Colour::FromIndex(colourIndex);
  p.explosion = kPulledSliceExplosion;
}

}  // namespace

// Handles one month at a time: reads its sector lines, copies them to TempData while ranking them,
// writes the result row on 12pie and then marks the ranked slices in the pie of that month. The
// file must hold the months in order, with SectorCount lines for each.
void BuildMonthlyPieCharts(Application& app, const RunInputs& run) {
  Workbook& wb = TimeActiveWorkbook(app);
  Worksheet& tempData = TempDataSheet(wb);
  Worksheet& pies = wb.GetWorksheet("12pie");
  const int n = run.SectorCount;
  const bool gr = run.GreekResults;

  TimeResultFile file(TimeWorkingFile(run, exchange_file::kMonthlySectors));
  for (int m = 1; m <= 12; ++m) {
    // Both rankings start afresh for each month, so no sector of the month before can win.
    SectorRanking time;
    SectorRanking energy;
    // A month takes n + 1 rows, its name and then its sectors, and one block of the same length is
    // left free above the first month. With 12 sectors January has its name in row 14 and its
    // sectors in 15 to 26; February starts in row 27.
    const int t = m * (n + 1);
    std::string monthName;
    for (int s = 1; s <= n; ++s) {
      const std::string line = file.NextLine();
      const std::string name(FixedField(line, 5, 7));
      const double timeShare = FixedNumber(line, 8, 21);
      const double energyShare = FixedNumber(line, 23, 36);
      const int row = t + 1 + s;
      if (s == 1) {
        // The month number on the first sector line picks the name from column Z, where month 1
        // stands in row 2. A number that leads outside the sheet gives an empty name instead of a
        // bad cell access.
        const int k = RoundHalfEvenToInt(FixedNumber(line, 1, 3));
        monthName = k >= 0 && k + 1 <= kMaxRows ? tempData.Value(k + 1, 26).AsText() : "";
        tempData.SetValue(t + 1, 16, monthName);
      }
      const std::string& label =
          gr ? run.SectorLabelsGr[std::size_t(s)] : run.SectorLabelsEn[std::size_t(s)];
      tempData.SetValue(row, 16, TrimBlanks(label));
      tempData.SetValue(row, 17, timeShare);
      tempData.SetValue(row, 18, energyShare);
      // The ranking keeps the sector name of the file, not the label written to TempData. With
      // shares 10, 30, 30 and 20, sector 2 is best and sector 4 second, because the tie in sector
      // 3 is passed over. If no share is above 0, the sectors stay 0 and the names empty.
      time.Offer(timeShare, s, name);
      energy.Offer(energyShare, s, name);
    }

    pies.SetValue(76, 2, gr ? "Ενέργεια" : "Energy");
    pies.SetValue(76, 6, gr ? "Χρόνος" : "Time");
    pies.SetValue(77, 1, gr ? "Μήνας" : "Month");
    pies.SetValue(77, 2, gr ? "Κύρια διεύθυνση" : "Best direction");
    pies.SetValue(77, 6, gr ? "Κύρια διεύθυνση" : "Best direction");
    pies.SetValue(77, 4, gr ? "2η κύρια διεύθυνση" : "2nd best direction");
    pies.SetValue(77, 8, gr ? "2η κύρια διεύθυνση" : "2nd best direction");
    // The months fill rows 78 to 89, energy in columns 2 to 5 and time in 6 to 9.
    const int r = 77 + m;
    pies.SetValue(r, 1, monthName);
    pies.SetValue(r, 2, energy.bestName);
    pies.SetValue(r, 3, energy.bestShare);
    pies.SetValue(r, 4, energy.secondName);
    pies.SetValue(r, 5, energy.secondShare);
    pies.SetValue(r, 6, time.bestName);
    pies.SetValue(r, 7, time.bestShare);
    pies.SetValue(r, 8, time.secondName);
    pies.SetValue(r, 9, time.secondShare);

    ChartObject* pie = pies.FindChart("Pie" + std::to_string(m));
    if (!pie)
      throw HostError("There is no chart named 'Pie" + std::to_string(m) + "' on sheet '12pie'.");
    Chart& chart = pie->chart;
    chart.title.visible = true;
    chart.title.text = monthName;
    chart.title.runs.clear();
    chart.title.link = MonthlyPieTitleCell(m, n);
    if (chart.SeriesCount() == 0) chart.AddSeries();
    Series& series = *chart.SeriesAt(1);
    series.fill = {true, Colour::FromIndex(37)};
    series.explosion = 0;
    // Marks of an earlier run must go first, or their slices would stay coloured and pulled out
    // beside the new ones.
    series.points.clear();
    // Turns the pie back by half a slice so that the first sector is centred at the top. 12
    // sectors give 360 - 15 = 345 degrees; 8 sectors give 337.5, which rounds to the even 338.
    chart.first_slice_angle = RoundHalfEvenToInt(360.0 - (360.0 / n) / 2.0);
    // All twelve pies read the same cells, D and E from row 2 to n + 1, so the months differ in
    // their titles and marked slices but not in slice sizes.
    series.categories.ref = SheetRangeRef{"TempData", RangeRef::Block(2, 4, n + 1, 4)};
    series.values.ref = SheetRangeRef{"TempData", RangeRef::Block(2, 5, n + 1, 5)};
    if (energy.bestSector != 0) MarkSlice(series, energy.bestSector, kEnergySliceColourIndex);
    if (energy.secondSector != 0) MarkSlice(series, energy.secondSector, kEnergySliceColourIndex);
    // Energy has precedence: a sector that ranks in both keeps the energy colour. With energy
    // sectors 3 and 4 and time sectors 3 and 5, only 5 gets the time colour.
    for (int sector : {time.bestSector, time.secondSector}) {
      if (sector != 0 && sector != energy.bestSector && sector != energy.secondSector) {
        MarkSlice(series, sector, kTimeSliceColourIndex);
      }
    }
  }
  file.CloseAndMaybeErase(run.EraseIntermediateFlag);
}

}  // namespace velantis
