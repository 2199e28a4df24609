// What each pair of Calculate SUPER Correlations leaves: one line of SuperCorrel.txt and its
// cells of the eight file-against-file matrices on the Belvanne2 sheet.

#include <cmath>
#include <string>

#include "correlation/corr_run_state.h"
#include "correlation/corr_super_run.h"
#include "host/model/worksheet.h"
#include "host/text/vb_number.h"
#include "host/text/vb_text.h"
#include "velantis2_slots.h"

namespace velantis {

namespace {

// A value that ToLong cannot convert becomes 0. The checks for sectors 1 to 8 below reject 0, so
// such a sector gets no vector and no name.
std::int32_t Rounded(float v) { return ToLong(v).value_or(0); }

std::string ListValueText(const ListValue& v) {
  if (const double* d = std::get_if<double>(&v)) return DoubleText(*d);
  return "\"" + std::get<std::string>(v) + "\"";
}

// A main sector that can index the engine's sector dimension.
bool IndexesSectors(int s) { return s >= 0 && s < kCorrSectorSlots; }

// A number the host would store from its text with three decimals ("0.873").
CellValue ThreeDecimals(float v) {
  // Going through the text fixes the stored digits: 0.87345 becomes "0.873" and then the number
  // 0.873. If the text does not parse back, the cell takes the text itself.
  const std::string text = FormatNumber(v, "0.000");
  if (const std::optional<double> d = ParseNumber(text)) return *d;
  return text;
}

// Each pair writes its labels again. That does no harm, because a given label cell gets the same
// number every time.
void Label(Worksheet& sheet, int row, int col, int value) {
  sheet.SetValue(row, col, value);
  Range r = sheet.Cells(row, col);
  r.SetBold();
  r.SetFontColour(Colour::FromIndex(41));
  r.SetFill(Colour::FromIndex(39));
}

}  // namespace

// Builds the line strictly in field order: four coordinates, the coefficient, two vectors of two
// components, i and j, the speed ratio, the paired share, three counts and two mast names. The
// field positions are the format, so a new value must not be put in between.
std::string SuperCorrelLine(const CorrelationRun& run, const SuperFile& ref, const SuperFile& target, int i, int j) {
  const std::array<float, kSettingsLastSlot + 1>& s = run.Settings;
  double vx[2] = {0, 0}, vy[2] = {0, 0};
  const double pi = 4 * std::atan(1.0);
  for (int v = 0; v < 2; ++v) {
    const int sector = Rounded(s[std::size_t(belvanne_slot::kPairsRefMainSector + v)]);
    const double length = s[std::size_t(belvanne_slot::kPairsRefMainSectorShare + v)];
    // A sector outside 1 to 8 leaves the vector at 0,0, and those zeros are still written as
    // fields.
    if (sector >= 1 && sector <= 8) {
      // Sector 1 lies at 270 degrees and each further sector turns 45 degrees clockwise. With
      // length 30, sector 1 gives about (0, -30) and sector 3, at 180 degrees, about (-30, 0).
      const double theta = 270.0 - (sector - 1) * 360.0 / 8.0;
      vx[v] = length * std::cos(theta * pi / 180.0);
      vy[v] = length * std::sin(theta * pi / 180.0);
    }
  }
  const Locale invariant = Locale::Default();
  std::string line;
  auto add = [&](const std::string& item) {
    // The comma depends on the line already holding text. The first field is a number or a quoted
    // text and so never empty, which is why empty fields added later still get their comma.
    if (!line.empty()) line += ',';
    line += item;
  };
  add(ListValueText(ref.x));
  add(ListValueText(ref.y));
  add(ListValueText(target.x));
  add(ListValueText(target.y));
  if (run.LibraryResult != 0) {
    // A pair the library could not correlate has no results: its result fields stay empty (never
    // a count or coefficient left in the arrays) and the line ends saying why.
    for (int k = 0; k < 5; ++k) add("");
    // The five empty fields before this stand for the coefficient and the two vectors. So i and j
    // stay fields 10 and 11 and the mast names fields 17 and 18, as in the line of a computed
    // pair.
    add(std::to_string(i));
    add(std::to_string(j));
    for (int k = 0; k < 5; ++k) add("");
    add("\"" + ref.mast_name + "\"");
    add("\"" + target.mast_name + "\"");
    add("\"failed: result code " + std::to_string(run.LibraryResult) + "\"");
    return line + "\r\n";
  }
  add(SingleText(run.Arrays.Result(kCorrCoeff, kQtySpeed, 0, 0), invariant));
  for (int v = 0; v < 2; ++v) {
    add(DoubleText(vx[v], invariant));
    add(DoubleText(vy[v], invariant));
  }
  add(std::to_string(i));
  add(std::to_string(j));
  add(SingleText(s[belvanne_slot::kSpeedRatio], invariant));
  add(SingleText(s[belvanne_slot::kPairedShare], invariant));
  add(std::to_string(Rounded(s[belvanne_slot::kRefCount])));
  add(std::to_string(Rounded(s[belvanne_slot::kTargetCount])));
  add(std::to_string(Rounded(run.Arrays.Result(kCount, kQtySpeed, 0, 0))));
  add("\"" + ref.mast_name + "\"");
  add("\"" + target.mast_name + "\"");
  return line + "\r\n";
}

// Fills the cells of one pair in eight blocks stacked down the sheet. Matrices 4, 7 and 8 hold a
// value for each of the two files and also use the mirror cell; the others use one cell per pair.
void WriteSuperMatrices(Worksheet& sheet, const CorrelationRun& run, int n, int i, int j) {
  const CorrArrays& a = run.Arrays;
  const std::array<float, kSettingsLastSlot + 1>& s = run.Settings;
  const int ref_main = Rounded(s[belvanne_slot::kRefMainSector]);
  const int target_main = Rounded(s[belvanne_slot::kTargetMainSector]);
  const float coefficient = a.Result(kCorrCoeff, kQtySpeed, 0, 0);
  const float shift = s[belvanne_slot::kTimeShiftMinutes];
  // A block takes a label row, n file rows and one blank row. With n = 3 the blocks start at rows
  // 1, 6, 11 and so on.
  auto top = [&](int m) { return 1 + (m - 1) * (n + 2); };
  // The pair's cell in the first matrix is kept at hand because matrices 4 and 5 colour it later.
  // For i = 2 and j = 1 it is row 3, column 3.
  const int block1_row = top(1) + i, block1_col = 2 + j;
  if (run.LibraryResult != 0) {
    // A failed pair: its labels, "---" for the coefficient and its result code; no other value.
    for (int m = 1; m <= 8; ++m) {
      Label(sheet, top(m) + i, 2, i);
      Label(sheet, top(m), 2 + j, j);
    }
    sheet.SetValue(block1_row, block1_col, CellValue("---"));
    sheet.SetValue(top(2) + i, 2 + j, run.LibraryResult);
    return;
  }
  for (int m = 1; m <= 8; ++m) {
    const int t = top(m);
    Label(sheet, t + i, 2, i);
    Label(sheet, t, 2 + j, j);
    const int vr = t + i, vc = 2 + j;  // reference in the row, target in the column
    // For i = 3 and j = 1 the value cell is row t + 3, column 3, and the mirror cell row t + 1,
    // column 5. When i equals j both are the same cell, and the target's value, written second,
    // stays.
    const int wr = t + j, wc = 2 + i;  // the mirror cell
    switch (m) {
      case 1:
        sheet.SetValue(vr, vc, IsNoValue(coefficient) ? CellValue("---") : ThreeDecimals(coefficient));
        break;
      case 2:
        sheet.SetValue(vr, vc, run.LibraryResult);
        break;
      case 3: {
        // The main sector is an index into the results, so it is checked first; one out of range
        // counts as no value and leaves the cell empty.
        const float v = IndexesSectors(ref_main) ? a.Result(kCorrCoeff, kQtySpeed, 0, ref_main) : kNoValue;
        if (!IsNoValue(v)) {
          sheet.SetValue(vr, vc, ThreeDecimals(v));
          if (ref_main != target_main) sheet.Cells(vr, vc).SetFontColour(Colour::FromIndex(40));
        }
        break;
      }
      case 4: {
        if (ref_main >= 1 && ref_main <= 8) sheet.SetValue(vr, vc, a.SectorNamesEn[std::size_t(ref_main - 1)]);
        if (target_main >= 1 && target_main <= 8) sheet.SetValue(wr, wc, a.SectorNamesEn[std::size_t(target_main - 1)]);
        const Colour c = Colour::FromIndex(ref_main == target_main ? 1 : 22);
        sheet.Cells(vr, vc).SetFontColour(c);
        sheet.Cells(wr, wc).SetFontColour(c);
        // Differing main sectors also mark the coefficient in the first matrix. Nothing in this
        // function takes that colour back, so it stays whatever the time shift check finds.
        if (ref_main != target_main) sheet.Cells(block1_row, block1_col).SetFontColour(Colour::FromIndex(40));
        break;
      }
      case 5:
        sheet.SetValue(vr, vc, shift);
        // The sign does not matter and the limit itself passes: -130 is marked, 120 is not.
        if (std::fabs(shift) > 120) {
          sheet.Cells(vr, vc).SetFontColour(Colour::FromIndex(22));
          sheet.Cells(block1_row, block1_col).SetFontColour(Colour::FromIndex(40));
        } else {
          sheet.Cells(vr, vc).SetFontColour(Colour::FromIndex(1));
        }
        break;
      case 6: {
        const float count = a.Result(kCount, kQtySpeed, 0, 0);
        if (!IsNoValue(count)) sheet.SetValue(vr, vc, Rounded(count));
        break;
      }
      case 7: {
        const float ref = a.Result(kMeanRef, kQtySpeed, 0, 0);
        const float target = a.Result(kMeanTarget, kQtySpeed, 0, 0);
        if (!IsNoValue(ref)) sheet.SetValue(vr, vc, ref);
        if (!IsNoValue(target)) sheet.SetValue(wr, wc, target);
        break;
      }
      case 8: {
        // Each mean is taken in its own file's main sector, so the two may come from different
        // sectors. Matrix 3, in contrast, uses the reference's sector alone.
        const float ref = IndexesSectors(ref_main) ? a.Result(kMeanRef, kQtySpeed, 0, ref_main) : kNoValue;
        const float target = IndexesSectors(target_main) ? a.Result(kMeanTarget, kQtySpeed, 0, target_main) : kNoValue;
        if (!IsNoValue(ref)) sheet.SetValue(vr, vc, ref);
        if (!IsNoValue(target)) sheet.SetValue(wr, wc, target);
        break;
      }
      default:
        break;
    }
  }
}

}  // namespace velantis
