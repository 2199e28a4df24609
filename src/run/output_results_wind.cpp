// Step 27, first half: the Results sheet's titles, period, version stamp and rows 6 to 20.

#include <cmath>
#include <string>

#include "host/model/application.h"
#include "host/model/text_metrics.h"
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

// Cell writer relative to ResultsRow / ResultsColumn.
struct ResultsWriter {
  Worksheet& ws;
  RunState& s;
  int row(int r) const { return s.Cursor.ResultsRow + r; }
  int col(int c) const { return s.Cursor.ResultsColumn + c; }
  void Put(int r, int c, CellValue v) { ws.SetValue(row(r), col(c), std::move(v)); }
};


}  // namespace

void WriteWindSummary(Application& app, RunState& s) {
  app.SetStatusBar("Preparing Results Sheet...");
  ComputeUnsafeEstimates(s);
  Worksheet& ws = RunWorkbook(app, s).GetWorksheet("Results");
  const bool gr = s.GreekResults;
  const Locale loc = OutputLocale(app, gr);
  const auto& S = s.Settings;
  const std::string h = SingleText(s.Heights.at(std::size_t(s.ReferenceInstrument[kWindSpeed])), loc);
  const std::string minutes = FormatNumber(double(s.TimeStepSeconds) / 60.0, "#", loc);

  s.Cursor.ResultsColumn = 2;
  s.Cursor.ResultsRow = 1;
  ResultsWriter w{ws, s};
  // B1, B2: the report's titles; row 3 stays empty.
  w.Put(0, 0, s.ReportTitle1);
  w.Put(1, 0, s.ReportTitle2);
  // The site's name as high as its font needs (the row keeps a greater height it had).
  if (const double needed = RowHeightForFontSize(ws.Style(1, 2).font.size); ws.RowHeight(1) < needed)
    ws.SetRowHeight(1, needed);

  // B4: the measurement period.
  if (gr) {
    w.Put(3, 0, "Περίοδος μετρήσεων : " + FormatDate(s.AnalysisStart, "Long Date", loc) + " έως " +
                    FormatDate(s.AnalysisEnd, "Long Date", loc));
  } else {
    w.Put(3, 0, "Measurements Period : from " + FormatDate(s.AnalysisStart, "Short Date", loc) + " to " +
                    FormatDate(s.AnalysisEnd, "Short Date", loc));
  }

  // F5: the version stamp a later run reads back.
  ws.SetValue(5, 6, "Velantis ver." + AddinVersionText(loc) + "-" + FormatNumber(s.LibraryVersion, "0.00", loc) +
                        " running for " + FormatNumber(S[vesk_slot::kRunSeconds], "#0.0", loc) + "sec");
  SetStampStyle(ws, 5, 6);

  // Row 6: mean wind speed, annual (twelve months) or of all data.
  if (s.MainBlockIsTwelveMonths) {
    w.Put(5, 0, InResultsLanguage(gr, "Mean Annual Wind Speed  (at " + h + "m height)",
                     "Μέση ετήσια ταχύτητα ανέμου  (σε ύψος " + h + "μ.)"));
    EditCharactersFont(ws, 6, 2, 6, 6, [](Font& f) { f.underline = Underline::Single; });
    w.Put(5, 1, s.MeanAnnualSpeed);
    SetCellNote(ws, 6, 3,
                InResultsLanguage(gr,
                     "Average of the 12 months mean values. Each of the 12 values is weighted with its % "
                     "completeness over the years",
                     "Μέση ετήσια τιμή από 12 τιμές. Κάθε μία από αυτές, αν προκύπτει από πολλούς μήνες (πχ. 3 "
                     "Μάρτιοι), έχει σταθμιστεί με την πληρότητα του εκάστοτε μήνα."));
    w.Put(5, 2, "m/s");
    w.Put(5, 3, InResultsLanguage(gr, "(general mean=", "(γενικός μ.ο.="));
    w.Put(5, 4, FormatNumber(s.MeanSpeedAllData, gr ? "0.0" : "0.00", loc) + " m/s)");
    SetCellNote(ws, 6, 6, InResultsLanguage(gr, "Mean value of all data", "Μέσος όρος όλων των δεδομένων"));
  } else {
    w.Put(5, 0, InResultsLanguage(gr, "Mean Wind Speed  (at " + h + "m height)", "Μέση ταχύτητα ανέμου  (σε ύψος " + h + "μ.)"));
    w.Put(5, 1, s.MeanSpeedAllData);
    w.Put(5, 2, "m/s");
    SetCellNote(ws, 6, 3, "");
    SetCellNote(ws, 6, 6, "");
    // The twelve-month mean was asked for but a calendar month is too thin for it: say which.
    const int thin = int(std::lround(double(S[vesk_slot::kLeastCompleteMonth])));
    if (thin >= 1 && thin <= 12) {
      const std::string month = loc.MonthName(thin);
      const std::string share = SingleText(S[vesk_slot::kMinMonthlyCompleteness], loc) + "%";
      ws.SetValue(21, 6, InResultsLanguage(gr, "12-month mean not used: " + month + " has less than " + share + " of its data",
                              "Χωρίς μέση τιμή των 12 μηνών: ο " + month + " έχει πληρότητα κάτω του " + share));
      SetStampStyle(ws, 21, 6);
    }
  }

  // Row 7: turbulence, only with a wind-speed SDV channel.
  if (s.SdvPosition > 0) {
    const std::string u = SingleText(s.TiReferenceSpeed, loc);
    w.Put(6, 0, InResultsLanguage(gr, "Mean Turbulence Intensity  (at " + u + "m/s)", "Ένταση τύρβης  (στα " + u + "m/s)"));
    // The mean TI in the band of the reference speed; empty when the band holds fewer records
    // than a turbulence table cell needs (the engine then gives 0).
    if (s.MeanTurbulenceIntensity > 0)
      w.Put(6, 1, s.MeanTurbulenceIntensity);
    else
      w.Put(6, 1, "");
    w.Put(6, 2, "%");
  }

  // Row 8: the largest time-step average with its time.
  w.Put(7, 0, InResultsLanguage(gr, "Max. " + minutes + "min Average Wind Speed",
                   "Μέγιστη ταχύτητα ανέμου (μέση τιμή " + minutes + "λεπτου)"));
  w.Put(7, 1, s.MaxAverageSpeed);
  w.Put(7, 2, "m/s");
  auto slot_time = [&](int first) {
    auto whole = [&](int slot) { return int(std::nearbyint(double(S[slot]))); };
    return DateTimeFromParts(whole(first), whole(first + 1), whole(first + 2), whole(first + 3),
                             whole(first + 4), whole(first + 5));
  };
  auto time_text = [&](double t) {
    return "(" + FormatDate(t, "Short Date", loc) + " " + FormatDate(t, "Short Time", loc) + ")";
  };
  s.MaxAverageSpeedTime = slot_time(vesk_slot::kMaxSpeedTime);
  w.Put(7, 3, time_text(s.MaxAverageSpeedTime));

  // Row 9: the largest gust, only with a gust channel.
  if (s.QuantityPresent[kGust]) {
    w.Put(8, 0, InResultsLanguage(gr, "Maximum Gust", "Μέγιστη ριπή ανέμου (στιγμιαία τιμή)"));
    w.Put(8, 1, s.MaxGust);
    w.Put(8, 2, "m/s");
    s.MaxGustTime = slot_time(vesk_slot::kMaxGustTime);
    w.Put(8, 3, time_text(s.MaxGustTime));
  }

  // Row 10: the uncertainty of the wind-speed measurement.
  // The engine reports fewer than two valid records as a failure, so RecordCount is positive.
  const double records = s.RecordCount > 0 ? double(s.RecordCount) : 1.0;
  s.UncertaintyStatistical = double(S[vesk_slot::kSpeedStandardDeviation]) / std::sqrt(records);
  const double a = s.UncertaintyUmean;
  const double b = 0.005 * double(s.MeanSpeedAllData) / std::sqrt(3.0);
  const double c = s.LoggerRange / std::sqrt(3.0) / std::pow(2.0, s.LoggerBits);
  s.UncertaintyInstrument = std::sqrt(a * a + 2 * b * b + c * c);
  s.UncertaintyTotal = std::sqrt(s.UncertaintyInstrument * s.UncertaintyInstrument +
                                 s.UncertaintyStatistical * s.UncertaintyStatistical);
  w.Put(9, 0, InResultsLanguage(gr, "Uncertainty of Wind Speed measurement", "Αβεβαιότητα μέτρησης ταχύτητας"));
  w.Put(9, 1, s.UncertaintyTotal);
  w.Put(9, 2, "m/s");

  // Row 11: wind power and energy.
  w.Put(10, 0, InResultsLanguage(gr, "Mean Wind Power and Total Wind Energy", "Μέση Ισχύς και Συνολική Ενέργεια του Ανέμου"));
  w.Put(10, 1, s.MeanWindPower);
  w.Put(10, 2, "Watt/m²");
  w.Put(10, 3, s.TotalWindEnergy);
  w.Put(10, 4, "kWh/m²");

  // Row 12: autocorrelation, unless both coefficients are 0 or negative.
  if (S[vesk_slot::kAutocorrelationHour] > 0 || S[vesk_slot::kAutocorrelationStep] > 0) {
    w.Put(11, 0, InResultsLanguage(gr, "Autocorrelation coefficients", "Συντελεστές αυτοσυσχέτισης"));
    w.Put(11, 1, S[vesk_slot::kAutocorrelationHour]);
    w.Put(11, 2, InResultsLanguage(gr, "(1-hour)", "(1-ώρας)"));
    w.Put(11, 3, S[vesk_slot::kAutocorrelationStep]);
    std::string lag;
    if (s.TimeStepSeconds >= 3600) {
      const std::string n = FormatNumber(double(s.TimeStepSeconds) / 3600.0, "#", loc);
      lag = gr ? (s.TimeStepSeconds == 3600 ? "(" + n + "ώρας)" : "(" + n + "-ώρου)") : "(" + n + "-hour)";
    } else {
      lag = gr ? "(" + minutes + "λεπτου)" : "(" + minutes + "min)";
    }
    w.Put(11, 4, lag);
  }

  // Rows 14 to 16: Weibull constants.
  w.Put(13, 0, InResultsLanguage(gr, "Weibull Distribution constants", "Συντελεστές κατανομής Weibull"));
  w.Put(14, 0, "shape factor (k)");
  w.Put(15, 0, "scale factor (C)");
  w.Put(14, 1, s.WeibullK);
  w.Put(15, 1, s.WeibullC);
  w.Put(15, 2, "m/s");

  // Rows 18 to 20: record counts and missing data.
  w.Put(17, 0, InResultsLanguage(gr, "Total number of valid data", "Σύνολο έγκυρων δεδομένων"));
  w.Put(17, 1, s.RecordCount);
  const std::string calm = SingleText(s.CalmSpeed, loc);
  w.Put(18, 0, InResultsLanguage(gr, "Included number of calms (<" + calm + "m/s)", "Αριθμός απνοιών (<" + calm + "m/s)"));
  w.Put(18, 1, s.CalmCount);
  // Kept as text (the host's leading apostrophe).
  w.Put(18, 2, "(" + FormatNumber(double(s.CalmCount) * 100.0 / records, "0.0", loc) + "% )");
  if (gr) {
    w.Put(19, 0, "Πληρότητα δεδομένων");
    // The host stores the one-decimal text as that number.
    const std::string completeness = FormatNumber(100.0 - double(s.MissingPercent), "0.0");
    w.Put(19, 1, numbers::LeadingDouble(completeness));
    w.Put(19, 2, "%");
  } else {
    w.Put(19, 0, "Missing data");
    w.Put(19, 1, s.MissingCount);
    w.Put(19, 2, "(" + FormatNumber(s.MissingPercent, "0.0", loc) + "% )");
  }
  s.Cursor.ResultsRow = 20;
}

}  // namespace velantis
