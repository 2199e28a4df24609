/*
 * Turns the sector file into per-sector chart tables on TempData and marks the leading sectors by
 * energy and by time on Results. WriteDirectionDistribution reads one fixed-width line per sector,
 * writes the tables, offers the shares to two rankings and returns the winners. WriteBestSectors
 * takes that result and rebuilds the pie, whose slices point at the names and widths the first
 * function put in TempData columns D and E, so it has to run second. Both work on the active
 * workbook and throw when none is open or a chart they need is missing.
 */
#include "sheets/direction_bar_charts.h"

#include <fstream>
#include <stdexcept>
#include <string>

#include "host/locale/locale.h"
#include "host/model/application.h"
#include "host/model/palette.h"
#include "host/model/range.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "host/text/vb_text.h"
#include "results/output_cursor.h"
#include "results/run_inputs.h"
#include "sheets/bin_sector_table.h"
#include "results/library_text_fields.h"
#include "sheets/sector_ranking.h"
#include "results/sheet_builder_support.h"
#include "velantis2_exchange_files.h"
#include "workbook/command_chart_marks.h"

namespace velantis {
namespace {

ChartObject& ChartNamed(Worksheet& sheet, const std::string& name) {
  ChartObject* object = sheet.FindChart(name);
  if (!object)
    throw std::runtime_error("The sheet " + sheet.name() + " has no chart named \"" + name + "\".");
  return *object;
}

}  // namespace

// Cuts the line by character position, counted from 1; positions 5 to 20 are not read. The speed
// classes are 10 wide from position 41, so j = 2 reads 61 to 70.
DirectionBarLine ParseDirectionBarLine(std::string_view line) {
  DirectionBarLine d;
  d.sector = RoundHalfEvenToInt(FixedNumber(line, 1, 4));
  d.energyShare = FixedNumber(line, 21, 30);
  d.timeShare = FixedNumber(line, 31, 40);
  for (int j = 0; j < 4; ++j) d.speedClass[j] = FixedNumber(line, 41 + 10 * j, 50 + 10 * j);
  return d;
}

// Line i of the file decides the row and the name, while the sector number inside the line goes to
// the rankings and later picks the pie slice. The two agree only if line i carries sector i, so
// the file has to be in sector order.
BestSectors WriteDirectionDistribution(Application& app, const RunInputs& state) {
  Workbook* wbp = app.ActiveWorkbook();
  if (!wbp) throw std::runtime_error("No workbook is open.");
  Workbook& wb = *wbp;
  const bool gr = state.GreekResults;
  const int n = state.SectorCount;

  // 1., 2. Status and the BarCharts titles.
  app.SetStatusBar("Preparing BAR charts...");
  Worksheet& bars = wb.GetWorksheet("BarCharts");
  ChartNamed(bars, "chart 1").chart.title.Set(gr ? "Κατανομή Ενέργειας ανά διεύθυνση" : "Energy Distribution vs Wind Direction");
  ChartNamed(bars, "chart 2").chart.title.Set(gr ? "Κατανομή Ενέργειας ανά ταχύτητα" : "Energy Distribution vs Wind Speed");
  ChartNamed(bars, "chart 3").chart.title.Set(gr ? "Κατανομή Χρόνου ανά διεύθυνση" : "Time Distribution vs Wind Direction");
  ChartNamed(bars, "chart 4").chart.title.Set(gr ? "Κατανομή Χρόνου ανά ταχύτητα" : "Time Distribution vs Wind Speed");

  // 3. Headers of the direction table and of the equal-slice dial.
  Worksheet& temp = wb.GetWorksheet("TempData");
  temp.SetValue(1, 16, gr ? "Διεύθυνση ανέμου" : "Wind direction");
  temp.SetValue(1, 17, gr ? "Χρονική κατανομή δεδομένων" : "Time distribution");
  temp.SetValue(1, 18, gr ? "Ενεργειακή κατανομή δεδομένων" : "Energy Distribution");
  temp.SetValue(1, 4, gr ? "Διεύθυνση" : "Wind Dir.");
  temp.SetValue(1, 5, gr ? "εύρος" : "width");

  // 4. The rankings of the sectors.
  SectorRanking byTime;
  SectorRanking byEnergy;

  // 5. Headers of the speed-class table; the calm speed in the user's number form.
  temp.SetValue(1, 40, gr ? "Διεύθυνση" : "Wind Direction");
  temp.SetValue(1, 41, gr ? "Κατανομή δεδομένων" : "Data distribution");
  temp.SetValue(1, 42, gr ? "Πιθανότητα στο χρόνο" : "Probability");
  Locale userLocale;
  userLocale.decimal_separator = app.international.decimal_separator;
  userLocale.thousands_separator = app.international.thousands_separator;
  temp.SetValue(2, 41, SingleText(state.CalmSpeed, userLocale) + "-5m/s");
  temp.SetValue(2, 42, "5-10m/s");
  temp.SetValue(2, 43, "10-15m/s");
  temp.SetValue(2, 44, ">15m/s");

  // 6. The sector lines.
  const std::filesystem::path file = WorkingFile(state, exchange_file::kSectorBars);
  // Binary mode leaves line ends untouched on every platform; a carriage return is stripped by
  // hand below.
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("Cannot open the file " + file.string() + ".");
  // With 16 sectors the formula gives 13 * 17 + 2 = 223, the usual row; with 36 it gives 483.
  const int classRow = SpeedClassBlockFirstRow(n);
  for (int i = 1; i <= n; ++i) {
    std::string line;
    // A short file stops the run here, after the rows of the earlier sectors have been written.
    // Lines beyond the n-th are not read.
    if (!std::getline(in, line))
      throw std::runtime_error("The file " + file.string() + " has " + std::to_string(i - 1) +
                               " lines; " + std::to_string(n) + " sectors were expected.");
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const DirectionBarLine d = ParseDirectionBarLine(line);
    const std::string& label = SectorName(state, i);
    const std::string trimmed = TrimmedSectorName(state, i);
    // Four consecutive rows per sector: with classRow 223, sector 3 and class 2 land in row 223 +
    // 8 + 1 = 232. These are the class values as read, not weighted by the sector's time share.
    for (int j = 1; j <= 4; ++j) {
      const int row = classRow + 4 * (i - 1) + j - 1;
      temp.SetValue(row, 16, label);
      temp.SetValue(row, 17, d.speedClass[j - 1]);
    }
    // This table has two header rows, so sector i sits in row i + 2, one lower than in the tables
    // of columns D and P.
    temp.SetValue(i + 2, 40, trimmed);
    // Weights the class value by the sector's time share: a share of 10 and a class value of 0.3
    // give 3.
    for (int j = 1; j <= 4; ++j) temp.SetValue(i + 2, 40 + j, d.timeShare * d.speedClass[j - 1]);
    temp.SetValue(i + 1, 4, trimmed);
    // Equal widths make equal slices; 12 sectors give 30 degrees each.
    temp.SetValue(i + 1, 5, 360.0 / double(n));
    temp.SetValue(i + 1, 16, label);
    temp.SetValue(i + 1, 17, d.timeShare);
    temp.SetValue(i + 1, 18, d.energyShare);
    byTime.Offer(d.timeShare, d.sector, label);
    byEnergy.Offer(d.energyShare, d.sector, label);
  }
  const auto ranked = [](float share, int sector, const std::string& name) { return RankedSector{sector, name, share}; };
  BestSectors best;
  best.bestTime = ranked(byTime.bestShare, byTime.bestSector, byTime.bestName);
  best.secondTime = ranked(byTime.secondShare, byTime.secondSector, byTime.secondName);
  best.bestEnergy = ranked(byEnergy.bestShare, byEnergy.bestSector, byEnergy.bestName);
  best.secondEnergy = ranked(byEnergy.secondShare, byEnergy.secondSector, byEnergy.secondName);
  // Closed before the possible deletion below, since Windows can refuse to delete a file that is
  // still open.
  in.close();
  // 7. With two or more anemometers the Shear sheet reads the file again and deletes it.
  if (state.InstrumentCount[kWindSpeed] == 1) EraseAfterReading(state, file);
  return best;
}

void WriteBestSectors(Application& app, const RunInputs& state, const BestSectors& best, OutputCursor& cursor) {
  Workbook* wbp = app.ActiveWorkbook();
  if (!wbp) throw std::runtime_error("No workbook is open.");
  Workbook& wb = *wbp;
  const bool gr = state.GreekResults;
  const int n = state.SectorCount;
  Worksheet& temp = wb.GetWorksheet("TempData");

  // 8. The best sectors on Results.
  Worksheet& results = wb.GetWorksheet("Results");
  cursor.ResultsColumn = 2;
  cursor.ResultsRow = 30;
  results.SetValue(30, 2, gr ? "Ενέργεια: κύρια διεύθυνση" : "Best Sector in Energy contain");
  results.SetValue(31, 2, gr ? std::string(16, ' ') + "2η κύρια διεύθυνση" : "2nd best Sector in Energy contain");
  results.SetValue(32, 2, gr ? "Χρόνος: κύρια διεύθυνση" : "Best Sector in Time distribution");
  results.SetValue(33, 2, gr ? std::string(15, ' ') + "2η κύρια διεύθυνση" : "2nd best Sector in Time distribution");
  results.SetValue(30, 3, best.bestEnergy.name);
  results.SetValue(30, 4, best.bestEnergy.share);
  results.SetValue(32, 3, best.bestTime.name);
  results.SetValue(32, 4, best.bestTime.share);
  // Without a second sector the label in column B stays, but name and share are not written. The
  // best sectors above are written without such a test.
  if (best.secondEnergy.sector > 0) {
    results.SetValue(31, 3, best.secondEnergy.name);
    results.SetValue(31, 4, best.secondEnergy.share);
  }
  if (best.secondTime.sector > 0) {
    results.SetValue(33, 3, best.secondTime.name);
    results.SetValue(33, 4, best.secondTime.share);
  }

  // 9. The pie: one equal slice per sector, sector 1 centred on the top.
  Chart& pie = ChartNamed(results, "Chart 3").chart;
  // Turns the dial back by half a slice; adding 0.5 before the cut to int rounds to the nearest
  // degree. With 16 sectors, 360 - 11.25 + 0.5 = 349.25 becomes 349.
  pie.first_slice_angle = int(360.0 - (360.0 / n) / 2.0 + 0.5);
  Series* slices = pie.SeriesAt(1);
  if (!slices) throw std::runtime_error("The chart \"Chart 3\" of Results has no series.");
  slices->explosion = 0;
  slices->fill.colour = Colour::FromIndex(37);
  // A colour set on the series applies to every slice: each slice carries it explicitly, so
  // that the saved file shows the dial in one colour with the best sectors marked.
  slices->points.clear();
  // Points are numbered from 1, like the sectors, so mark can use the sector number as the key.
  for (int p = 1; p <= n; ++p) slices->points[p] = PointFormat{Colour::FromIndex(37), 0};
  slices->categories = SheetRangeSource(temp.name(), 2, 4, n + 1, 4);
  slices->values = SheetRangeSource(temp.name(), 2, 5, n + 1, 5);

  // 10. to 12. The best sectors pulled out (the plot-area geometry of the oldest host version
  // is not modelled: this host is never that version).
  auto mark = [&](int sector, int colourIndex) {
    // A number outside the range would format a slice the pie does not have, so it stops with an
    // error instead.
    if (sector < 1 || sector > n)
      throw std::runtime_error("vesk.bar names sector " + std::to_string(sector) +
                               ", outside 1 to " + std::to_string(n) + ".");
    PointFormat& point = slices->points[sector];
    point.fill = Colour::FromIndex(colourIndex);
    point.explosion = kPulledSliceExplosion;
  };
  if (best.bestEnergy.sector != 0) mark(best.bestEnergy.sector, kEnergySliceColourIndex);
  if (best.secondEnergy.sector != 0) mark(best.secondEnergy.sector, kEnergySliceColourIndex);
  // Energy takes precedence: a sector that leads in both keeps the energy colour. With energy
  // sectors 3 and 4 and time sectors 3 and 7, slices 3 and 4 get the energy colour and 7 the time
  // colour.
  auto isEnergySector = [&](int s) { return s == best.bestEnergy.sector || s == best.secondEnergy.sector; };
  if (best.bestTime.sector != 0 && !isEnergySector(best.bestTime.sector)) mark(best.bestTime.sector, kTimeSliceColourIndex);
  if (best.secondTime.sector != 0 && !isEnergySector(best.secondTime.sector)) mark(best.secondTime.sector, kTimeSliceColourIndex);
}

}  // namespace velantis
