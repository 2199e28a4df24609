// The Shear tables with one row (or pair of rows) per height: wind speed statistics per
// anemometer, average and maximum speed per direction and height, turbulence intensity per
// height and the Weibull parameters per height.

#include <fstream>
#include <string>
#include <vector>

#include "host/model/application.h"
#include "host/model/palette.h"
#include "host/model/range.h"
#include "host/model/worksheet.h"
#include "host/text/vb_text.h"
#include "results/run_state.h"
#include "results/library_text_fields.h"
#include "results/sheet_builder_support.h"
#include "sheets/shear_tables.h"
#include "velantis2_slots.h"
#include "velantis2_exchange_files.h"
#include "workbook/command_row_heights.h"

namespace velantis {
namespace {

// Despite the name, k chooses the statistic: the callers pass 1 for the mean and 4 for the
// maximum.
float OverallMean(const RunState& s, int position, int instrument, int k) {
  return ArrayValueOrZero(s.OverallStats, position, instrument, k);
}

// The side labels "(measured)" and "(calculated)" in grey, 8 points.
void WriteSideLabel(Worksheet& sheet, int row, int col, const std::string& text) {
  sheet.SetValue(row, col, text);
  Range cell = sheet.Cells(row, col);
  cell.SetFontColour(GreyFont());
  cell.SetFontSize(8);
}

// Formats shared by the two-rows-per-height tables (Tables 4, 5 and 7): font and row height,
// the number format of each value row pair, banding, header, outline, the all-directions
// column, the heights and the label column.
struct PairTableLook {
  // What differs between the pair tables: the header colour as a packed RGB value, the number
  // formats of the upper and lower row of a pair, and whether the lower row is grey.
  long headerRgb;
  std::string firstRowFormat;
  std::string secondRowFormat;
  bool secondRowGrey;
};

// Expects the header in row R and the pairs directly below it, so lastRow must be R + 2 * pairs.
// The steps overlap and later ones win; the column formats therefore come after the row formats.
void FormatPairTable(Worksheet& sheet, int R, int C, int lastRow, int lastCol, int pairs, const PairTableLook& look) {
  Range block = sheet.GetRange(R, C, lastRow, lastCol);
  block.SetFontSize(8);
  block.SetRowHeight(kShearPairRowHeight);
  // i is the offset of the lower row of a pair: the first pair is R + 1 and R + 2, the second R +
  // 3 and R + 4.
  for (int i = 2; i <= 2 * pairs; i += 2) {
    sheet.GetRange(R + i - 1, C, R + i - 1, lastCol).SetNumberFormat(look.firstRowFormat);
    Range second = sheet.GetRange(R + i, C, R + i, lastCol);
    second.SetNumberFormat(look.secondRowFormat);
    if (look.secondRowGrey) second.SetFontColour(Colour::FromRgb(Rgb(153, 153, 153)));
  }
  ApplyPairBanding(sheet, block, 4, 2 * pairs);
  Range header = sheet.GetRange(R, C, R, lastCol);
  header.SetHorizontalAlignment(HAlign::Center);
  header.SetFill(Colour::FromRgb(look.headerRgb));
  header.SetFontColour(Colour::FromRgb(Rgb(255, 255, 255)));
  header.SetBold(true);
  ApplyDoubleOutline(block);
  // Follows the header, so the last header cell takes the grey fill and keeps the white bold font.
  Range all = sheet.GetRange(R, lastCol, lastRow, lastCol);
  all.SetFill(Colour::FromRgb(Rgb(192, 192, 192)));
  all.SetBold(true);
  // The row formats above also reached the height column. Without the return to General a height
  // of 40 would read 40.00, or 4000.0% in the turbulence table.
  Range heights = sheet.GetRange(R, C, lastRow, C);
  heights.SetBold(true);
  heights.SetNumberFormat("General");
  Range labels = sheet.GetRange(R, C + 1, lastRow, C + 1);
  labels.SetHorizontalAlignment(HAlign::Center);
  labels.SetBorder(Edge::Right, LineStyle::Continuous, BorderWeight::Medium);
}

}  // namespace

// One row per anemometer from the overall statistics, then a row for the hub height from the
// Settings slots. The means are also kept in c.meanSpeeds.
void WriteWindSpeedStatisticsTable(ShearContext& c) {
  const RunState& s = c.state;
  Worksheet& sheet = c.sheet;
  const int R = 11, C = 11;
  const int ic = c.Anemometers();
  c.app.SetStatusBar("Preparing 1st Table with the Stat. values / anemometer...");

  sheet.SetValue(R - 1, C, c.Text("Wind Speed Statistics", "Στατιστικές τιμές ταχύτητας ανέμου"));
  Range title = sheet.Cells(R - 1, C);
  title.SetBold(true);
  title.SetFontColour(Colour::FromRgb(Rgb(0, 128, 128)));

  // The averaging time in the header follows the time step: 600 seconds give "10".
  const std::string minutes = FormatNumber(double(s.TimeStepSeconds) / 60.0, "#");
  sheet.SetValue(R, C, c.Text("Height", "Ύψος"));
  sheet.SetValue(R, C + 1, c.Text("Mean", "Μέση τιμή"));
  sheet.SetValue(R, C + 2, c.Greek() ? "Μέγιστη (μ.ο. " + minutes + "min)" : "Max (" + minutes + "min ave)");
  sheet.SetValue(R, C + 3, c.Text("Max. Gust", "Ριπή"));

  // The list counts from 0 while the anemometers count from 1, so anemometer 1 is stored at index
  // 0. It is built anew here and holds no hub value.
  c.meanSpeeds.assign(std::size_t(ic), 0.0);
  for (int i = 1; i <= ic; ++i) {
    const float mean = OverallMean(s, s.SpeedPosition, i, 1);
    sheet.SetValue(R + i, C, s.Heights[std::size_t(i)]);
    sheet.SetValue(R + i, C + 1, mean);
    sheet.SetValue(R + i, C + 2, OverallMean(s, s.SpeedPosition, i, 4));
    // Without gust data the column keeps its header and the cells stay unwritten. The hub row
    // below never gets a gust.
    if (s.QuantityPresent[kGust]) sheet.SetValue(R + i, C + 3, OverallMean(s, s.GustPosition, i, 4));
    c.meanSpeeds[std::size_t(i - 1)] = double(mean);
  }
  // With 3 anemometers the hub row is row 15, directly below the last measured one.
  const int hub = R + ic + 1;
  sheet.SetValue(hub, C, s.TowerHeight);
  sheet.SetValue(hub, C + 1, s.Settings[vesk_slot::kMeanSpeedHub]);
  sheet.SetValue(hub, C + 2, s.Settings[vesk_slot::kMaxSpeedHub]);
  sheet.GetRange(hub, C, hub, C + 2).SetFontColour(GreyFont());

  WriteSideLabel(sheet, R + 1, C + 4, c.Text("   (measured)", "   (μετρήσεις)"));
  WriteSideLabel(sheet, hub, C + 4, c.Text("   (calculated)", "   (εκτίμηση)"));

  sheet.GetRange(R, C + 1, hub, C + 3).SetNumberFormat("0.00");
  // The height column includes the header cell, so it is formatted before the header, which then
  // gives that cell its own fill and font.
  Range first = sheet.GetRange(R, C, hub, C);
  first.SetBold(true);
  first.SetFill(Colour::FromIndex(40));
  first.SetHorizontalAlignment(HAlign::Center);
  Range header = sheet.GetRange(R, C, R, C + 3);
  header.SetBold(true);
  header.SetFontSize(8);
  header.SetFontColour(Colour::FromRgb(Rgb(255, 255, 255)));
  header.SetWrapText(true);
  header.SetHorizontalAlignment(HAlign::Center);
  header.SetVerticalAlignment(VAlign::Center);
  header.SetFill(Colour::FromRgb(Rgb(0, 128, 128)));
  header.SetRowHeight(kShearHeaderRowHeight);
  ApplyDoubleOutline(sheet.GetRange(R, C, hub, C + 3));
  // A medium line between the last anemometer and the hub height.
  sheet.GetRange(R, C, R + ic, C + 3).SetBorder(Edge::Bottom, LineStyle::Continuous, BorderWeight::Medium);
}

// Writes an average and a maximum row for each height, with values from the level and hub
// statistics of the context, which must be filled beforehand. Its header row is left in
// c.tableRow.
void WriteDirectionSpeedTable(ShearContext& c) {
  const RunState& s = c.state;
  Worksheet& sheet = c.sheet;
  // The turbulence table works out its place from the same row 67 written as a number, so the two
  // must be changed together.
  const int R = 67, C = 2;
  const int n = c.Sectors();
  const int ic = c.Anemometers();
  c.app.SetStatusBar("Preparing the Mean & Max wind speeds per direction...");

  sheet.SetValue(R - 1, C, c.Text("Average and Max (", "Μέση και Μέγιστη (") +
                               FormatNumber(double(s.TimeStepSeconds) / 60.0, "0") +
                               c.Text("min) wind speed per direction", "λεπτου) ταχύτητα ανά διεύθυνση"));
  Range title = sheet.Cells(R - 1, C);
  title.SetFontColour(Colour::FromRgb(Rgb(0, 128, 128)));
  title.SetBold(true);

  sheet.SetValue(R, C, c.Text("Height", "Ύψος"));
  sheet.SetValue(R, C + 1, "U");
  for (int sec = 1; sec <= n; ++sec) sheet.SetValue(R, C + 1 + sec, ShearSectorLabel(s, sec));
  sheet.SetValue(R, C + n + 2, c.Text("All Dirs", "Σύνολο"));

  // The anemometer levels, then the hub height as level IC + 1. Levels of other quantities
  // beyond the anemometers have no height and are not shown.
  for (int o = 1; o <= ic + 1; ++o) {
    const bool hub = o == ic + 1;
    // Level 1 takes rows 68 and 69. With 3 anemometers the hub is level 4 and takes rows 74 and
    // 75.
    const int ave = R + 2 * o - 1, max = R + 2 * o;
    sheet.SetValue(ave, C, hub ? s.TowerHeight : s.Heights[std::size_t(o)]);
    sheet.SetValue(ave, C + 1, c.Text("Ave", "μέση"));
    sheet.SetValue(max, C + 1, c.Text("Max", "μέγιστη"));
    // The second limit keeps the index inside the per-sector statistics of the context. The header
    // above is written for all n sectors.
    for (int sec = 1; sec <= n && sec <= kShearMaxSectors; ++sec) {
      const SpeedCountStats& v = hub ? c.hub.hubSectors[std::size_t(sec)]
                                     : c.hub.levelSectors[std::size_t(o)][std::size_t(sec)];
      // A sector without records leaves both cells unwritten, so that no zero passes for a
      // measured speed.
      if (v.count <= 0) continue;
      sheet.SetValue(ave, C + 1 + sec, v.mean);
      sheet.SetValue(max, C + 1 + sec, v.maximum);
    }
    // The all-directions values do not come from the sectors: for the hub they are Settings slots,
    // for an anemometer the overall mean and maximum.
    sheet.SetValue(ave, C + n + 2, hub ? s.Settings[vesk_slot::kMeanSpeedHub] : ArrayValueOrZero(s.OverallStats, s.SpeedPosition, o, 1));
    sheet.SetValue(max, C + n + 2, hub ? s.Settings[vesk_slot::kMaxSpeedHub] : ArrayValueOrZero(s.OverallStats, s.SpeedPosition, o, 4));
  }
  WriteSideLabel(sheet, R + 1, C + n + 3, c.Text("   (measured)", "   (μετρήσεις)"));
  WriteSideLabel(sheet, R + 2 * ic + 1, C + n + 3, c.Text("   (calculated)", "   (εκτίμηση)"));

  const int lastRow = R + 2 * ic + 2, lastCol = C + n + 2;
  FormatPairTable(sheet, R, C, lastRow, lastCol, ic + 1, {Rgb(0, 128, 128), "0.00", "0.00", true});
  // Separates measured from calculated: the line runs under the maximum row of the last
  // anemometer, row 73 when there are 3.
  sheet.GetRange(R + 2 * ic, C, R + 2 * ic, lastCol).SetBorder(Edge::Bottom, LineStyle::Continuous, BorderWeight::Medium);
  c.tableRow = R;
}

// Reads the values from an exchange file whose lines must follow the order of the heights. The
// table has no hub rows, because the loop ends with the last anemometer.
void WriteTurbulencePerHeightTable(ShearContext& c) {
  const RunState& s = c.state;
  Worksheet& sheet = c.sheet;
  c.app.SetStatusBar("Preparing the Turbulence Intensity results per Height...");
  // Without a standard deviation there is no turbulence intensity. The return comes before any
  // cell is written and leaves c.tableRow as it was.
  if (s.SdvPosition <= 0) return;
  const int n = c.Sectors();
  const int ic = c.Anemometers();
  // With 3 anemometers the direction table ends in row 75; this title goes to 78 and the header to
  // 79.
  const int R = 67 + 2 * ic + 6, C = 2;
  const double minCount = ShearMinBinCount(s);

  const std::string titleText = c.Text("Turbulence Intensity per Height  (calculated at",
                                       "Ένσταση της τύρβης ανά ύψος  (υπολογισμένη στα") +
                                PlainNumberText(s.TiReferenceSpeed) + "m/s ±" + PlainNumberText(s.TiHalfBand) + "m/s)";
  sheet.SetValue(R - 1, C, titleText);
  Range title = sheet.Cells(R - 1, C);
  title.SetFontColour(Colour::FromRgb(Rgb(128, 128, 0)));
  title.SetBold(true);
  const std::size_t open = titleText.find('('), close = titleText.find(')');
  if (open != std::string::npos && close != std::string::npos) {
    // Start and length are counted in characters, since the Greek title has more bytes than
    // characters. The length takes in both brackets.
    const int start = CodePointCount(titleText.substr(0, open)) + 1;
    const int length = CodePointCount(titleText.substr(open, close - open + 1));
    title.SetCharactersFont(start, length, [](Font& f) { f.bold = false; });
  }

  sheet.SetValue(R, C, c.Text("Height", "Ύψος"));
  sheet.SetValue(R, C + 1, "T.I.");
  for (int sec = 1; sec <= n; ++sec) sheet.SetValue(R, C + 1 + sec, ShearSectorLabel(s, sec));
  sheet.SetValue(R, C + n + 2, c.Text("All Dirs", "Σύνολο"));

  const std::filesystem::path file = WorkingFile(s, exchange_file::kTurbulenceByHeight);
  std::ifstream in(file, std::ios::binary);
  std::string line;
  // A missing file or missing lines leave their cells empty.
  auto next = [&]() -> bool { return in && bool(std::getline(in, line)); };
  for (int i = 1; i <= ic; ++i) {
    const int ave = R + 2 * i - 1, max = R + 2 * i;
    sheet.SetValue(ave, C, s.Heights[std::size_t(i)]);
    sheet.SetValue(ave, C + 1, "Ave");
    sheet.SetValue(max, C + 1, "Max");
    // A height uses two lines and then one per sector, 14 lines for 12 sectors. The first line is
    // passed over; the second holds the values of all directions. If the file ends here, the
    // height and its labels still stand without values.
    if (!next() || !next()) continue;
    if (FixedNumber(line, 4, 12) >= minCount) {
      // The file holds percentages, while the cell needs a fraction for its percent format: 12.5
      // is stored as 0.125 and shown as 12.5%.
      sheet.SetValue(ave, C + n + 2, FixedNumber(line, 13, 20) / 100.0);
      sheet.SetValue(max, C + n + 2, FixedNumber(line, 37, 44) / 100.0);
    } else {
      sheet.SetValue(ave, C + n + 2, "");
      sheet.SetValue(max, C + n + 2, "");
    }
    for (int sec = 1; sec <= n; ++sec) {
      if (!next()) break;
      // The line has already been read at this point, so skipping a sector with too few records
      // does not shift the ones after it.
      if (FixedNumber(line, 4, 12) < minCount) continue;
      sheet.SetValue(ave, C + 1 + sec, FixedNumber(line, 13, 20) / 100.0);
      sheet.SetValue(max, C + 1 + sec, FixedNumber(line, 37, 44) / 100.0);
    }
  }
  // The file is closed before the erase step, because Windows does not delete a file that this
  // stream still holds open.
  in.close();
  EraseAfterReading(s, file);

  FormatPairTable(sheet, R, C, R + 2 * ic, C + n + 2, ic, {Rgb(128, 128, 0), "0.0%", "0.0%", true});
  WriteSilverNote(sheet, R + 2 * ic + 1, C + n + 2, ShearMinimumDataNote(s), true);
  WriteSilverNote(sheet, R + 2 * ic + 1, C,
                  c.Text("The wind speed bin refers to each height", "Το διάστημα ταχύτητας αφορά το εκάστοτε ύψος"), false);
  c.tableRow = R;
}

// Fills a pair of rows, k above C, for each anemometer and for the hub height. All values come
// from the sector level table of the run state; no file is read.
void WriteWeibullPerHeightTable(ShearContext& c) {
  const RunState& s = c.state;
  Worksheet& sheet = c.sheet;
  const int n = c.Sectors();
  const int ic = c.Anemometers();
  c.app.SetStatusBar("Preparing the Weibull parameters per anemometer...");
  const int R = c.tableRow + 5, C = 2;

  sheet.SetValue(R - 1, C, c.Text("Weibull parameters per Height", "Συντελεστές κατανομής Weibull ανά ύψος"));
  Range title = sheet.Cells(R - 1, C);
  title.SetFontColour(Colour::FromRgb(Rgb(153, 51, 102)));
  title.SetBold(true);
  sheet.SetValue(R, C, c.Text("Height", "Ύψος"));
  sheet.SetValue(R, C + 1, c.Text("Const", "Συντελ."));
  for (int sec = 1; sec <= n; ++sec) sheet.SetValue(R, C + 1 + sec, ShearSectorLabel(s, sec));
  sheet.SetValue(R, C + n + 2, c.Text("All Dirs", "Σύνολο"));

  for (int m = 1; m <= ic + 1; ++m) {
    const int kRow = R + 2 * m - 1, cRow = R + 2 * m;
    sheet.SetValue(kRow, C, m <= ic ? s.Heights[std::size_t(m)] : s.TowerHeight);
    sheet.SetValue(kRow, C + 1, "k");
    sheet.SetValue(cRow, C + 1, "C");
    // Column n + 1 is the one for all directions, so it needs no separate step.
    for (int j = 1; j <= n + 1; ++j) {
      const float k = ArrayValueOrZero(s.SectorLevelTable, j, 0, m, 1);
      // A k of practically zero counts as no fit, and then C is left out as well, so the two cells
      // of a pair are filled together or not at all. The negated test also catches a k that is not
      // a number.
      if (!(k > 0.00001f)) continue;
      sheet.SetValue(kRow, C + 1 + j, k);
      sheet.SetValue(cRow, C + 1 + j, ArrayValueOrZero(s.SectorLevelTable, j, 0, m, 2));
    }
  }

  const int lastCol = C + n + 2;
  // The lower row is not greyed here, because C is a parameter of equal rank to k and not a
  // secondary value. It shows one decimal, k shows two.
  FormatPairTable(sheet, R, C, R + 2 * ic + 2, lastCol, ic + 1, {Rgb(153, 51, 102), "0.00", "0.0", false});
  sheet.GetRange(R + 2 * ic, C, R + 2 * ic, lastCol).SetBorder(Edge::Bottom, LineStyle::Continuous, BorderWeight::Medium);
  c.tableRow = R;
}

}  // namespace velantis
