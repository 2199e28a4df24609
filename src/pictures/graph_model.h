#pragma once

// The off-screen graph controls the graph methods draw on: an x-y graph (`Pesgo1`) and a polar
// graph (`Pepso1`). A graph is a description (subsets of points, texts, colours, style codes,
// scales, grids, annotations, export size and file) that is reset, filled in any order and then
// written as a PNG picture of an exact pixel size. Every value put in reads back as put; the
// automatic scale limits read back after ComputeAutoScale (or Command(2)).
//
// The numbers in brackets are the dispatch ids of the original controls ("x-y / polar"), kept so
// that a graph method written from a list of ids finds its member.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velantis {

// Takes pictures to draw later (see DrawGraphJobs). `draw` writes the picture into the file it is
// given; of two pictures given for one file, the one given later is the one left.
class PictureSink {
 public:
  virtual ~PictureSink() = default;
  virtual void Add(const std::filesystem::path& file, std::function<void(const std::filesystem::path&)> draw) = 0;
};

// A colour value as the controls pass it (a Long): alpha in the top byte, then red, green, blue.
using GraphColour = std::int32_t;

// The colour function (559 / 376): alpha, red, green, blue, each 0 to 255 (clamped).
GraphColour ColourFromArgb(int alpha, int red, int green, int blue);
int ColourAlpha(GraphColour c);
int ColourRed(GraphColour c);
int ColourGreen(GraphColour c);
int ColourBlue(GraphColour c);

// The mark the graph methods give a missing point (both coordinates).
inline constexpr float kMissingPoint = -999.0f;

// Scale modes of an axis (55, 58, 71 / 46).
enum GraphScaleMode : int {
  kScaleAutomatic = 0,
  kScaleFixedMinimum = 1,  // minimum as set, maximum automatic
  kScaleFixedBoth = 3,     // minimum and maximum as set
};

// Plotting styles (42 / 33) and per-subset plotting codes (470). Codes this renderer does not
// know draw as points joined by lines.
enum GraphPlottingStyle : int {
  kPlotLine = 0,          // lines only
  kPlotPoints = 1,        // points only
  kPlotPointsAndLine = 2, // points joined by lines
  kPlotPointsAndFit = 3,  // x-y: points and their best-fit straight line
  kPlotArea = 8,          // x-y: a line over a light fill down to the axis (time series)
  kPlotBars = 10,         // x-y: bars centred on each x, bar_width wide
};

// Point style codes (133 / 67). Other codes draw a filled circle.
enum GraphPointStyle : int {
  kPointPlus = 0,
  kPointCross = 1,
  kPointDot = 2,           // small filled circle
  kPointCircle = 3,        // filled circle
  kPointSquare = 4,        // filled square
  kPointTriangle = 5,      // filled triangle
  kPointDiamond = 6,       // filled diamond
  kPointHollowCircle = 7,
  kPointHollowSquare = 8,
  kPointHollowTriangle = 9,
  kPointPixel = 19,        // one-pixel dot
};

// Line style codes (134 / 68). Other codes draw a thin solid line.
enum GraphLineStyle : int {
  kLineThin = 0,
  kLineDash = 1,
  kLineDot = 2,
  kLineDashDot = 3,
  kLineMedium = 4,
  kLineThick = 5,
};

// Annotation type codes that describe a filled polygon (polar 101): first, next and closing point.
inline constexpr int kPolygonFirst = 74;
inline constexpr int kPolygonNext = 75;
inline constexpr int kPolygonClose = 76;

// X-y annotation type codes (179) of an error bar: the top of the bar, its bottom (the bar is
// drawn from the top annotation before it), and an end mark (a short cross line). Other codes
// draw their text, or a dot when the text is empty.
inline constexpr int kAnnotationBarTop = 43;
inline constexpr int kAnnotationBarBottom = 45;
inline constexpr int kAnnotationBarEnd = 72;

// Commands (108 / 76).
inline constexpr int kCommandRecompute = 2;
inline constexpr int kCommandWritePicture = 24;

struct AxisScale {
  int mode = kScaleAutomatic;  // GraphScaleMode
  double minimum = 0;
  double maximum = 1;
  bool manual_grid = false;  // (80, 79, 81 / 61)
  double grid_step = 0;      // grid line and label step (90, 88, 92 / 65)
  double tick_step = 0;      // minor tick step (89, 87, 91 / 64)
};

struct SubsetStyle {
  std::string legend;                          // (131 / 51)
  std::optional<GraphColour> colour;           // (132 / 59); none: the control's default colour
  int point_style = kPointCircle;              // (133 / 67)
  int line_style = kLineThin;                  // (134 / 68)
  std::optional<int> plotting_code;            // x-y (470): overrides the plotting style
};

// A graph annotation: x-y (146 x, 147 y, 179 type, 174 colour, 148 text); polar polygon points
// (95 angle, 96 radius, 101 type, 100 colour).
struct GraphAnnotation {
  double x = 0;
  double y = 0;
  int type = 0;
  std::optional<GraphColour> colour;
  std::string text;
};

// An x-y horizontal-line annotation (157 y, 158 text, 159 type).
struct LineAnnotation {
  double y = 0;
  std::string text;
  int type = 0;
};

// What the x-y and the polar graph share.
class GraphModel {
 public:
  virtual ~GraphModel() = default;

  // Reset (496 / 317): back to the control's defaults; the picture folder stays.
  virtual void Reset();

  // Number of subsets (11), 1 after a reset; number of points of every subset (12). Changing a
  // count keeps the values of the points and subsets that remain.
  void SetSubsets(int count);
  int Subsets() const { return static_cast<int>(style_.size()); }
  void SetPoints(int count);
  int Points() const { return points_; }

  // X (angle in degrees) and Y (radius) of point p of subset s (128, 129 / 48, 49), 0-based.
  // An index outside the counts throws std::out_of_range.
  void SetX(int s, int p, float value);
  void SetY(int s, int p, float value);
  float X(int s, int p) const;
  float Y(int s, int p) const;
  // Both coordinates in one call.
  void SetPoint(int s, int p, float x, float y) {
    SetX(s, p, x);
    SetY(s, p, y);
  }

  // Missing-value marks (93 x, 226 y / 84 x, 66 y). A point whose x or y equals its mark is
  // not drawn. No mark is set after a reset.
  std::optional<float> missing_x;
  std::optional<float> missing_y;
  void SetMissingMarks(float mark) { missing_x = mark, missing_y = mark; }
  // The x values are kept as offsets from this origin (scales, positions and axis labels are in
  // origin + x): dates of a day's zoom keep their minutes in single precision.
  double x_origin = 0;
  bool IsMissing(int s, int p) const;

  // Per-subset styles.
  void SetLegend(int s, const std::string& text) { Style(s).legend = text; }
  const std::string& Legend(int s) const { return Style(s).legend; }
  void SetColour(int s, GraphColour colour) { Style(s).colour = colour; }
  // The colour a subset is drawn in (its own, or the default palette's).
  GraphColour Colour(int s) const;
  void SetPointStyle(int s, int code) { Style(s).point_style = code; }
  int PointStyleOf(int s) const { return Style(s).point_style; }
  void SetLineStyle(int s, int code) { Style(s).line_style = code; }
  int LineStyleOf(int s) const { return Style(s).line_style; }
  SubsetStyle& Style(int s);
  const SubsetStyle& Style(int s) const;

  // Per-point settings: colour of one point (x-y 189), style code of one point (polar 294).
  std::map<std::pair<int, int>, GraphColour> point_colours;
  std::map<std::pair<int, int>, int> point_styles;

  // The colour function (559 / 376).
  static GraphColour ColourFrom(int alpha, int red, int green, int blue) {
    return ColourFromArgb(alpha, red, green, blue);
  }

  // Plotting style (42 / 33).
  int plotting_style = kPlotPointsAndLine;

  // Texts and fonts.
  std::string title;                  // (9)
  std::string subtitle;               // (10); empty: no subtitle line
  std::string title_font = "Arial";   // (20)
  std::string label_font = "Arial";   // (24) subtitle and label font
  int font_size_class = 1;            // (19)
  double font_size_factor = 1.0;      // (204 / 244)
  bool subtitle_bold = true;          // (25)

  // The value axis: y on the x-y graph (55, 56, 57; grid 80, 90, 89), the radius on the polar
  // graph (46, 160, 47; grid 61, 65, 64).
  AxisScale y_scale;

  // Annotations (x-y graph annotations, polar polygon points), index from 0; the vector grows
  // to the index set.
  std::vector<GraphAnnotation> annotations;
  GraphAnnotation& Annotation(int i);
  bool annotations_shown = false;       // (143 / 90)
  double annotation_text_size = 100;    // (178 / -)

  // Export: export setting (642 / 437), a second export option (556 / 373), size in pixels
  // (109, 110 / 77, 78), bare file name (111 / 79).
  int export_setting = 0;
  int export_option = 0;
  int export_width = 640;
  int export_height = 480;
  std::string export_file;

  // Where the written picture goes (the "current folder": the working folder during a run).
  // Not changed by a reset.
  std::filesystem::path picture_folder;
  // When set, WritePicture hands a copy of the graph to the sink, which draws it later on
  // another thread; null: the picture is drawn at once. Not changed by a reset.
  PictureSink* picture_sink = nullptr;

  // Settings without a role of their own in this renderer, kept by id so that they read back.
  std::map<int, double> other_settings;

  // Recompute the automatic scales (112 / 120): an axis in automatic mode gets limits covering
  // its valid data; a fixed minimum stays and only the maximum is computed; fixed limits stay.
  virtual void ComputeAutoScale() = 0;

  // Command (108 / 76): 2 recomputes (scales, x-y fit), 24 writes the picture. Other codes are
  // kept in other_settings and do nothing.
  void Command(int code);
  // What Command(2) does: the automatic scales (the x-y graph also its fit).
  virtual void Recompute() { ComputeAutoScale(); }

  // Writes the picture: picture_folder / export_file, export_width x export_height pixels,
  // replacing an older file. Throws std::runtime_error when the name is not a bare .png name,
  // the size is not positive, or the file cannot be written.
  virtual void WritePicture() const = 0;

 protected:
  GraphModel() { ResetData(); }
  void ResetData();
  // The valid (not missing) values of the given subsets, for the automatic scales.
  void DataRange(bool x_values, int first_subset, int last_subset, double& lo, double& hi, bool& any) const;

 private:
  int points_ = 0;
  std::vector<std::vector<float>> x_;
  std::vector<std::vector<float>> y_;
  std::vector<SubsetStyle> style_;
  void CheckIndex(int s, int p) const;
};

// The x-y graph (`Pesgo1`).
class XyGraph : public GraphModel {
 public:
  XyGraph() { Reset(); }
  void Reset() override;

  std::string x_caption;        // (32)
  std::string y_caption;        // (33)
  std::string right_y_caption;  // (68)
  // Number suffixes of the y and x labels (281, 303); the text after the last '|' is appended
  // to each label ("||°" gives a degree sign).
  std::string y_number_suffix;
  std::string x_number_suffix;

  AxisScale x_scale;        // (58, 59, 60; grid 79, 88, 87)
  // The x values are host date serials (days since 30 December 1899): labels show dates, the
  // automatic limits are whole days (hours for a short span) and the grid follows the calendar.
  bool x_axis_dates = false;
  AxisScale right_y_scale;  // (71, 72, 73; grid 81, 92, 91)
  // Subsets on the left y axis (228); later subsets use the right y axis. 0: all on the left.
  int left_axis_subsets = 0;

  // Best fit of subset 0 (289 on; 295 coefficients: 0 intercept, 1 slope), computed by
  // Command(2) and by the plotting style kPlotPointsAndFit.
  bool fit_option = false;
  double FittedCoefficient(int i) const;

  // Horizontal-line annotations (157, 158, 159) and their switch (168).
  std::vector<LineAnnotation> line_annotations;
  LineAnnotation& LineAnnotationAt(int i);
  bool line_annotations_shown = false;
  double graph_annotation_text_size = 100;  // (145)

  // Bar width in x units for kPlotBars (199); 0: 0.8 of the smallest x step.
  double bar_width = 0;

  // Style settings whose role the callers leave open; kept and read back, not drawn.
  int grid_line_control = 0;  // (83)
  bool open_278 = false;
  int open_299 = 0;
  int open_348 = 0;
  bool open_352 = false;
  int open_381 = 0;
  int open_391 = 0;

  void ComputeAutoScale() override;
  void WritePicture() const override;

 private:
  std::array<double, 2> fit_{0, 0};
  void Recompute() override;
};

// The polar graph (`Pepso1`): angle = wind direction in degrees, radius = value.
class PolarGraph : public GraphModel {
 public:
  PolarGraph() { Reset(); }
  void Reset() override;

  // A filled polygon over the points of subset 0: annotations 0..vertices-1 are its corners at
  // points 0..vertices-1, annotation `vertices` closes it at point `vertices` (the first point
  // again) and fills it with `fill`.
  void OutlinePolygon(int vertices, GraphColour fill);

  // Compass orientation (154 = true with 156 = 90): 0 degrees at the top, clockwise. When off,
  // 0 degrees is at the right and angles run anticlockwise.
  bool compass_orientation = false;
  int zero_angle_setting = 0;  // (156)
  // Manual angle grid (157), grid-line step (159) and tick step (158), in degrees.
  bool angle_grid_manual = false;
  double angle_grid_step = 45;
  double angle_tick_step = 0;
  // Angle labels of grid lines 0..7 (161), one per 45 degrees counted anticlockwise from north
  // (N, NW, W, ...). Empty labels show the angle in degrees.
  std::array<std::string, 8> angle_labels;
  // Break the curve at a missing point (169).
  bool gap_at_missing = false;
  // Point size class (62): 0 or 1 small, 2 medium, 3 large.
  int point_size = 1;

  // Companions of the annotation switch (94, 58) and legend settings (172, 213, 215); kept.
  bool open_94 = true;
  bool open_58 = false;
  int open_172 = 0;
  int open_213 = 0;
  bool open_215 = false;
  int open_233 = 0;

  void ComputeAutoScale() override;
  void WritePicture() const override;
};

// The bare picture name of a numbered picture: stem, k formatted "0", ".png" ("tube", 2 ->
// "tube2.png").
std::string NumberedPictureName(const std::string& stem, int k);

}  // namespace velantis
