// The result header of the Belvanne sheet: main directions (C199), the correlations table's
// title and captions (rows 7 to 9), the formats of its body and the notes under it.

#include "correlation/corr_run_state.h"
#include "correlation/corr_sheet_writers.h"
#include "correlation/corr_text.h"
#include "host/model/palette.h"
#include "host/model/worksheet.h"

namespace velantis {

namespace {

// Captions of row 9: the sheet column, then the wordings PickCupLidar chooses from. Column 4 is
// absent because WriteCorrelationHeader fills it from CountCaption.
const CupLidarText kRow9[] = {
    {3, "Wind speed bin - Ref. site [m/s]", "Wind speed bin [m/s]", "Διάστημα ταχύτητας Περιοχής Αναφοράς 1 [m/s]"},
    {5, "Ref. site Mean value [m/s]", "Cup anemometer [m/s]", "Μέση τιμή Περιοχής Αναφοράς 1 [m/s]"},
    {6, "Target site Mean value [m/s]", "LIDAR [m/s]", "Μέση τιμή Περιοχής 2 [m/s]"},
    {7, "Correlation Coefficient", "Correlation Coefficient", "Συντελεστής Συσχέτισης"},
    {8, "Slope", "Slope", "Πολ/στής"},
    {9, "Offset [m/s]", "Offset [m/s]", "Σταθερός όρος [m/s]"},
    {10, "R2", "R2", "R2"},
    {11, "Ref. site Mean value [deg]", "Vane's mean value [deg]", "Μέση τιμή Περιοχής Αναφοράς 1 [deg]"},
    {12, "Target site Mean value [deg]", "LIDAR's mean dir [deg]", "Μέση τιμή Περιοχής 2 [deg]"},
    {13, "Ref. site Mean value [m/s]", "Cup's mean SDV  [m/s]", "Μέση τιμή Περιοχής Αναφοράς 1 [m/s]"},
    {14, "Target site Mean value [m/s]", "LIDAR's mean SDV [m/s]", "Μέση τιμή Περιοχής 2 [m/s]"},
    {15, "Correl.Coeff. of SDVs", "SDVs Corr. Coefficient", "Συντελεστής Συσχέτισης των SDV"},
    {16, "Slope", "Slope", "Πολ/στής"},
    {17, "Offset", "Offset", "Σταθερός όρος"},
};

// Last row the table can reach: the body starts at row 10, so 40 bins end at 10 + 40 - 1 = 49. It
// has to follow kCorrMaxBins if that capacity changes.
constexpr int kLastBodyRow = 49;  // 40 bins

// Writes one small note and sets its alignment, colour, weight and size outright. The row under
// the table may have been a body row in a run with more bins, where column 3 was bold and magenta.
void GreyNote(Worksheet& sheet, int row, int col, const std::string& text, HAlign align) {
  sheet.SetValue(row, col, text);
  Range r = sheet.Cells(row, col);
  r.SetHorizontalAlignment(align);
  r.SetFontColour(Colour::FromRgb(Rgb(192, 192, 192)));
  r.SetBold(false);
  r.SetFontSize(8);
}

}  // namespace

// Needs the values taken after the engine call: both main sectors must lie within 1 to
// kCorrMaxSectors, and CorrBinCount must not exceed 40. The body occupies rows 10 to 9 +
// CorrBinCount, so 12 bins give rows 10 to 21 and put the notes in row 22.
void WriteCorrelationHeader(Worksheet& sheet, const CorrelationRun& run) {
  const bool gr = run.GreekResults;
  const int b = run.CorrBinCount;
  const int last = 9 + b;
  const auto& names = gr ? run.Arrays.SectorNamesGr : run.Arrays.SectorNamesEn;
  // Sector numbers start at 1 and the name arrays at 0, so main sector 5 reads index 4.
  const std::string ref_name = names[std::size_t(run.RefMainSector - 1)];
  const std::string target_name = names[std::size_t(run.TargetMainSector - 1)];
  sheet.SetValue(199, 3, gr ? "Κύρια διεύθυνση Περιοχής 1: " + ref_name + ". Κύρια διεύθυνση Περιοχής 2: " + target_name
                            : "Ref. site Main direction: " + ref_name + ". Target site Main direction: " + target_name);
  // Pick takes the English text before the Greek one, the reverse of the conditional used for row
  // 199.
  sheet.SetValue(7, 3, Pick(gr, "Correlations Table. Select direction of the Reference Site:",
                            "Αναλυτικά αποτελέσματα. Επιλέξτε διεύθυνση Περιοχής Αναφοράς 1:"));
  sheet.SetValue(8, 8, Pick(gr, "Wind Speeds", "Ταχύτητες"));
  sheet.SetValue(8, 11, Pick(gr, "Directions", "Διευθύνσεις"));
  sheet.SetValue(8, 15, Pick(gr, "Wind speed SDVs", "Τυπικές Αποκλίσεις"));
  for (const CupLidarText& h : kRow9) sheet.SetValue(9, h.col, PickCupLidar(run, h));
  sheet.SetValue(9, 4, CountCaption(run));

  sheet.GetRange(10, 3, last, 17).SetHorizontalAlignment(HAlign::Center);
  // Fill is cleared down to the largest possible table before the current rows are coloured. After
  // a run with 20 bins, one with 12 would otherwise leave rows 22 to 29 coloured.
  sheet.GetRange(10, 5, kLastBodyRow, 10).ClearFill();
  sheet.GetRange(10, 5, last, 10).SetFill(Colour::FromIndex(40));
  Range bins = sheet.GetRange(10, 3, last, 3);
  bins.SetFontColour(Colour::FromRgb(Rgb(255, 0, 255)));
  bins.SetBold();
  // The bin labels again in R (ShowSelectedDirectionTable copies them with the bins), as in C but
  // against the page's edge, apart from the last column's numbers.
  Range bins_again = sheet.GetRange(10, 18, last, 18);
  bins_again.SetFontColour(Colour::FromRgb(Rgb(255, 0, 255)));
  bins_again.SetBold();
  bins_again.SetHorizontalAlignment(HAlign::Right);
  sheet.GetRange(10, 17, last, 17).SetFontColour(Colour::FromRgb(Rgb(0, 0, 0)));
  // Same clearing and filling for the SDV columns; columns 11 and 12, the directions, get no fill
  // here.
  sheet.GetRange(10, 13, kLastBodyRow, 17).ClearFill();
  sheet.GetRange(10, 13, last, 17).SetFill(Colour::FromIndex(40));
  // The old borders go first, over the full height, because a longer earlier table had its frame
  // lower down. Swapping these two calls would erase the new frame.
  sheet.GetRange(7, 3, kLastBodyRow, 17).SetAllBorders(LineStyle::None);
  sheet.GetRange(7, 3, last, 17).BorderAround(LineStyle::Continuous, BorderWeight::Medium);

  std::string minimum;
  if (gr) {
    // A minimum of 0 hours does not mean no limit: the note then states 3 data as the least a cell
    // must hold. Other values are quoted in hours, with the Greek singular for exactly 1.
    minimum = run.CorrMinHours == 0 ? std::string(" 3 δεδομένα")
                                    : " δεδομένα" + CorrNumberText(run.CorrMinHours) +
                                          (run.CorrMinHours == 1 ? " ώρας" : " ωρών") + " ανά κελί";
    minimum = "Για την αναγραφή, απαιτούνται τουλάχιστον" + minimum;
  } else {
    minimum = "Each cell must contain at least" +
              (run.CorrMinHours == 0 ? std::string(" 3 data") : CorrNumberText(run.CorrMinHours) + " hour of data") +
              " to be displayed";
  }
  // Both notes share the row under the table, one aligned right at its last column and the other
  // left at its first. With 40 bins that is row 50, just below kLastBodyRow.
  GreyNote(sheet, last + 1, 17, minimum, HAlign::Right);
  GreyNote(sheet, last + 1, 3,
           Pick(gr, "Wind speed bins and Dir. sectors refer to Ref. Site",
                "Τα διαστήματα ταχυτήτας και διεύθυνσης αναφέρονται στην Περιοχή Αναφοράς"),
           HAlign::Left);
}

}  // namespace velantis
