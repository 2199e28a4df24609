/*
 * Fills the TempData blocks behind the 64-sector wind roses and sets the titles on the sheet that
 * shows them. The sector names are built first, because each block repeats them below its header.
 * The shares, speeds and gusts are then gathered in memory, block by block, and written to the
 * sheet in three range writes. A flag of the run state decides whether the twelve-month average or
 * the average of all data comes first in the shares.
 */
#include "sheets/polar_chart_tables.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "host/model/application.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "host/text/text_tools.h"
#include "results/input/input_sectors.h"
#include "results/run_state.h"

namespace velantis {
namespace {

constexpr int kRoseSectors = 64;
// One header row and 64 sector rows.
constexpr int kBlockRows = 65;

using Block = std::vector<std::vector<CellValue>>;

Block EmptyBlock(int rows, int cols) {
  return Block(std::size_t(rows), std::vector<CellValue>(std::size_t(cols)));
}

}  // namespace

void BuildPolarChartTables(Application& app, const RunState& state) {
  Workbook* wbp = app.ActiveWorkbook();
  if (!wbp) throw std::runtime_error("No workbook is open.");
  Workbook& wb = *wbp;
  const bool gr = state.GreekResults;

  // 1. Titles of the wind-rose sheet.
  Worksheet& roses = wb.GetWorksheet("Velantis");
  roses.SetValue(1, 4, gr ? "Ροδόγραμμα ανέμου ως προς τον Χρόνο" : "Wind Rose based on Time");
  roses.SetValue(26, 4, gr ? "Ροδόγραμμα ανέμου ως προς την Ενέργεια" : "Wind Rose based on Energy");
  roses.SetValue(57, 2, gr ? "Ροδογράμματα ανέμου ανά μήνα" : "Monthly Wind Roses");

  // 2. The names of the 64 sectors.
  std::vector<std::string> labels(kRoseSectors + 1);
  {
    // The names come from a sector table of its own, set to 64 sectors, so they do not depend on
    // the sector count of the run. Index 0 of the labels stays unused.
    DirectionSectorTable table;
    table.SectorCount = kRoseSectors;
    BuildRunSectorTable(table);
    for (int s = 1; s <= kRoseSectors; ++s)
      labels[std::size_t(s)] = TrimBlanks(gr ? table.SectorLabelsGr[std::size_t(s)] : table.SectorLabelsEn[std::size_t(s)]);
  }

  // 3. Status.
  app.SetStatusBar("Preparing the " + std::to_string(kRoseSectors) + " sectors Polar Charts...");

  // 4., 5. The three blocks in memory.
  Worksheet& temp = wb.GetWorksheet("TempData");
  // The shares have 14 blocks, 14 * 65 = 910 rows, the speeds and gusts 13 blocks, 845 rows. The
  // one extra row at the end of each stays empty. These sizes must match the ranges written at the
  // end.
  Block shares = EmptyBlock(911, 3);
  Block speeds = EmptyBlock(846, 3);
  Block gusts = EmptyBlock(846, 1);
  const bool gust = state.QuantityPresent[kGust];
  const bool main12 = state.MainBlockIsTwelveMonths;
  // Block 0 is the main rose, 1 to 12 are the months and 13 is the average that the main rose does
  // not show.
  for (int b = 0; b <= 13; ++b) {
    // Block 2, for example, begins at index 130, which is row 131 of the sheet.
    const std::size_t r = std::size_t(kBlockRows * b);  // header row, 0-based
    if (b == 0) {
      shares[r][0] = gr ? "Διεύθυνση ανέμου" : "Direction";
      shares[r][1] = gr ? "χρόνος %" : "% time";
      shares[r][2] = gr ? "ενέργεια %" : "% energy";
      speeds[r][0] = gr ? "Διεύθυνση ανέμου" : "Direction";
      speeds[r][1] = gr ? "Μέση ταχύτητα" : "Mean Wind Speed";
      speeds[r][2] = gr ? "Μέγιστη ταχύτητα" : "Max Wind Speed";
      gusts[r][0] = gr ? "Ριπή" : "Gust";
    } else if (b <= 12) {
      const CellValue month = temp.Value(b + 1, 26);
      shares[r][0] = month;
      speeds[r][0] = month;
      gusts[r][0] = month;
    } else {
      shares[r][0] = main12 ? (gr ? "Γενικός μ.ο." : "Average of all data")
                            : (gr ? "12μηνος μ.o." : "Average of 12 months");
    }
    // Index 0 of the shares is the average of all data and 13 the average of twelve months. When
    // the main block is the twelve-month one, the two change places, and the header of block 13
    // follows the same flag. Months keep their number.
    const int k = b == 0 ? (main12 ? 13 : 0) : b == 13 ? (main12 ? 0 : 13) : b;
    for (int s = 1; s <= kRoseSectors; ++s) {
      std::vector<CellValue>& row = shares[r + std::size_t(s)];
      row[0] = labels[std::size_t(s)].empty() ? CellValue() : CellValue(labels[std::size_t(s)]);
      row[1] = state.PolarTimeShare(k, s);
      row[2] = state.PolarEnergyShare(k, s);
      // Block 13 exists in the shares alone; writing it to the speeds or gusts would run past
      // their 846 rows.
      if (b <= 12) {
        std::vector<CellValue>& speedRow = speeds[r + std::size_t(s)];
        speedRow[0] = row[0];
        speedRow[1] = state.PolarMeanSpeed(b, s);
        speedRow[2] = state.PolarMaxSpeed(b, s);
        // Without gust data the column keeps its headers and the cells below them stay empty.
        if (gust) gusts[r + std::size_t(s)][0] = state.PolarGust(b, s);
      }
    }
  }

  // 6. Three range writes.
  temp.GetRange(1, 1, 911, 3).SetValues(shares);
  temp.GetRange(1, 37, 846, 39).SetValues(speeds);
  temp.GetRange(1, 49, 846, 49).SetValues(gusts);
}

}  // namespace velantis
