// The Shear tables with one row per speed bin and one column per direction sector: the
// wind-shear exponent (Shear Table 2) and the speed-up ratio (Shear Table 8).

#include <string>

#include "host/model/application.h"
#include "host/model/palette.h"
#include "host/model/range.h"
#include "host/model/worksheet.h"
#include "host/text/vb_text.h"
#include "results/run_state.h"
#include "sheets/bin_sector_table.h"
#include "sheets/shear_tables.h"
#include "velantis2_slots.h"
#include "workbook/command_row_heights.h"

namespace velantis {

namespace {

// The frame of a bin-by-sector table from (R, C) to (lastRow, lastCol): small print, bin labels
// in the table colour behind a thin line, the header in `headerFont` on the table colour, a
// double outline and the banding of the bin rows.
void FormatBinTableFrame(Worksheet& sheet, int R, int C, int lastRow, int lastCol, const Colour& tableColour,
                         const Colour& headerFont) {
  // The parts overlap, so the order counts: the corner cell belongs to both the label column and
  // the header, and as the header is set later the corner ends up centred, in the header font on
  // the table colour.
  Range block = sheet.GetRange(R, C, lastRow, lastCol);
  block.SetFontSize(8);
  block.SetRowHeight(kNumberTableRowHeight);
  Range labels = sheet.GetRange(R, C, lastRow, C);
  labels.SetBorder(Edge::Right, LineStyle::Continuous, BorderWeight::Thin);
  labels.SetHorizontalAlignment(HAlign::Right);
  labels.SetFontColour(tableColour);
  labels.SetBold(true);
  Range header = sheet.GetRange(R, C, R, lastCol);
  header.SetHorizontalAlignment(HAlign::Center);
  header.SetBold(true);
  header.SetFontColour(headerFont);
  header.SetFill(tableColour);
  ApplyDoubleOutline(block);
  ApplyPairBanding(sheet, block, 5, 26);
}

}  // namespace

// Writes the table at a fixed place, title in row 30 and header in row 31. Besides the cells it
// leaves weightedAlpha and weightedAlphaSdv in the context. The firstShearBin of the context must
// be set before the call, since the average formulas and the hidden rows depend on it.
void WriteShearExponentTable(ShearContext& c) {
  const RunState& s = c.state;
  Worksheet& sheet = c.sheet;
  const int R = 31, C = 3;
  const int n = c.Sectors();
  const double minCount = ShearMinBinCount(s);
  // A count equal to the minimum is enough.
  auto enough = [minCount](int count) { return double(count) >= minCount; };
  c.app.SetStatusBar("Preparing the wind shear table...");

  // Title and the note on the share of valid exponents.
  sheet.SetValue(R - 1, C, c.Text("Wind Shear exp. coef. α", "Εκθετικός συντελεστής α"));
  Range title = sheet.Cells(R - 1, C);
  title.SetFontColour(Colour::FromRgb(Rgb(51, 102, 204)));
  title.SetBold(true);
  // The slot holds a fraction: 0.873 becomes the text 87.30, and the percent sign is added below.
  const std::string p = FormatNumber(double(s.Settings[vesk_slot::kAcceptedShearShare] * 100.0f), "0.00");
  const std::string t = SingleText(s.Settings[vesk_slot::kShearMinimumR2]);
  // The note sits above the last column of the table and is right-aligned, so its text runs to the
  // left over the title row.
  Range validity = sheet.Cells(R - 1, C + n + 2);
  validity.SetHorizontalAlignment(HAlign::Right);
  validity.SetFontColour(GreyFont());
  validity.SetBold(false);
  validity.SetFontSize(8);
  if (c.Anemometers() == 2) {
    sheet.SetValue(R - 1, C + n + 2, c.Text("Data percentage with valid α : ", "Ποσοστό δεδομένων με αποδεκτό α : ") + p + "%");
  } else {
    // In both languages the "2" is the 23rd character of this text. A change of the wording before
    // it must keep that position or change the number used below.
    sheet.SetValue(R - 1, C + n + 2, c.Text("Data percentage with R2>", "Ποσοστό δεδομένων με R2>") + t + " : " + p + "%");
    // The "2" of "R2" raised.
    validity.SetCharactersFont(23, 1, [](Font& f) { f.script = Script::Superscript; });
  }

  sheet.SetValue(R, C, "m/s");

  // Means of alpha weighted by the records of each shown cell of the bins from 5 m/s up.
  double sumAlpha = 0, sumSdv = 0;
  long long records = 0;
  // Bin 6 is the first one from 5 m/s up. This start is fixed and does not follow firstShearBin,
  // in keeping with the "U > 5m/s" of the two notes.
  for (int b = 6; b <= kShearBins; ++b)
    for (int sec = 1; sec <= n; ++sec) {
      const int count = ArrayValueOrZero(s.SectorBinCounts, sec, b);
      if (!enough(count)) continue;
      // Each cell counts by its records: an exponent of 0.20 with 100 records and one of 0.10 with
      // 300 give (20 + 30) / 400 = 0.125, not 0.15. The deviations are averaged with the same
      // weights.
      sumAlpha += double(ArrayValueOrZero(s.SectorBinStats, sec, b, 1)) * count;
      sumSdv += double(ArrayValueOrZero(s.SectorBinStats, sec, b, 2)) * count;
      records += count;
    }
  // Without any cell that has enough records both means are 0, which avoids a division by zero.
  c.weightedAlpha = records > 0 ? sumAlpha / double(records) : 0.0;
  c.weightedAlphaSdv = records > 0 ? sumSdv / double(records) : 0.0;
  // The weighted mean goes where the average row and the average column cross, the weighted
  // deviation one row down and one column to the right, where the two sdv lines cross.
  sheet.SetValue(R + 27, C + n + 1, c.weightedAlpha);
  sheet.SetNote(R + 27, C + n + 1,
                c.Text("Weighted mean value, for U > 5m/s, according to the number of data of each wind speed & direction bin",
                       "Σταθμισμένη μέση τιμή για U > 5m/s, αναλογικά με την αριθμό των δεδομένων ανά ταχύτητα και διεύθυνση"));
  sheet.SetValue(R + 28, C + n + 2, c.weightedAlphaSdv);
  sheet.SetNote(R + 28, C + n + 2,
                c.Text("Weighted average of the SDV values, for U > 5m/s, according to the number of data of each wind speed & direction bin",
                       "Σταθμισμένος μ.ο. των τυπικών αποκλίσεων για U > 5m/s, αναλογικά με την αριθμό των δεδομένων ανά ταχύτητα και διεύθυνση"));

  // Body, bin summaries, sector summaries.
  for (int b = 1; b <= kShearBins; ++b)
    for (int sec = 1; sec <= n; ++sec)
      if (enough(ArrayValueOrZero(s.SectorBinCounts, sec, b)))
        sheet.SetValue(R + b, C + sec, ArrayValueOrZero(s.SectorBinStats, sec, b, 1));
  for (int b = 1; b <= kShearBins; ++b) {
    sheet.SetValue(R + b, C, SpeedBinLabel(s, b));
    // The summary of a bin is judged by the count of the bin itself, not by its cells. With a
    // minimum of 10, twelve sectors of 5 records show no cell, yet a bin count of 60 shows the
    // summary. A bin below the minimum gets an empty text.
    const bool shown = enough(ArrayValueOrZero(s.BinCounts, b));
    sheet.SetValue(R + b, C + n + 1, shown ? CellValue(ArrayValueOrZero(s.BinStats, b, 1)) : CellValue(""));
    sheet.SetValue(R + b, C + n + 2, shown ? CellValue(ArrayValueOrZero(s.BinStats, b, 2)) : CellValue(""));
  }
  for (int sec = 1; sec <= n; ++sec) {
    sheet.SetValue(R, C + sec, ShearSectorLabel(s, sec));
    // The deviation of a sector needs one record at least; the minimum count of the bins is not
    // applied here.
    sheet.SetValue(R + 28, C + sec,
                   ArrayValueOrZero(s.SectorCounts, sec) > 0 ? CellValue(ArrayValueOrZero(s.SectorStats, sec, 2)) : CellValue(""));
    // The formula starts at the first shear bin, so the rows hidden further down take no part in
    // it. With firstShearBin 6 it covers rows 37 to 57.
    WriteAverageFormula(sheet, R + 27, C + sec, R + c.firstShearBin, R + 26);
  }
  const std::string average = c.Text("average", "μέση τιμή");
  const std::string sdv = c.Text("sdv", "τυπική απόκλιση");
  sheet.SetValue(R, C + n + 1, average);
  sheet.SetValue(R + 27, C, average);
  sheet.SetValue(R, C + n + 2, sdv);
  sheet.SetValue(R + 28, C, sdv);

  sheet.GetRange(R + 1, C + 1, R + 28, C + n + 2).SetNumberFormat("0.000");

  // Formats of the table, later ones over earlier ones.
  const int lastRow = R + 28, lastCol = C + n + 2;
  const Colour blue = Colour::FromRgb(Rgb(51, 102, 204));
  const Colour black = Colour::FromRgb(Rgb(0, 0, 0));
  FormatBinTableFrame(sheet, R, C, lastRow, lastCol, blue, Colour::FromRgb(Rgb(255, 255, 204)));
  // The columns are formatted before the two summary rows, so where they cross the row wins: the
  // average row turns its sdv cell bold and black, and the sdv row takes the bold off the average
  // column.
  Range averageColumn = sheet.GetRange(R, C + n + 1, lastRow, C + n + 1);
  averageColumn.SetFill(Colour::FromIndex(15));
  averageColumn.SetBold(true);
  Range sdvColumn = sheet.GetRange(R, lastCol, lastRow, lastCol);
  sdvColumn.SetFill(Colour::FromIndex(15));
  sdvColumn.SetBold(false);
  sdvColumn.SetFontColour(GreyFont());
  Range averageRow = sheet.GetRange(R + 27, C, R + 27, lastCol);
  averageRow.SetFill(Colour::FromIndex(15));
  averageRow.SetBold(true);
  averageRow.SetFontColour(black);
  Range sdvRow = sheet.GetRange(R + 28, C, R + 28, lastCol);
  sdvRow.SetFill(Colour::FromIndex(15));
  sdvRow.SetBold(false);
  sdvRow.SetFontColour(GreyFont());
  // The two weighted values lie on such crossings and get their own colours last, or the row
  // formats would cover them.
  Range weighted = sheet.Cells(R + 27, C + n + 1);
  weighted.SetBold(true);
  weighted.SetFontColour(Colour::FromRgb(Rgb(0, 32, 96)));
  Range weightedSdv = sheet.Cells(R + 28, lastCol);
  weightedSdv.SetBold(false);
  weightedSdv.SetFontColour(Colour::FromRgb(Rgb(32, 64, 96)));
  // The frame gave the header a pale font for the blue fill. These two header cells now have a
  // grey fill, so they are set to black.
  sheet.Cells(R, C + n + 1).SetFontColour(black);
  Range sdvHeader = sheet.Cells(R, lastCol);
  sdvHeader.SetFontColour(black);
  sdvHeader.SetBold(false);

  // Hides the bins below the first shear bin: with firstShearBin 6 these are rows 32 to 36.
  HideRows(sheet, R + 1, R + c.firstShearBin - 1);
  WriteSilverNote(sheet, R + 29, lastCol, ShearMinimumDataNote(s), true);
  WriteSilverNote(sheet, R + 29, C, ShearHeightNote(s, s.DirectionAtReferenceHeight), false);
}

// Places itself below the table whose header row is in c.tableRow, so a table must have set that
// row before. It also uses the hub bin speeds of the context, and at the end it passes its own row
// and the row for the picture on.
void WriteSpeedUpTable(ShearContext& c) {
  const RunState& s = c.state;
  Worksheet& sheet = c.sheet;
  const int n = c.Sectors();
  const int ic = c.Anemometers();
  const double minCount = ShearMinBinCount(s);
  c.app.SetStatusBar("Preparing the Speed-up table...");
  // Leaves room for a table with a pair of rows for each anemometer and for the hub. With 3
  // anemometers and tableRow 100 that table ends in row 108, this title goes to 111 and the header
  // to 112.
  const int R = c.tableRow + 2 * ic + 6, C = 3;
  const int ref = s.ReferenceInstrument[kWindSpeed];
  // A reference number outside the instrument range gives a height of 0 instead of a read past the
  // array.
  const float refHeight = ref >= 1 && ref <= kMaxInstruments ? s.Heights[std::size_t(ref)] : 0.0f;

  const std::string titleText = c.Text("Speed-up ratio", "Συντελεστής υπερτάχυνσης") +
                                c.Text("  ( wind speed at hub height vs ref.anemometer: U", "  ( λόγος ταχυτήτων U") +
                                FormatNumber(s.TowerHeight, "0") + c.Text("m / U", "μ / U") + FormatNumber(refHeight, "0") +
                                c.Text("m )", "μ )");
  sheet.SetValue(R - 1, C, titleText);
  Range title = sheet.Cells(R - 1, C);
  title.SetFontColour(Colour::FromRgb(Rgb(102, 102, 153)));
  title.SetBold(true);
  // The find result counts bytes, but the font call needs characters, and a Greek letter takes two
  // bytes in UTF-8. In the Greek title the bracket is character 27 though 49 bytes stand before
  // it, hence the code point counts.
  const std::size_t open = titleText.find('(');
  if (open != std::string::npos)
    title.SetCharactersFont(CodePointCount(titleText.substr(0, open)) + 1, CodePointCount(titleText),
                            [](Font& f) { f.bold = false; });

  sheet.SetValue(R, C, "m/s");
  for (int b = 1; b <= kShearBins; ++b)
    for (int sec = 1; sec <= n; ++sec)
      if (double(ArrayValueOrZero(s.SpeedUpCounts, sec, b)) >= minCount)
        sheet.SetValue(R + b, C + sec, ArrayValueOrZero(s.SpeedUpRatios, sec, b, 1));
  // The last column, n + 4, is the all-directions one. It equals C + n + 1 only while C is 3, so
  // moving the table means changing both.
  for (int b = 1; b <= kShearBins; ++b) {
    sheet.SetValue(R + b, C, SpeedBinLabel(s, b));
    const HubBinSpeeds& bin = c.hub.bins[std::size_t(b)];
    // The ratio is taken from the two mean speeds of the bin: means of 8 and 10 m/s give 1.25. A
    // bin with too few records gets an empty text.
    if (double(bin.count) < minCount) {
      sheet.SetValue(R + b, n + 4, "");
    } else if (bin.firstMean != 0) {
      // A bin without a reference speed has no ratio; its cell stays unwritten.
      sheet.SetValue(R + b, n + 4, bin.secondMean / bin.firstMean);
    }
  }
  for (int sec = 1; sec <= n; ++sec) {
    sheet.SetValue(R, C + sec, ShearSectorLabel(s, sec));
    WriteAverageFormula(sheet, R + 27, C + sec, R + c.firstShearBin, R + 26);
  }
  const std::string average = c.Text("average", "μέση τιμή");
  sheet.SetValue(R, n + 4, average);
  sheet.SetValue(R + 27, C, average);
  const float refMean = ArrayValueOrZero(s.OverallStats, s.SpeedPosition, ref, 1);
  // The corner value is the ratio of the two overall means, not an average of the column above it:
  // 7.5 m/s at the hub and 6 m/s at the reference give 1.25. If the reference mean is 0 the cell
  // is not written.
  if (refMean != 0) sheet.SetValue(R + 27, n + 4, s.Settings[vesk_slot::kMeanSpeedHub] / refMean);

  sheet.GetRange(R + 1, 4, R + 27, n + 4).SetNumberFormat("0.0000");

  const int lastRow = R + 27, lastCol = n + 4;
  const Colour purple = Colour::FromRgb(Rgb(102, 102, 153));
  FormatBinTableFrame(sheet, R, C, lastRow, lastCol, purple, Colour::FromRgb(Rgb(255, 255, 255)));
  // Set after the frame, so the grey fill replaces the table colour in the last header cell, whose
  // white font is turned black below for the same reason.
  Range all = sheet.GetRange(R, lastCol, lastRow, lastCol);
  all.SetFill(Colour::FromIndex(15));
  all.SetBold(false);
  Range averageRow = sheet.GetRange(lastRow, C, lastRow, lastCol);
  averageRow.SetFill(Colour::FromIndex(15));
  averageRow.SetBold(false);
  averageRow.SetFontColour(Colour::FromRgb(Rgb(0, 0, 0)));
  sheet.Cells(lastRow, lastCol).SetBold(true);
  sheet.Cells(R, lastCol).SetFontColour(Colour::FromRgb(Rgb(0, 0, 0)));

  // The bins below 5 m/s: five rows, whatever the first shear bin.
  HideRows(sheet, R + 1, R + 5);
  WriteSilverNote(sheet, R + 28, lastCol, ShearMinimumDataNote(s), true);
  WriteSilverNote(sheet, R + 28, C, ShearHeightNote(s, false), false);

  c.tableRow = R;
  // The table ends in R + 27 and the notes take R + 28, so the picture starts after one free row.
  c.shearPictureRow = R + 30;
}

}  // namespace velantis
