// Monthly history over all years: TempData M1:O122 from 12months_stat.txt and the per-month
// Settings slots, the explanatory notes of its headers, the title of "MonthChart" and the
// caption of 12diurnal.

#include <string>

#include "host/model/application.h"
#include "host/model/host_error.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "results/run_state.h"
#include "results/library_text_fields.h"
#include "sheets/time_library_files.h"
#include "sheets/time_pattern_sheets.h"
#include "results/time_sheet_common.h"
#include "velantis2_slots.h"
#include "velantis2_exchange_files.h"

namespace velantis {
namespace {

const char* kNote1En =
    "Weighted Average value to each month's data completeness, over all the years";
const char* kNote1Gr =
    "Σταθμισμένη μέση τιμή, αναλογικά με την πληρότητα των δεδομένων κάθε μήνα για όλα τα έτη";
const char* kNote2En =
    "ATTENTION, if data completeness < 100%. In that case use values calculated from the monthly "
    "data distributions";
const char* kNote2Gr =
    "ΠΡΟΣΟΧΗ αν η πληρότητα < 100%. Στην περίπτωση αυτή συνιστάται η παραγωγή να υπολογίζεται "
    "από την κατανομή των δεδομένων.";
const char* kNote3En =
    "Unweighted Average. Does NOT takes into account the missing data of each month over the "
    "years.";
const char* kNote3Gr =
    "Απλός μ.ο. των μηνών, ΑΝΕΞΑΡΤΗΤΑ της πληρότητας των δεδομένων κάθε μήνα για όλα τα έτη";
const char* kNote4Gr =
    "Απλός μέσος όρος των τιμών. ΔΕΝ δίνεται βαρύτητα σε κάθε μήνα ανάλογη με την πληρότητα των "
    "δεδομένων του ΟΥΤΕ και στο σύνολο των δεδομένων.";

// Column numbers on TempData, counted from 1, so that M is the 13th column.
constexpr int kM = 13, kN = 14, kO = 15;

// Header text with its note; every note of the block is set anew, so nothing of an earlier run
// in the other language stays.
void Header(Worksheet& ws, int row, int col, const std::string& text, const char* note) {
  // The old note is removed even when the new one is null. O54 shows why: a Greek run leaves
  // kNote4Gr there, and an English run passes null for the same cell, so without DeleteNote the
  // Greek note would stay beside the English header.
  ws.SetValue(row, col, text);
  ws.DeleteNote(row, col);
  if (note) ws.SetNote(row, col, note);
}

}  // namespace

// Works in two passes: first the fixed headers in the language of the run, then one line of the
// result file per month, spread over nine blocks that lie one below the other. The monthly
// production shares and Weibull coefficients come from the Settings slots instead of the file.
void BuildMonthlyHistory(Application& app, const RunInputs& run) {
  const bool gr = run.GreekResults;
  app.SetStatusBar("Preparing Monthly History chart...");
  Workbook& wb = TimeActiveWorkbook(app);
  Worksheet& t = TempDataSheet(wb);
  TimeResultFile file(TimeWorkingFile(run, exchange_file::kMonthlyStats));

  // The chart is looked up before the first cell is written, so a workbook without it stops here
  // with its tables unchanged.
  ChartObject* monthChart = wb.GetWorksheet("TimeCharts").FindChart("MonthChart");
  if (!monthChart) throw HostError("There is no chart named 'MonthChart' on sheet 'TimeCharts'.");
  // The Greek title begins with a Latin capital T.
  monthChart->chart.title.Set(gr ? "Tαχύτητα ανέμου ανά μήνα" : "Wind speed variation per month");

  // Row 1 holds the column titles. From row 2 on, a block is a header row followed by twelve month
  // rows, so the first six headers stand 13 rows apart: 2, 15, 28, 41, 54 and 67.
  t.SetValue(1, kM, gr ? "Μήνας" : "Month");
  t.SetValue(1, kN, gr ? "Ταχύτητα ανέμου (m/s)" : "Wind Speed (m/s)");
  t.SetValue(1, kO, gr ? "Παραγωγή Α/Γς (kWh)" : "WT Production (kWh)");
  wb.GetWorksheet("12diurnal")
      .SetValue(1, 4, gr ? "Ωριαία κατανομή δεδομένων" : "Diurnal distribution per month");

  Header(t, 2, kN, gr ? "Μέση τιμή" : "Average", gr ? kNote1Gr : kNote1En);
  Header(t, 2, kO, gr ? "Μέση τιμή" : "Average", gr ? kNote2Gr : kNote2En);
  Header(t, 15, kN, gr ? "SDV των μηνιαίων τιμών" : "SDV of Monthly Values", nullptr);
  // An empty text still goes through Header, so that both the text and the note of an earlier run
  // leave the cell.
  Header(t, 15, kO, "", nullptr);
  Header(t, 28, kN,
         gr ? "Ελάχιστη από τις μηνιαίες μέσες τιμές" : "Minimum of the Monthly mean values",
         nullptr);
  Header(t, 28, kO, "", nullptr);
  Header(t, 41, kN,
         gr ? "Μέγιστη από τις μηνιαίες μέσες τιμές" : "Maximum of the Monthly mean values",
         nullptr);
  Header(t, 41, kO, "", nullptr);
  Header(t, 54, kN, gr ? "Απλός μ.ο. μηνιαίων τιμών" : "Simple average", gr ? kNote3Gr : kNote3En);
  // The two languages differ in more than wording here: the Greek header has no text but carries a
  // note, the English one has text and no note.
  if (gr) {
    Header(t, 54, kO, "", kNote4Gr);
  } else {
    Header(t, 54, kO, "Simple average", nullptr);
  }
  const std::string hub = " " + ShortestSingleText(run.TowerHeight);
  Header(t, 67, kN, gr ? "μ.ο. Ταχύτητας στα" + hub + "μ" : "Ave.Wind speed at" + hub + "m",
         gr ? kNote1Gr : kNote1En);
  // The Greek header is written with a Latin small s after Α/Γ.
  const std::string basedOn =
      gr ? "Παραγωγή Α/Γs (kWh) από την ανά μήνα:" : "WT Production (kWh) based on each month's:";
  // The last three blocks have a title row above their header row, so their months begin two rows
  // below the title: title 81, header 82, months 83 to 94.
  t.SetValue(81, kM, basedOn);
  t.SetValue(82, kN, gr ? "κατανομή δεδομένων" : "Data distribution");
  t.SetValue(82, kO, gr ? "% της ετήσιας" : "% of the AEP");
  t.SetValue(95, kM, basedOn);
  t.SetValue(96, kN, gr ? "κατανομή Weibull" : "Weibull distr.");
  t.SetValue(96, kO, gr ? "% της ετήσιας" : "% of the AEP");
  t.SetValue(109, kN, gr ? "Μηνιαίοι συντελεστές κατ. Weibull" : "Weibull coefficients per month");
  t.SetValue(110, kN, "k");
  t.SetValue(110, kO, "C");

  const auto& S = run.Settings;
  for (int m = 1; m <= 12; ++m) {
    // The line is taken before the test that may skip the month, so line m stays matched with
    // month m. The month is known by its place in the file alone; no month number is read from the
    // line.
    const std::string line = file.NextLine();
    // The month names are taken from column Z, rows 14 to 25.
    const CellValue name = t.Value(m + 13, 26);
    // The offsets are the header rows of the nine blocks, so month m lands in row m + offset:
    // March goes to rows 5, 18, 31 and so on. The names are written for months without data too,
    // which keeps twelve rows in each block.
    for (int offset : {2, 15, 28, 41, 54, 67, 82, 96, 110}) t.SetValue(m + offset, kM, name);
    // The negated test also skips a value that is not a number, which a plain comparison with <= 0
    // would let through.
    if (!(FixedNumber(line, 4, 13) > 0)) continue;
    // The two averages are rounded to single precision before they are stored as double, so 6.1
    // arrives in the cell as 6.0999999046. The other columns of the file keep their double value.
    t.SetValue(m + 2, kN, double(float(FixedNumber(line, 14, 21))));
    t.SetValue(m + 2, kO, double(float(FixedNumber(line, 46, 59))));
    t.SetValue(m + 15, kN, FixedNumber(line, 22, 29));
    t.SetValue(m + 15, kO, FixedNumber(line, 60, 73));
    t.SetValue(m + 28, kN, FixedNumber(line, 30, 37));
    t.SetValue(m + 28, kO, FixedNumber(line, 74, 87));
    t.SetValue(m + 41, kN, FixedNumber(line, 38, 45));
    t.SetValue(m + 41, kO, FixedNumber(line, 88, 101));
    // The fields are not read in the order of the blocks: the simple averages start at position
    // 115, behind the hub height speed at 107 to 114, which belongs to the next block.
    t.SetValue(m + 54, kN, FixedNumber(line, 115, 122));
    t.SetValue(m + 54, kO, FixedNumber(line, 123, 136));
    t.SetValue(m + 67, kN, FixedNumber(line, 107, 114));
    // The production of a month is its share times the production of the same method, data or
    // Weibull. A share of 0.1 and a production of 2000000 kWh give 200000 kWh in N and 0.1 in O.
    t.SetValue(m + 82, kN, double(S[vesk_slot::Month(vesk_slot::kMonthShareFromData, m)] * S[vesk_slot::kProductionFromData]));
    t.SetValue(m + 82, kO, double(S[vesk_slot::Month(vesk_slot::kMonthShareFromData, m)]));
    t.SetValue(m + 96, kN, double(S[vesk_slot::Month(vesk_slot::kMonthShareFromWeibull, m)] * S[vesk_slot::kProductionFromWeibull]));
    t.SetValue(m + 96, kO, double(S[vesk_slot::Month(vesk_slot::kMonthShareFromWeibull, m)]));
    t.SetValue(m + 110, kN, double(S[vesk_slot::Month(vesk_slot::kMonthWeibullK, m)]));
    t.SetValue(m + 110, kO, double(S[vesk_slot::Month(vesk_slot::kMonthWeibullC, m)]));
  }
  file.CloseAndMaybeErase(run.EraseIntermediateFlag);
}

}  // namespace velantis
