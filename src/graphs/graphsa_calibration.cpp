// Anemometer and wind-vane comparison pictures: each instrument against the reference
// instrument of its quantity, record by record, with the best-fit straight line and its
// equation ("bfl<k>.png" from AnemCalibr.bin, "vanes<k>.png" from VaneCalibr.bin).

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "pictures/graph_export.h"
#include "graphs/graph_methods.h"
#include "graphs/graphsa_graphs.h"
#include "pictures/graphsa_support.h"
#include "host/text/vb_text.h"
#include "results/run_state.h"
#include "velantis2_exchange_files.h"
#include "velantis2_graph_records.h"

namespace velantis {

namespace {

// Point colours cost one call per point and are set only up to this many points.
constexpr int kMostColouredPoints = 32766;

// The limits and steps apply to both axes, in the unit of the compared quantity;
// equation_below_top is the distance from axis_max down to the equation.
struct ComparisonStyle {
  GraphColour point_colour;
  double axis_max;
  double grid_step;
  double tick_step;
  double equation_below_top;
};

// The reference instrument of a quantity with n instruments (the first when none is set).
int ReferenceOf(int reference, int n) { return reference >= 1 && reference <= n ? reference : 1; }

// "y = 1.020x + 0.150"; an intercept of 0 or below is written with "- ".
std::string CalibrationEquationText(double slope, double intercept) {
  // The sign is written apart from the number, so a negative intercept is negated first: -0.15
  // becomes "- 0.150".
  return "y = " + FormatNumber(slope, "0.000") + "x " +
         (intercept > 0 ? "+ " + FormatNumber(intercept, "0.000") : "- " + FormatNumber(-intercept, "0.000"));
}

// One comparison picture of instrument k against the reference r.
void DrawComparison(GraphForm& form, const std::vector<std::vector<float>>& table, int r, int k,
                    const ComparisonStyle& style) {
  // The form's one graph is reused for every picture, so it is reset here, and callers must set
  // the title, captions and subtitle after this call.
  XyGraph& g = form.Pesgo1;
  g.Reset();
  // The first column sets the number of points, so all columns must be equally long.
  const int points = int(table[0].size());
  g.SetPoints(points);
  g.plotting_style = kPlotPointsAndFit;
  const bool coloured = points <= kMostColouredPoints;
  for (int i = 0; i < points; ++i) {
    // The reference goes on the x axis and instrument k on the y axis. Instruments count from 1
    // and table columns from 0.
    g.SetPoint(0, i, table[std::size_t(r - 1)][std::size_t(i)], table[std::size_t(k - 1)][std::size_t(i)]);
    if (coloured) g.point_colours[{0, i}] = style.point_colour;
  }
  // Without a colour per point the subset colour has to carry the style's colour; otherwise it is
  // a half-transparent grey.
  g.SetColour(0, coloured ? ColourFromArgb(128, 198, 198, 198) : style.point_colour);
  g.x_scale.manual_grid = true;
  g.y_scale.manual_grid = true;
  g.x_scale.grid_step = style.grid_step;
  g.x_scale.tick_step = style.tick_step;
  g.y_scale.grid_step = style.grid_step;
  g.y_scale.tick_step = style.tick_step;
  // Both axes are fixed to the same range, so two instruments that agree lie on the diagonal and
  // the pictures can be compared with each other.
  g.y_scale.mode = kScaleFixedBoth;
  g.y_scale.minimum = 0;
  g.y_scale.maximum = style.axis_max;
  g.x_scale.mode = kScaleFixedBoth;
  g.x_scale.minimum = 0;
  g.x_scale.maximum = style.axis_max;
  g.font_size_class = 0;
  g.title_font = "Verdana";
  g.subtitle_bold = false;
  g.label_font = "Arial";
}

// The fitted line's equation as a horizontal-line annotation below the top of the value axis.
void AddEquation(XyGraph& g, double below_top) {
  g.open_381 = 1;
  g.fit_option = true;
  // The fit has to be computed before its coefficients are read; coefficient 0 is the intercept
  // and 1 the slope.
  g.Command(kCommandRecompute);
  const double intercept = g.FittedCoefficient(0);
  const double slope = g.FittedCoefficient(1);
  LineAnnotation& line = g.LineAnnotationAt(0);
  // Uses the axis maximum that DrawComparison has set, so that call must come first: 30 with a
  // distance of 3 puts the equation at y = 27.
  line.y = g.y_scale.maximum - below_top;
  line.type = -1;
  line.text = CalibrationEquationText(slope, intercept);
  g.graph_annotation_text_size = 100;
  g.line_annotations_shown = true;
}

}  // namespace

void PE_Anem_Calibr_Graphs(GraphForm& form) {
  const RunState& s = form.run;
  const int n = s.InstrumentCount[kWindSpeed];
  // With a single instrument there is nothing to compare, and the input file is neither opened nor
  // erased.
  if (n < 2) return;
  exchange::BinaryReader in = ReadBinaryInput(form.File(exchange_file::kAnemometerComparison));
  // The sector number stands ahead of the records, so it must be read first; the vane file is read
  // without such a number.
  const int main_sector = in.Int32();
  const auto table = exchange::ReadInstrumentRecords(in, n, s.RecordCount).columns;
  const int points = int(table[0].size());
  const int r = ReferenceOf(s.ReferenceInstrument[kWindSpeed], n);
  const bool gr = s.GreekResults;
  const ComparisonStyle style{ColourFromArgb(128, 0, 198, 198), 30, 5, 1, 3};
  std::string sector;
  // Only numbers from 1 to kMaxSectors index the label arrays.
  if (main_sector > 0 && main_sector <= kMaxSectors) {
    sector = gr ? s.SectorLabelsGr[std::size_t(main_sector)] : s.SectorLabelsEn[std::size_t(main_sector)];
  }
  const std::string hr = PlainGraphNumber(s.Heights[std::size_t(r)]);
  // Counts the pictures, not the instruments, so the file numbers have no gap at the reference:
  // with three instruments and reference 2, instruments 1 and 3 give pictures 1 and 2.
  int picture = 0;
  for (int k = 1; k <= n; ++k) {
    if (k == r) continue;
    DrawComparison(form, table, r, k, style);
    XyGraph& g = form.Pesgo1;
    const std::string hk = PlainGraphNumber(s.Heights[std::size_t(k)]);
    g.title = gr ? "Ανεμόμετρο στα " + hk + "μ ως προς Ανεμόμετρο στα " + hr + "μ"
                 : "Anemometer at " + hk + "m vs Anemometer at " + hr + "m";
    g.x_caption = gr ? "Ταχύτητα ανέμου στα " + hr + "μ" : "Wind speed at " + hr + "m";
    g.y_caption = gr ? "Ταχύτητα ανέμου στα " + hk + "μ" : "Wind speed at " + hk + "m";
    // A sector of 0 or below means the records were not limited to one direction, and the picture
    // gets no subtitle.
    if (main_sector > 0) {
      g.subtitle = (gr ? "Κύρια διεύθυνση μόνο (" + sector + ") και U >" : "Main direction only (" + sector + ") and U >") +
                   BlankedGraphNumber(s.CalmSpeed) + "m/s   " + BlankedGraphNumber(points) + (gr ? " σημεία" : " points");
    }
    AddEquation(g, style.equation_below_top);
    WriteGraphPicture(g, 600, 600, NumberedPictureName("bfl", ++picture));
  }
  // Reached only when every picture is written; an exception on the way leaves the input file in
  // place.
  EraseIfAsked(form, exchange_file::kAnemometerComparison);
}

void PE_Vane_Calibr_Graphs(GraphForm& form) {
  const RunState& s = form.run;
  const int n = s.InstrumentCount[kWindDirection];
  if (n < 2) return;
  exchange::BinaryReader in = ReadBinaryInput(form.File(exchange_file::kVaneComparison));
  const auto table = exchange::ReadInstrumentRecords(in, n, s.RecordCount).columns;
  const int points = int(table[0].size());
  const int r = ReferenceOf(s.ReferenceInstrument[kWindDirection], n);
  const bool gr = s.GreekResults;
  // The axis ends at 400 so that the equation, at 400 - 30 = 370, stays above the directions,
  // which end at 360. Grid lines fall every 45 degrees, with a tick halfway between them.
  const ComparisonStyle style{ColourFromArgb(128, 153, 51, 102), 400, 45, 22.5, 30};
  int picture = 0;
  for (int k = 1; k <= n; ++k) {
    if (k == r) continue;
    DrawComparison(form, table, r, k, style);
    XyGraph& g = form.Pesgo1;
    const std::string vane = PlainGraphNumber(k);
    g.title = gr ? "Ανεμοδείκτης-" + vane + " ως προς Ανεμοδείκτη αναφοράς" : "Wind vane-" + vane + " vs Ref. wind vane";
    g.x_caption = gr ? "Μέση διεύθυνση ανέμου [°]" : "Mean wind direction [deg]";
    // Both axes show a direction in degrees, so one caption serves for both.
    g.y_caption = g.x_caption;
    g.subtitle = "U > 4m/s    " + BlankedGraphNumber(points) + (gr ? " σημεία" : " points");
    AddEquation(g, style.equation_below_top);
    WriteGraphPicture(g, 600, 600, NumberedPictureName("vanes", ++picture));
  }
  EraseIfAsked(form, exchange_file::kVaneComparison);
}

}  // namespace velantis
