/*
 * Supplies the limits, wording and cell formatting that the Shear table writers share. The
 * functions keep no state of their own: limits and notes are computed from the run inputs, and the
 * formatting helpers act directly on the sheet or range passed in. The average helper reads back
 * cells already on the sheet, so the rows it covers must be written before it is called.
 */
#include <string>

#include "host/model/palette.h"
#include "host/model/range.h"
#include "host/model/text_metrics.h"
#include "host/model/worksheet.h"
#include "host/text/vb_text.h"
#include "results/run_state.h"
#include "sheets/shear_tables.h"

namespace velantis {

int ShearContext::Anemometers() const { return state.InstrumentCount[kWindSpeed]; }
int ShearContext::Sectors() const { return state.SectorCount; }
bool ShearContext::Greek() const { return state.GreekResults; }

double ShearMinBinCount(const RunInputs& state) {
  // Without a positive time step the hours themselves serve as the count, which avoids dividing by
  // zero. Otherwise 1 hour at 600 s steps gives 1 x 3600 / 600 = 6 records.
  if (state.TimeStepSeconds <= 0) return double(state.MinBinHours);
  return double(state.MinBinHours) * (3600.0 / double(state.TimeStepSeconds));
}

int ShearFirstBin(const RunInputs& state) {
  int k = 1;
  while (k <= kShearBins && state.SpeedBinEdges[std::size_t(k)] < 5) ++k;
  return k;
}

int CodePointCount(const std::string& text) { return static_cast<int>(Utf8Length(text)); }

std::string PlainNumberText(double value) { return StrSingle(float(value)); }

std::string ShearMinimumDataNote(const RunInputs& state) {
  const float hours = state.MinBinHours;
  // A non-negative number brings its own leading blank, which is why the texts joined before it
  // end without a space.
  const std::string h = PlainNumberText(hours);
  if (state.GreekResults)
    return "Για την αναγραφή, απαιτούνται δεδομένα τουλάχιστον" + h + (hours <= 1 ? " ώρας" : " ωρών") + " ανά κελί";
  return "Each cell must contain at least" + h + " hour" + (hours >= 2 ? "s" : "") + " of data to be displayed";
}

std::string ShearHeightNote(const RunInputs& state, bool withDirections) {
  const int ref = state.ReferenceInstrument[kWindSpeed];
  // A reference number outside 1..kMaxInstruments gives height 0 rather than an out-of-range read.
  const float height = ref >= 1 && ref <= kMaxInstruments ? state.Heights[std::size_t(ref)] : 0.0f;
  const std::string h = PlainNumberText(height);
  if (withDirections) {
    if (state.GreekResults) return "Τα διαστήματα ταχυτήτων και οι τομείς διευθύνσεων αφορούν το ύψος των" + h + "μ.";
    return "Wind speed bins & dir.sectors refer to" + h + "m height";
  }
  if (state.GreekResults) return "Τα διαστήματα ταχυτήτων αφορούν το ύψος των" + h + "μ.";
  return "Wind speed bins refer to" + h + "m height";
}

const std::string& ShearSectorLabel(const RunInputs& state, int sector) {
  return state.GreekResults ? state.SectorLabelsGr[std::size_t(sector)] : state.SectorLabelsEn[std::size_t(sector)];
}

Colour GreyFont() { return Colour::FromRgb(Rgb(128, 128, 128)); }

void WriteSilverNote(Worksheet& sheet, int row, int col, const std::string& text, bool rightAligned) {
  sheet.SetValue(row, col, text);
  Range cell = sheet.Cells(row, col);
  cell.SetFontColour(Colour::FromRgb(Rgb(192, 192, 192)));
  cell.SetBold(false);
  cell.SetFontSize(8);
  if (rightAligned) cell.SetHorizontalAlignment(HAlign::Right);
}

void ApplyDoubleOutline(const Range& block) {
  Range b = block;
  b.BorderAround(LineStyle::Double, BorderWeight::Thick);
  b.SetBorder(Edge::InsideHorizontal, LineStyle::None);
  b.SetBorder(Edge::InsideVertical, LineStyle::None);
}

void ApplyPairBanding(Worksheet& sheet, const Range& block, int k0, int limit) {
  const int top = block.Row();
  const int left = block.Column();
  const int right = left + block.ColumnCount() - 1;
  // The limit tests only the first row of a pair: k0 = 1 and limit = 5 colour block rows 1, 2, 5
  // and 6.
  for (int k = k0; k <= limit; k += 4)
    sheet.GetRange(top + k - 1, left, top + k, right).SetFill(Colour::FromIndex(40));
}

void HideRows(Worksheet& sheet, int firstRow, int lastRow) {
  // An empty span, such as first row 10 and last row 9, hides nothing.
  if (lastRow < firstRow) return;
  sheet.GetRange(std::to_string(firstRow) + ":" + std::to_string(lastRow)).SetRowsHidden(true);
}

void WriteAverageFormula(Worksheet& sheet, int row, int col, int firstRow, int lastRow) {
  double sum = 0;
  int shown = 0;
  for (int r = firstRow; r <= lastRow; ++r) {
    const CellValue v = sheet.Value(r, col);
    // Text and empty cells are skipped, as AVERAGE does, so the stored value agrees with the
    // formula: 4, "" and 6 give 10 / 2 = 5.
    if (v.IsNumber()) {
      sum += v.Number();
      ++shown;
    }
  }
  if (shown == 0 || firstRow > lastRow) {
    // The formula would show an error value: the cell gets the empty text.
    sheet.SetValue(row, col, "");
    return;
  }
  sheet.SetFormula(row, col, "=Average(" + CellAddress(firstRow, col) + ":" + CellAddress(lastRow, col) + ")",
                   sum / shown);
}

}  // namespace velantis
