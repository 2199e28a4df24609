// The direction distributions (wind roses, pdir.bin) and the wind-speed distributions (pu.bin)
// of both sites: all data, concurrent data, each site alone and the target site against its
// prediction. Both files hold six columns: 0 reference all data, 1 target all data,
// 2 reference concurrent, 3 target concurrent, 4 unused, 5 target predicted.

#include <stdexcept>
#include <string>
#include <vector>

#include "correlation/corr_graphs.h"
#include "pictures/graph_export.h"
#include "pictures/graphsa_support.h"
#include "velantis2_exchange_files.h"
#include "velantis2_series_records.h"

namespace velantis {

namespace {

// Five comparison pictures come out of each of the two distribution files, and one picture index,
// 0 to 4, ties their parts together. It selects the column pair and file stem, the row of texts in
// the chosen wording, and the colours. Both draw functions read the whole file and check its shape
// against the run before drawing, so a mismatched file ends in an exception and no picture. Adding
// or reordering a picture means changing the column table, all six text tables, both colour
// switches and the loop bounds together.
struct PictureTexts {
  const char* title;
  const char* subtitle;  // before the calm threshold when `tail` is given
  const char* tail;      // after the threshold; nullptr: no threshold
  const char* subset0;
  const char* subset1;
};

// column0 feeds graph subset 0 and column1 feeds subset 1, so colours and legends must follow the
// same order. The stem is set between a prefix and the extension: both_sync becomes
// pdir_both_sync.png for the roses and pu_both_sync.png for the speeds.
struct DistributionPicture {
  const char* stem;
  int column0, column1;
};

// The position in this array is the picture index that the text tables and colour switches rely
// on. The last row pairs the target's own data, column 1, with its prediction, column 5.
const DistributionPicture kDistributionPictures[] = {{"both_sync", 2, 3}, {"both_all", 0, 1}, {"ref", 0, 2}, {"target", 1, 3}, {"pred", 1, 5}};

// ---- direction distributions ----
const PictureTexts kDirEnglish[] = {
    {"Ref. and Target sites", "Wind roses - COMMON period - U >", "m/s (both sites)", "Reference site", "Target site"},
    {"Ref. and Target sites", "Wind roses - ALL Data - U >", "m/s (both sites)", "Reference site", "Target site"},
    {"Reference site", "Wind roses -  U >", "m/s", "entire data set", "concurrent set"},
    {"Target site", "Wind roses -  U >", "m/s", "entire data set", "concurrent set"},
    {"Measured & Predicted wind roses", "Target site -  U >", "m/s", "initial data", "predicted"},
};
// No row here has a tail, so these subtitles are printed as they stand, without the calm threshold
// that the English and Greek roses show.
const PictureTexts kDirCup[] = {
    {"Mast-Lidar", "Wind roses - Concurrent data", nullptr, "Mast data", "Lidar data"},
    {"Mast-Lidar", "Wind roses - ALL data", nullptr, "Mast data", "Lidar data"},
    {"Mast", "Wind roses", nullptr, "Entire data set", "Concurrent data with LIDAR"},
    {"LIDAR", "Wind roses", nullptr, "Entire data set", "Concurrent data with Mast"},
    {"Measured & Predicted wind roses", "LIDAR", nullptr, "LIDAR data", "Prediction (based on Mast data)"},
};
const PictureTexts kDirGreek[] = {
    {"Ροδογράμματα των 2 Περιοχών", "Μόνο τα ΤΑΥΤΟΧΡΟΝΑ δεδομένα με U >", "m/s", "Περιοχή Αναφοράς", "Περιοχή Ενδιαφέροντος"},
    {"Ροδογράμματα των 2 Περιοχών", "Όλα τα δεδομένα με U >", "m/s", "Περιοχή Αναφοράς", "Περιοχή Ενδιαφέροντος"},
    {"Περιοχή Αναφοράς", "Ροδογράμματα -  U >", "m/s", "Σύνολο δεδομένων", "Ταυτόχρονα δεδομένα"},
    {"Περιοχή μετρήσεων", "Ροδογράμματα -  U >", "m/s", "Σύνολο δεδομένων", "Ταυτόχρονα δεδομένα"},
    {"Μετρημένο & προβλεπόμενο ροδόγραμμα", "Περιοχή ενδιαφέροντος -  U >", "m/s", "Μέτρηση", "Πρόβλεψη"},
};

// ---- wind-speed distributions ----
const PictureTexts kSpeedEnglish[] = {
    {"Ref. and Target sites", "Wind speed distributions - ONLY Common period", nullptr, "Reference site", "Target site"},
    {"Ref. and Target sites", "Wind speed distributions - ALL data", nullptr, "Reference site", "Target site"},
    {"Reference Site", "Wind speed distributions", nullptr, "entire data set", "concurrent set"},
    {"Target Site", "Wind speed distributions", nullptr, "entire data set", "concurrent set"},
    {"Initial & predicted distributions", "Target site", nullptr, "initial", "predicted"},
};
const PictureTexts kSpeedCup[] = {
    {"Mast-Lidar", "Wind speed distributions - Concurrent data", nullptr, "Mast data", "Lidar data"},
    {"Mast-Lidar", "Wind speed distributions", nullptr, "Mast data", "Lidar data"},
    {"Mast", "Wind speed distributions", nullptr, "Entire data set", "Concurrent data with LIDAR"},
    {"LIDAR", "Wind speed distributions", nullptr, "Entire data set", "Concurrent data with Mast"},
    {"Initial & predicted distributions", "LIDAR", nullptr, "LIDAR data", "Prediction (based on Mast data)"},
};
const PictureTexts kSpeedGreek[] = {
    {"Κατανομές ταχυτήτων των 2 Περιοχών", "Μόνο τα ταυτόχρονα δεδομένα", nullptr, "Περιοχή Αναφοράς", "Περιοχή Ενδιαφέροντος"},
    {"Κατανομές ταχυτήτων των 2 Περιοχών", "Όλα τα δεδομένα", nullptr, "Περιοχή Αναφοράς", "Περιοχή Ενδιαφέροντος"},
    {"Περιοχή Αναφοράς", "Κατανομή ταχυτήτων", nullptr, "Σύνολο δεδομένων", "Ταυτόχρονα δεδομένα"},
    {"Περιοχή Μετρήσεων", "κατανομή ταχυτήτων", nullptr, "Σύνολο δεδομένων", "Ταυτόχρονα δεδομένα"},
    {"Μετρημένη & προβλεπόμενη κατανομή ταχυτήτων", "Περιοχή μετρήσεων", nullptr, "Μέτρηση", "Πρόβλεψη"},
};

// Greek wins over the cup/lidar wording, which wins over English.
const PictureTexts& TextsOf(const CorrGraphContext& c, const PictureTexts* english, const PictureTexts* cup,
                            const PictureTexts* greek, int picture) {
  // The index is used unchecked, so it must stay within the five rows of each table; both callers
  // loop over 0 to 4.
  if (c.Greek()) return greek[picture];
  if (c.run.CupLidarMode) return cup[picture];
  return english[picture];
}

// No separator is added between the three parts. The subtitles end in "U >" and the tails start
// with "m/s", so any space around the threshold has to come from the number text itself.
std::string DistributionSubtitle(const CorrGraphContext& c, const PictureTexts& t) {
  // This test must come before the concatenation, because appending a null character pointer to a
  // std::string is undefined.
  if (t.tail == nullptr) return t.subtitle;
  return t.subtitle + BlankedGraphNumber(c.run.CalmSpeed) + t.tail;
}

// fill belongs to the polygon laid over one of the two curves; subset0 and subset1 colour the
// curves themselves.
struct DirColours {
  GraphColour fill, subset0, subset1;
};

// In pictures 0 to 3 subset 0 is tinted and subset 1 black; in picture 4 the roles swap, matching
// `filled` in DrawDirectionDistributions. The fill repeats the red, green and blue of the tinted
// subset with a lower alpha, for example 64 against 255 in picture 0 and 64 against 128 in picture
// 4.
DirColours DirColoursOf(int picture) {
  const GraphColour black = ColourFromArgb(255, 0, 0, 0);
  switch (picture) {
    case 0:
    case 1:
      return {ColourFromArgb(64, 148, 138, 84), ColourFromArgb(255, 148, 138, 84), black};
    case 2:
      return {ColourFromArgb(32, 192, 80, 77), ColourFromArgb(255, 192, 80, 77), black};
    case 3:
      return {ColourFromArgb(64, 155, 187, 89), ColourFromArgb(255, 155, 187, 89), black};
    default:
      return {ColourFromArgb(64, 51, 102, 204), black, ColourFromArgb(128, 51, 102, 204)};
  }
}

// The two subsets are told apart mainly by alpha: in pictures 2 to 4 they share one hue, with 32
// or 64 for subset 0 and 255 for subset 1. The default branch ensures that both reference
// parameters are set for every index.
void SpeedColours(int picture, GraphColour& subset0, GraphColour& subset1) {
  switch (picture) {
    case 0:
    case 1:
      subset0 = ColourFromArgb(80, 196, 189, 151), subset1 = ColourFromArgb(255, 148, 138, 84);
      break;
    case 2:
      subset0 = ColourFromArgb(32, 192, 80, 77), subset1 = ColourFromArgb(255, 192, 80, 77);
      break;
    case 3:
      subset0 = ColourFromArgb(64, 155, 187, 89), subset1 = ColourFromArgb(255, 155, 187, 89);
      break;
    default:
      subset0 = ColourFromArgb(32, 51, 102, 204), subset1 = ColourFromArgb(255, 51, 102, 204);
  }
}

}  // namespace

// Each rose consists of two closed curves of n + 1 points, plus a polygon built from annotations
// that follows one of them.
void DrawDirectionDistributions(CorrGraphContext& c) {
  const int n = c.run.SectorCount;
  exchange::DirectionDistributionFile file;
  {
    // The reader exists only inside this block, so it is gone before drawing begins; the data
    // lives on in `file`.
    exchange::BinaryReader in = ReadCorrelationFile(c.File(exchange_file::kDirectionDistribution));
    file = exchange::ReadDirectionDistributionFile(in);
  }
  // The loops below index n angles and columns up to 5, so both sizes are verified first. A run
  // with 12 sectors refuses a file with 16, and the message names both figures.
  if (static_cast<int>(file.centre.size()) != n || file.columns.size() != 6) {
    throw std::runtime_error("The file " + std::string(exchange_file::kDirectionDistribution) + " holds " +
                             std::to_string(file.centre.size()) + " sectors in " + std::to_string(file.columns.size()) +
                             " columns; the run has " + std::to_string(n) + " sectors in 6 columns.");
  }
  const std::vector<float>& angles = file.centre;
  auto value = [&](int column, int k) { return file.columns[std::size_t(column)][std::size_t(k)]; };
  for (int picture = 0; picture < 5; ++picture) {
    const DistributionPicture& p = kDistributionPictures[picture];
    // Subset that receives the polygon: the first one, except in picture 4, where it is the
    // prediction. The other subset is then 1 - filled, so the line styles below swap along with
    // the fill.
    const int filled = picture == 4 ? 1 : 0;
    const DirColours colours = DirColoursOf(picture);
    PolarGraph& g = c.Polar();
    g.compass_orientation = true;
    g.zero_angle_setting = 90;
    g.angle_grid_manual = true;
    // The grid stays at eight directions whatever the sector count is; only the ticks set further
    // down follow the sectors.
    g.angle_grid_step = 45;
    g.gap_at_missing = true;
    g.font_size_class = 0;
    g.subtitle_bold = false;
    g.open_233 = 2;
    g.export_option = 2;
    g.SetMissingMarks(kMissingPoint);
    // The extra point repeats the first one to close the curve. With 12 sectors, points 0 to 11
    // are data and point 12 is a copy of point 0.
    g.SetPoints(n + 1);
    g.SetSubsets(2);
    const int columns[2] = {p.column0, p.column1};
    for (int k = 0; k < n; ++k) {
      for (int s = 0; s < 2; ++s) g.SetPoint(s, k, angles[std::size_t(k)], value(columns[s], k));
      GraphAnnotation& a = g.Annotation(k);
      // The vertex is read back from the graph, so the points of this sector must already be set.
      // That keeps the polygon exactly on the filled curve.
      a.x = g.X(filled, k);
      a.y = g.Y(filled, k);
      a.type = k == 0 ? kPolygonFirst : kPolygonNext;
    }
    // Without sectors there is no point 0 to copy, so no closing point or vertex is made.
    if (n > 0) {
      for (int s = 0; s < 2; ++s) g.SetPoint(s, n, g.X(s, 0), g.Y(s, 0));
      GraphAnnotation& last = g.Annotation(n);
      last.x = g.X(filled, n);
      last.y = g.Y(filled, n);
      last.type = kPolygonClose;
      // The fill colour is given on the closing vertex only; the earlier vertices carry just
      // position and type.
      last.colour = colours.fill;
    }
    g.SetColour(0, colours.subset0);
    g.SetColour(1, colours.subset1);
    // The filled subset gets a thin line with circles and the other one a thick line.
    g.SetLineStyle(filled, kLineThin);
    g.SetPointStyle(filled, kPointCircle);
    g.SetLineStyle(1 - filled, kLineThick);
    g.annotations_shown = true;
    g.open_94 = false;
    g.open_58 = true;
    g.plotting_style = kPlotLine;
    g.open_172 = 1;
    g.open_213 = 1;
    g.open_215 = true;
    g.point_size = 1;
    g.other_settings[119] = 1.2;
    // One tick per sector: 12 sectors give 30 degrees. The test for zero keeps an infinite step
    // out of the graph.
    g.angle_tick_step = n > 0 ? 360.0 / n : 0;
    g.font_size_factor = 1.2;
    // The radius adapts to each rose, unlike the fixed vertical axis of the speed pictures, so
    // rings of two roses need not stand for the same value.
    g.y_scale.mode = kScaleAutomatic;
    g.angle_labels = c.form.CompassLabels;
    SetCorrFonts(g);
    const PictureTexts& t = TextsOf(c, kDirEnglish, kDirCup, kDirGreek, picture);
    g.title = t.title;
    g.subtitle = DistributionSubtitle(c, t);
    g.SetLegend(0, t.subset0);
    g.SetLegend(1, t.subset1);
    ExportCorrPicture(g, 600, 600, std::string("pdir_") + p.stem + ".png");
  }
}

// Each bin gets one bar per subset, placed at the bin centre, with spacing and bar width derived
// from the run's bin width.
void DrawSpeedDistributions(CorrGraphContext& c) {
  const int m = c.run.CorrBinCount;
  const double w = c.run.CorrBinWidth;
  exchange::SpeedDistributionFile file;
  {
    exchange::BinaryReader in = ReadCorrelationFile(c.File(exchange_file::kSpeedDistribution));
    file = exchange::ReadSpeedDistributionFile(in);
  }
  // m bins are bounded by m + 1 limits, so 30 bins need 31 values. The last limit serves only this
  // check, since the centres are computed from the lower limits.
  if (static_cast<int>(file.limits.size()) != m + 1 || file.columns.size() != 6) {
    throw std::runtime_error("The file " + std::string(exchange_file::kSpeedDistribution) + " holds " +
                             std::to_string(file.limits.size()) + " bin limits in " + std::to_string(file.columns.size()) +
                             " columns; the run has " + std::to_string(m + 1) + " limits in 6 columns.");
  }
  const std::vector<float>& limits = file.limits;
  for (int picture = 0; picture < 5; ++picture) {
    const DistributionPicture& p = kDistributionPictures[picture];
    XyGraph& g = c.Xy();
    g.SetMissingMarks(kMissingPoint);
    g.open_278 = true;
    g.subtitle_bold = false;
    g.SetPoints(m);
    g.SetSubsets(2);
    const int columns[2] = {p.column0, p.column1};
    for (int i = 0; i < m; ++i) {
      // Centre of the bin from its lower limit: limit 4 with width 1 gives 4.5. The sum is formed
      // in double and narrowed once at the end.
      const float x = static_cast<float>(limits[std::size_t(i)] + w / 2);
      for (int s = 0; s < 2; ++s) g.SetPoint(s, i, x, file.columns[std::size_t(columns[s])][std::size_t(i)]);
    }
    GraphColour c0 = 0, c1 = 0;
    SpeedColours(picture, c0, c1);
    g.SetColour(0, c0);
    g.SetColour(1, c1);
    for (int s = 0; s < 2; ++s) {
      g.SetLineStyle(s, kLineThin);
      g.SetPointStyle(s, kPointCircle);
    }
    g.plotting_style = kPlotBars;
    g.font_size_class = 0;
    g.open_381 = 2;
    g.other_settings[48] = 0;
    g.open_299 = 1;
    g.open_348 = 1;
    g.open_352 = true;
    g.grid_line_control = 1;
    g.other_settings[404] = 1.2;
    g.export_option = 2;
    // Bars cover 80% of the bin width, which leaves a gap between neighbouring bins; a width of
    // 0.5 gives bars of 0.4.
    g.bar_width = 0.8 * w;
    SetCorrFonts(g);
    const PictureTexts& t = TextsOf(c, kSpeedEnglish, kSpeedCup, kSpeedGreek, picture);
    g.title = t.title;
    // The subtitle is taken directly because no speed table has a tail. A threshold added to those
    // tables would only appear through DistributionSubtitle.
    g.subtitle = t.subtitle;
    g.x_caption = c.Greek() ? "Ταχύτητα ανέμου [m/s]" : "Wind Speed [m/s]";
    g.y_caption = c.Greek() ? "Πιθανότητα" : "Probability";
    g.SetLegend(0, t.subset0);
    g.SetLegend(1, t.subset1);
    g.x_scale.mode = kScaleAutomatic;
    g.x_scale.manual_grid = true;
    g.x_scale.grid_step = 4 * w;
    g.x_scale.tick_step = w;
    // A fixed range gives all five pictures the same vertical axis, so bar heights can be compared
    // between them; a probability above 0.2 lies beyond it.
    g.y_scale.mode = kScaleFixedBoth;
    g.y_scale.minimum = 0;
    g.y_scale.maximum = 0.2;
    ExportCorrPicture(g, 1000, 600, std::string("pu_") + p.stem + ".png");
  }
}

}  // namespace velantis
