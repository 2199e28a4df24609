// The summary rows C1:P5 of the Belvanne sheet: both sites' counts, periods and mean speeds, and
// the overall correlation, regression and prediction-error figures.

#include "correlation/corr_run_state.h"
#include "correlation/corr_sheet_writers.h"
#include "correlation/corr_text.h"
#include "host/model/workbook.h"
#include "host/model/palette.h"
#include "host/model/printed_tables.h"
#include "host/model/worksheet.h"
#include "host/text/vb_text.h"
#include "velantis2_slots.h"

namespace velantis {

namespace {

// 1-based character position of the first `mark` in a UTF-8 text, 0 when absent.
int CharacterPosition(const std::string& text, char mark) {
  int position = 0;
  for (unsigned char c : text) {
    // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so the result is in
    // characters, as SetCharactersFont is given it. In "Μέση τιμή1" the mark is character 10,
    // though it is byte 18. The mark must be ASCII, since bytes are compared one at a time.
    if ((c & 0xC0) != 0x80) ++position;
    if (c == static_cast<unsigned char>(mark)) return position;
  }
  return 0;
}

void RaiseFootnoteMark(Worksheet& sheet, int row, int col, char mark) {
  // The mark is searched for because its place varies with language and wording: the 2 of
  // "Correlation coefficient2" is character 24, but 29 after "Max. ". The first match wins, so a
  // caption must not contain the same digit ahead of its footnote mark.
  const int at = CharacterPosition(sheet.Value(row, col).AsText(), mark);
  if (at == 0) return;
  sheet.Cells(row, col).SetCharactersFont(at, 1, [](Font& f) {
    f.script = Script::Superscript;
    f.colour = Colour::FromRgb(Rgb(204, 0, 204));
  });
}

void Frames(Worksheet& sheet) {
  // C to F hold the site values and J to L the regression figures; the last block is the outer
  // frame around both.
  for (const char* block : {"C1:F4", "J1:L4", "C1:P4"})
    sheet.GetRange(block).BorderAround(LineStyle::Continuous, BorderWeight::Medium);
}

// Step 1: the captions and values of both sites.
void WriteSiteValues(Worksheet& sheet, const CorrelationRun& run) {
  const bool gr = run.GreekResults;
  const CorrArrays& a = run.Arrays;
  const std::string hours = CorrNumberText(run.Settings[belvanne_slot::kAveragingHours]);
  const int n = run.CorrOverallCount;
  if (gr) {
    sheet.SetValue(1, 3, "Αριθμός" + (run.CorrAveraged ? hours + "-ωρων " : std::string(" ")) + "μετρήσεων");
  } else {
    sheet.SetValue(1, 3, "Number of" + (run.CorrAveraged ? hours + "-hour averaged " : std::string(" ")) + "data");
  }
  sheet.SetValue(1, 4, Pick(gr, "Data start at", "1η μέτρηση"));
  sheet.SetValue(1, 5, Pick(gr, "Data end at", "τελευταία"));
  // The digit inside a caption of row 1 is its footnote mark. It is written as plain text here,
  // raised later by RaiseFootnoteMark, and matches the bracketed number that opens the note in row
  // 5 of the same column.
  sheet.SetValue(1, 6, Pick(gr, "Mean1 Wind Speed [m/s]", "Μέση τιμή1 ταχύτητας [m/s]"));
  const std::string count_text = FormatNumber(n, "0");
  sheet.SetValue(5, 6, gr ? "[1] στο κοινό διάστημα των " + count_text + " ταυτόχρονων δεδομένων"
                          : "[1] in the overlap period of the " + count_text + " concurrent data");
  // The reference site takes row 2 and the target site row 4; row 3 between them is left for the
  // results that concern both.
  sheet.SetValue(2, 3, run.Period.RefCount);
  const Workbook& wb = sheet.workbook();
  // Dates are stored as serial numbers; the number formats that FormatSummaryBlock gives D2:E2 and
  // D4:E4 make them readable.
  sheet.SetValue(2, 4, wb.SerialOfDate(run.Period.RefStart));
  sheet.SetValue(2, 5, wb.SerialOfDate(run.Period.RefEnd));
  sheet.SetValue(2, 6, a.Result(kMeanRef, kQtySpeed, 0, 0));
  sheet.SetValue(4, 3, run.Period.TargetCount);
  sheet.SetValue(4, 4, wb.SerialOfDate(run.Period.TargetStart));
  sheet.SetValue(4, 5, wb.SerialOfDate(run.Period.TargetEnd));
  sheet.SetValue(4, 6, a.Result(kMeanTarget, kQtySpeed, 0, 0));
}

// Step 2: the other captions, units and footnotes.
void WriteCaptionsAndFootnotes(Worksheet& sheet, const CorrelationRun& run) {
  const bool gr = run.GreekResults;
  sheet.SetValue(1, 7, Pick(gr, "Number of concurrent data", "Αριθμός ταυτόχρονων μετρήσεων"));
  // A positive CorrIniValue makes the coefficient's caption read as a maximum.
  const bool maximum = run.CorrIniValue > 0;
  sheet.SetValue(1, 8, gr ? std::string(maximum ? "Μέγιστος " : "") + "Συντελεστής συσχέτισης2"
                          : std::string(maximum ? "Max. " : "") + "Correlation coefficient2");
  sheet.SetValue(1, 9, Pick(gr, "at a time shift3 [min]", "σε χρονική διαφορά3 [min]"));
  sheet.SetValue(1, 10, Pick(gr, "General regression coefficients4", "Συντελεστές γραμμικής παλινδρόμησης4"));
  // K1 and L1 are emptied because FormatFootnotes merges them with J1, whose caption then spans
  // the slope, offset and R2 columns.
  sheet.SetValue(1, 11, "");
  sheet.SetValue(1, 12, "");
  sheet.SetValue(1, 13, Pick(gr, "Average Deviation error", "Μέσο σφάλμα πρόβλεψης"));
  sheet.SetValue(1, 14, Pick(gr, "Average Absolute Deviation error", "Μέσο απόλυτο σφάλμα πρόβλεψης"));
  sheet.SetValue(1, 15, Pick(gr, "Root Mean Square Deviation", "Μέση απόκλιση του σφάλματος πρόβλεψης"));
  sheet.SetValue(1, 16, Pick(gr, "Standard Uncertainty", "Τυπική αβεβαίότητα"));
  sheet.SetValue(2, 8, "");
  sheet.SetValue(2, 10, Pick(gr, "slope", "πολ/στής"));
  sheet.SetValue(2, 11, Pick(gr, "offset [m/s]", "σταθερός όρος [m/s]"));
  sheet.SetValue(2, 12, "R2");
  for (int c = 13; c <= 16; ++c) sheet.SetValue(2, c, "[m/s]");
  sheet.SetValue(5, 8, Pick(gr, "[2] of wind speeds", "[2] των ταχυτήτων"));
  sheet.SetValue(5, 9, Pick(gr, "[3] of Target site relative to Ref.site", "[3] της Περιοχής 2 ως προς την Περιοχή Αναφοράς 1"));
  sheet.SetValue(5, 10, Pick(gr, "[4] to convert Ref.site's wind speeds to Target site",
                             "[4] Γενικοί συντελεστές αναγωγής των ταχυτήτων της Περιοχής Αναφοράς 1,σε ταχύτητες της Περιοχής 2"));
}

// Steps 3 and 4: the merged captions and the footnote row.
void FormatFootnotes(Worksheet& sheet) {
  sheet.Merge(RangeRef::Block(1, 10, 1, 12));
  // Note 4 is the long one, so it gets the width of three columns to wrap in.
  sheet.Merge(RangeRef::Block(5, 10, 5, 12));
  Range notes = sheet.GetRange("C5:P5");
  notes.SetWrapText();
  // Row 5 gets its font here because the block that FormatSummaryBlock resets ends at row 4; these
  // settings therefore survive that later step.
  notes.SetFontSize(7);
  notes.SetFontColour(Colour::FromRgb(Rgb(128, 128, 128)));
  notes.SetVerticalAlignment(VAlign::Top);
}

// Step 5: the results of the concurrent data.
void WriteConcurrentResults(Worksheet& sheet, const CorrelationRun& run) {
  const CorrArrays& a = run.Arrays;
  sheet.SetValue(3, 7, run.CorrOverallCount);
  // The indices 0, 0 select the overall figures, as for the mean speeds of the two sites.
  sheet.SetValue(3, 8, a.Result(kCorrCoeff, kQtySpeed, 0, 0));
  sheet.SetValue(3, 9, run.CorrTimeShift);
  sheet.SetValue(3, 10, a.Result(kSlope, kQtySpeed, 0, 0));
  sheet.SetValue(3, 11, a.Result(kOffset, kQtySpeed, 0, 0));
  sheet.SetValue(3, 12, a.Result(kRSquared, kQtySpeed, 0, 0));
  sheet.SetValue(3, 13, run.CorrMeanDeviation);
  sheet.SetValue(3, 14, run.CorrMeanAbsDeviation);
  sheet.SetValue(3, 15, run.CorrRmsDeviation);
  sheet.SetValue(3, 16, run.CorrStdUncertainty);
}

// Steps 6 and 7: the block's formats, ending with its three frames.
void FormatSummaryBlock(Worksheet& sheet, const CorrelationRun& run) {
  Range block = sheet.GetRange("C1:P4");
  // This reset has to come first. It sets the font of whole cells, on which the coloured
  // superscript marks are then laid, and it wipes all borders, so frames drawn before it would be
  // lost.
  block.Format([](CellStyle& s) {
    s.font.colour = Colour::Auto();
    s.font.size = 9;
    s.font.name = "Arial";
    s.borders = Borders{};
  });
  sheet.GetRange("C1:P1").SetWrapText();
  RaiseFootnoteMark(sheet, 1, 6, '1');
  RaiseFootnoteMark(sheet, 1, 8, '2');
  RaiseFootnoteMark(sheet, 1, 9, '3');
  RaiseFootnoteMark(sheet, 1, 10, '4');
  if (run.HostIsVersion12Plus) Frames(sheet);
  sheet.GetRange("J3:P3").SetNumberFormat("#0.00");
  sheet.GetRange("D2:E2").SetNumberFormat("d/m/yyyy hh:mm");
  sheet.GetRange("D4:E4").SetNumberFormat("d/m/yyyy hh:mm");
  sheet.GetRange("H3").SetNumberFormat("#0.000");
  // Must follow the format of J3:P3, which includes L3: R2 keeps three decimals like the
  // correlation coefficient, while slope and offset show two. A value of 0.876 would otherwise
  // read 0.88.
  sheet.GetRange("L3").SetNumberFormat("#0.000");
  block.SetBold();
  // Undoes the bold just set on the whole block for the sub-captions and units; in the reverse
  // order they would end up bold.
  sheet.GetRange("J2:P2").SetBold(false);
  sheet.GetRange("H3").SetFontColour(Colour::FromRgb(Rgb(255, 0, 0)));
  // Fills of an earlier run are removed before the new ones are set, since formats stay on the
  // sheet between runs.
  block.ClearFill();
  sheet.GetRange("C1:P1").SetFill(Colour::FromRgb(Rgb(255, 255, 204)));
  // Grey marks the cells that carry no value: the site columns in the results row, and the result
  // columns in the rows of the two sites.
  for (const char* empty : {"C3:F3", "G2:I2", "G4:P4"}) sheet.GetRange(empty).SetFill(Colour::FromRgb(Rgb(191, 191, 191)));
  block.SetHorizontalAlignment(HAlign::Center);
  block.SetVerticalAlignment(VAlign::Center);
  // The columns first: the rows' heights follow the widths their wrapped captions end up in, so
  // that the block comes out the same whatever widths the sheet had before.
  sheet.AutoFitColumns(3, 16, 1, 4);
  // Stops at row 4, so the height of the footnote row is not set here.
  sheet.AutoFitRows(1, 4);
  // Whatever the host version, the block ends with its three frames.
  Frames(sheet);
}

}  // namespace

void WriteCorrelationSummary(Worksheet& sheet, const CorrelationRun& run) {
  // The texts and values go in before the formatting, because FormatSummaryBlock reads the
  // captions back to find their footnote marks and fits columns and rows to what the cells hold.
  WriteSiteValues(sheet, run);
  WriteCaptionsAndFootnotes(sheet, run);
  FormatFootnotes(sheet);
  WriteConcurrentResults(sheet, run);
  FormatSummaryBlock(sheet, run);
  // One table with its footnotes: its rows print together, its parts side by side.
  sheet.page_setup.tables.clear();
  // Registers C1:P5, the footnote row included. The list was emptied just before, so a printed
  // table that should be kept has to be added after this function has run.
  AddPrintedTable(sheet, RangeRef::Block(1, 3, 5, 16));
}

}  // namespace velantis
