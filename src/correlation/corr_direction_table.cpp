// The per-direction correlation table of the Belvanne sheet, from C53: one row per sector of the
// reference site.

#include "correlation/corr_run_state.h"
#include "correlation/corr_sheet_writers.h"
#include "correlation/corr_text.h"
#include "host/model/worksheet.h"
#include "host/text/vb_number.h"

namespace velantis {

namespace {

const CupLidarText kRow54[] = {
    {3, "Direction of Ref. Site", "Direction Sector", "Διεύθυνση 1ης περιοχής"},
    {4, "From", "From", "Από"},
    {5, "To", "To", "Έως"},
    {7, "Mean Direction of Ref. Site", "Mast's Mean Direction", "Μέση διεύθυνση 1ης περιοχής"},
    {8, "Mean Direction of Target Site", "LIDAR's Mean Direction", "Μέση διεύθυνση 2ης περιοχής"},
    {9, "Corr. Coeff. of wind speed", "Corr. Coeff. of wind speed", "Συντ. Συσχέτισης ταχυτήτων"},
    {10, "Ref. site Mean wind speed", "Mast's Mean wind speed", "Μέση ταχύτητα 1"},
    {11, "Target site Mean wind speed", "LIDAR's Mean wind speed", "Μέση ταχύτητα 2"},
    {12, "Dir. Diff.", "Dir. Diff.", "Διαφορά Διευθύνσεων"},
};

constexpr int kLastRow = 118;  // 54 + 64 sectors
// The table prints in two parts side by side (C:H and I:L with the columns beyond): the sector
// names and their caption stand again right of its last column, beside the differences.
constexpr int kNamesAgainColumn = 13;  // M

}  // namespace

// Target minus reference mean direction, brought into -180 .. 180 (both ends kept as they are).
float DirectionDifference(float reference, float target) {
  float d = target - reference;
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

void WritePerDirectionTable(Worksheet& sheet, const CorrelationRun& run) {
  const bool gr = run.GreekResults;
  const int n = run.CorrSectorCount;
  const CorrArrays& a = run.Arrays;
  if (gr) {
    sheet.SetValue(53, 3, "Αποτελέσματα συσχετίσεων ανά διεύθυνση (U >" + CorrNumberText(run.CalmSpeed) + " m/s)");
  } else if (run.CupLidarMode) {
    sheet.SetValue(53, 3, "Correlation results per direction ( U >" + CorrNumberText(run.CalmSpeed) + " m/s )");
  } else {
    sheet.SetValue(53, 3,
                   "Correlation results per direction ( U >" + CorrNumberText(run.CalmSpeed) + " m/s for both sites)");
  }
  for (const CupLidarText& h : kRow54) sheet.SetValue(54, h.col, PickCupLidar(run, h));
  sheet.SetValue(54, 6, CountCaption(run));
  sheet.SetValue(54, kNamesAgainColumn, sheet.Value(54, 3));

  // The colour note of an earlier run may have left its red in column K below the table.
  sheet.GetRange(55, 11, kLastRow + 1, 11).SetFontColour(Colour::Auto());
  bool red = false;
  const Colour light_red = Colour::FromIndex(22);
  for (int k = 1; k <= n; ++k) {
    const int row = 54 + k;
    const std::string& name = gr ? a.SectorNamesGr[std::size_t(k - 1)] : a.SectorNamesEn[std::size_t(k - 1)];
    sheet.SetValue(row, 3, name);
    sheet.SetValue(row, kNamesAgainColumn, name);
    sheet.SetValue(row, 4, a.SectorLimits[std::size_t(k - 1)]);
    sheet.SetValue(row, 5, a.SectorLimits[std::size_t(k)]);
    sheet.Cells(row, 5).SetFontColour(Colour::FromIndex(1));
    const float count = a.Result(kCount, kQtyDirection, 0, k);
    if (IsNoValue(count)) continue;
    sheet.SetValue(row, 6, double(ToLong(count).value_or(0)));
    const float ref_dir = a.Result(kMeanRef, kQtyDirection, 0, k);
    const float target_dir = a.Result(kMeanTarget, kQtyDirection, 0, k);
    sheet.SetValue(row, 7, ref_dir);
    sheet.SetValue(row, 8, target_dir);
    sheet.SetValue(row, 9, a.Result(kCorrCoeff, kQtySpeed, 0, k));
    sheet.SetValue(row, 10, a.Result(kMeanRef, kQtySpeed, 0, k));
    sheet.SetValue(row, 11, a.Result(kMeanTarget, kQtySpeed, 0, k));
    const bool ref_red = a.QuarterFlag(k - 1, 0) >= 1;
    const bool target_red = a.QuarterFlag(k - 1, 1) >= 1;
    sheet.Cells(row, 7).SetFontColour(ref_red ? light_red : Colour::Auto());
    sheet.Cells(row, 8).SetFontColour(target_red ? light_red : Colour::Auto());
    red = red || ref_red || target_red;
    // A difference of two no-value marks would read as a real 0; such a row leaves L empty.
    if (!IsNoValue(ref_dir) && !IsNoValue(target_dir)) sheet.SetValue(row, 12, DirectionDifference(ref_dir, target_dir));
  }
  if (red) {
    sheet.SetValue(55 + n, 11,
                   Pick(gr, "( Red color: Mean direction calculation includes data from all the 4 quarters of the trig. circle. )",
                        "( Κόκκινο χρώμα: ο μέσος όρος διευθύνσεων προκύπτει από δεδομένα από τους 4 τομείς 90° του τριγ. κύκλου )"));
    Range note = sheet.Cells(55 + n, 11);
    note.SetFontColour(light_red);
    note.SetHorizontalAlignment(HAlign::Right);
  }
  sheet.GetRange(55, 4, kLastRow, 5).ClearFill();
  sheet.GetRange(55, 4, 54 + n, 5).SetFill(Colour::FromIndex(40));
  sheet.GetRange(55, 9, kLastRow, 11).ClearFill();
  sheet.GetRange(55, 9, 54 + n, 11).SetFill(Colour::FromIndex(40));
  sheet.GetRange(53, 3, kLastRow, 11).SetAllBorders(LineStyle::None);
  sheet.GetRange(53, 3, 54 + n, 11).BorderAround(LineStyle::Continuous, BorderWeight::Medium);
  sheet.GetRange(54, 3, 54 + n, 11).SetHorizontalAlignment(HAlign::Center);
  sheet.GetRange(54, kNamesAgainColumn, 54 + n, kNamesAgainColumn).SetHorizontalAlignment(HAlign::Left);
}

}  // namespace velantis
