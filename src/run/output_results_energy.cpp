// Step 27, second half: the Results sheet's turbine energy rows 22 to 29 with the marking of
// unsafe estimates, the chart titles of the sheet and the title of Upolar.

#include <string>

#include "host/model/application.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "results/output_sheet_cells.h"
#include "results/output_text.h"
#include "run/run_output.h"
#include "results/run_state.h"
#include "velantis2_number_parse.h"
#include "velantis2_slots.h"

namespace velantis {

namespace {

void UnderlineCharacters(Worksheet& ws, int row, int col, int start, int length) {
  EditCharactersFont(ws, row, col, start, length, [](Font& f) { f.underline = Underline::Single; });
}

}  // namespace

void WriteEnergySummary(Application& app, RunState& s) {
  Workbook& wb = RunWorkbook(app, s);
  Worksheet& ws = wb.GetWorksheet("Results");
  const bool gr = s.GreekResults;
  const bool strike = s.UnsafeEstimates;
  const Locale loc = OutputLocale(app, gr);
  const auto& S = s.Settings;
  const int col = s.Cursor.ResultsColumn;  // column B
  auto put = [&](int row, int c, CellValue v) { ws.SetValue(row, col + c, std::move(v)); };

  // Row 22: expected production of the turbine.
  s.Cursor.ResultsRow += 2;
  int r = s.Cursor.ResultsRow;
  put(r, 0, InResultsLanguage(gr, "Expected W.T. energy production", "Αναμενόμενη παραγωγή Α/Γ"));
  put(r, 1, s.ExpectedProduction);
  SetStrike(ws, r, col + 1, strike);
  put(r, 2, "kWh");
  put(r, 3, "(" + s.PowerCurveName + ")");

  // Row 23: capacity factor and the mean air density.
  s.CapacityFactor = S[vesk_slot::kCapacityFactor];
  r = 23;
  put(r, 0, InResultsLanguage(gr, "W.T. Capacity Factor", "Συντελεστής φορτίου Α/Γ"));
  put(r, 1, s.CapacityFactor);
  SetStrike(ws, r, col + 1, strike);
  put(r, 2, "%");
  put(r, 3, "(ρave=" + FormatNumber(s.MeanAirDensity, "0.000", loc) + "kg/m3)");
  EditCharactersFont(ws, r, col + 3, 3, 3, [](Font& f) { f.script = Script::Subscript; });
  EditCharactersFont(ws, r, col + 3, 16, 1, [](Font& f) { f.script = Script::Superscript; });

  // Row 24: the wind speed carried to hub height.
  s.Cursor.ResultsRow = 24;
  r = 24;
  const std::string t = SingleText(s.TowerHeight, loc);
  std::string shear_note;
  if (S[vesk_slot::kWindShearFileMode] == 2.0f) {
    shear_note = "(imported shear ";
  } else if (s.InstrumentCount[kWindSpeed] == 1) {
    shear_note = "(α=" + FormatNumber(s.ShearCoefficient, "0.00", loc) + (gr ? " στα 5m/s, " : " at 5m/s, ") +
                 FormatNumber(s.ShearCoefficient / 2, "0.00", loc) + (gr ? " στα 10m/s)" : " at 10m/s)");
  }
  if (s.MainBlockIsTwelveMonths) {
    if (gr) {
      put(r, 0, "Εκτιμώμενη Μέση ετήσια ταχύτητα στα " + t + "μ.");
      UnderlineCharacters(ws, r, col, 17, 6);
    } else {
      put(r, 0, "Calc. Annual Mean Wind Speed at " + t + "m height");
      UnderlineCharacters(ws, r, col, 7, 6);
    }
    put(r, 1, s.CalcAnnualMeanSpeedHub);
    SetCellNote(ws, r, col + 1,
                InResultsLanguage(gr,
                     "Average of the 12 months mean values. Each of the 12 values is weighted with its % "
                     "completeness over the years",
                     "Μέση ετήσια τιμή από 12 τιμές, κάθε μία εκ των οποίων έχει σταθμιστεί με την πληρότητα "
                     "του εκάστοτε μήνα για όλα τα έτη."));
    put(r, 2, "m/s");
    put(r, 3, InResultsLanguage(gr, "(general mean=", "(γενικός μ.ο.="));
    put(r, 4, FormatNumber(s.CalcMeanSpeedHub, gr ? "0.0" : "0.00", loc) + " m/s)");
    SetStrike(ws, r, col + 4, strike);
    SetCellNote(ws, r, col + 4, InResultsLanguage(gr, "Mean value of all data", "Μέσος όρος όλων των δεδομένων"));
    // The shear note goes to the first free cell right of the general mean.
    put(r, 5, shear_note);
  } else {
    put(r, 0, InResultsLanguage(gr, "Calc. Mean Wind Speed at " + t + "m height", "Εκτιμώμενη Μέση ταχύτητα στα " + t + "μ."));
    put(r, 1, s.CalcMeanSpeedHub);
    put(r, 2, "m/s");
    put(r, 3, shear_note);
    // Nothing of the twelve-month layout of an earlier run stays beside it.
    ws.ClearCell(r, col + 4, true, false, false);
    ws.ClearCell(r, col + 5, true, false, false);
    SetCellNote(ws, r, col + 1, "");
    SetCellNote(ws, r, col + 4, "");
  }
  SetStrike(ws, r, col + 1, strike);

  // Row 25: the share of time in which the share of energy is produced.
  s.Cursor.ResultsRow = 25;
  r = 25;
  const std::string share = FormatNumber(S[vesk_slot::kEnergyShareForTime], "0%", loc);
  put(r, 0, InResultsLanguage(gr, share + " of the total WT energy can be produced in",
                 "Ποσοστό χρόνου για το " + share + " της ενέργειας της Α/Γ"));
  // The host stores the "#.0" text as that number.
  put(r, 1, numbers::LeadingDouble(FormatNumber(double(S[vesk_slot::kEnergyShareTime]) * 100.0, "0.0")));
  put(r, 2, InResultsLanguage(gr, "% of time", "%"));
  if (s.DeveloperMode) {
    put(r, 5, "(calc. in " + FormatNumber(S[vesk_slot::kEnergyShareSeconds], "0.00", loc) + " sec)");
  } else {
    ws.ClearCell(r, col + 5, true, false, false);  // a developer run's time does not outlive it
  }

  // Rows 26 to 28: annual production and capacity factor from the two distributions.
  s.Cursor.ResultsRow = 26;
  r = 26;
  if (gr) {
    put(r, 0, "Αναμ. Ετήσια παραγωγή Α/Γ & συντ. φορτίου");
    UnderlineCharacters(ws, r, col, 7, 6);
  } else {
    put(r, 0, "WT Annual Energy Production & cap. factor");
    UnderlineCharacters(ws, r, col, 4, 6);
  }
  put(r + 1, 0, InResultsLanguage(gr, "calculated from data distribution", "υπολογισμός βάση της κατανομής δεδομένων"));
  put(r + 2, 0, InResultsLanguage(gr, "calculated from Weibull distribution", "υπολογισμός βάση της κατανομής Weibull"));
  put(r + 1, 1, S[vesk_slot::kProductionFromData]);
  put(r + 1, 2, "kWh");
  put(r + 1, 3, double(S[vesk_slot::kCapacityFactorFromData]) / 100.0);
  put(r + 2, 1, S[vesk_slot::kProductionFromWeibull]);
  put(r + 2, 2, "kWh");
  put(r + 2, 3, double(S[vesk_slot::kCapacityFactorFromWeibull]) / 100.0);
  for (int rr : {r + 1, r + 2}) {
    SetStrike(ws, rr, col + 1, strike);
    SetStrike(ws, rr, col + 3, strike);
  }

  // F29: what the strike means.
  if (strike) {
    ws.SetValue(29, 6, InResultsLanguage(gr, "Strikethrough values denote very unsafe estimations",
                            "Διαγεγραμμένες τιμές δηλώνουν μη αξιοποιήσιμες εκτιμήσεις"));
    SetStampStyle(ws, 29, 6);
  }

  // Chart titles of the sheet and the title of Upolar; a template without them is left as it is.
  SetChartTitle(ws, "Chart 3", InResultsLanguage(gr, "Main Directions", "Κύριες διευθύνσεις"));
  SetChartTitle(ws, "Chart 5", InResultsLanguage(gr, "Mean Wind Speed variation", "Μέση ταχύτητα ανέμου ανά διεύθυνση"));
  if (Worksheet* upolar = wb.FindWorksheet("Upolar")) {
    const std::string m = FormatNumber(double(s.TimeStepSeconds) / 60.0, "#", loc);
    upolar->SetValue(1, 2, InResultsLanguage(gr, "Mean & max (" + m + "min) wind speed per direction",
                                "Μέση & μέγιστη ταχύτητα (" + m + "λεπτου) ανέμου ανά διεύθυνση"));
  }
}

}  // namespace velantis
