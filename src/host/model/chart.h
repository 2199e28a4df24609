#pragma once

// Charts: embedded chart objects (named, on a worksheet) and chart sheets share one Chart model
// with its series, axes, title and legend.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/model/address.h"
#include "host/model/style.h"

namespace velantis {

enum class ChartType {
  ColumnClustered,
  ColumnStacked,
  Column3D,           // 3-D column (saved as a clustered column, kept in the model)
  Column3DClustered,  // 3-D clustered column (likewise)
  BarClustered,
  BarStacked,
  Line,
  LineMarkers,
  XYScatter,               // markers only
  XYScatterLines,          // lines and markers
  XYScatterLinesNoMarkers,
  XYScatterSmooth,
  XYScatterSmoothNoMarkers,
  Pie,
  Area,
  Radar,
};

bool IsScatterType(ChartType t);
bool IsPieType(ChartType t);
bool Is3DType(ChartType t);
const char* ChartTypeName(ChartType t);

enum class AxisGroup { Primary, Secondary };
enum class AxisKind { Category, Value, Series };

enum class MarkerStyle { Automatic, None, Square, Diamond, Triangle, X, Star, Dot, Dash, Circle, Plus };

struct LineFormat {
  bool visible = true;
  Colour colour;        // automatic: the host's own choice
  double weight = 0;    // points; 0: automatic
  LineStyle dash = LineStyle::Continuous;
  friend bool operator==(const LineFormat&, const LineFormat&) = default;
};

struct FillFormat {
  bool visible = true;
  Colour colour;  // automatic: the host's own choice
  friend bool operator==(const FillFormat&, const FillFormat&) = default;
};

struct Marker {
  MarkerStyle style = MarkerStyle::Automatic;
  int size = 5;
  Colour foreground;  // border
  Colour background;  // fill
  friend bool operator==(const Marker&, const Marker&) = default;
};

enum class LabelPosition { Automatic, Center, InsideEnd, InsideBase, OutsideEnd, Above, Below, Left, Right, BestFit };

struct DataLabels {
  bool visible = false;
  bool show_value = true;
  bool show_category = false;
  bool show_percent = false;
  bool show_series_name = false;
  LabelPosition position = LabelPosition::Automatic;
  std::string number_format;
  Font font;
  friend bool operator==(const DataLabels&, const DataLabels&) = default;
};

enum class TrendlineType { Linear, Polynomial, Exponential, Logarithmic, Power, MovingAverage };

struct Trendline {
  TrendlineType type = TrendlineType::Linear;
  int order = 2;  // polynomial order / moving-average period
  bool display_equation = false;
  bool display_r_squared = false;
  std::string name;
  LineFormat line;
  std::optional<double> intercept{};  // fixed y intercept; nothing: fitted (automatic)
  friend bool operator==(const Trendline&, const Trendline&) = default;
};

// A reference of a series part: a sheet range, or literal values when no sheet range is given.
struct SeriesSource {
  std::optional<SheetRangeRef> ref;
  std::vector<double> numbers;       // literal numbers ("={1,2,3}")
  std::vector<std::string> texts;    // literal category texts
  bool IsEmpty() const { return !ref && numbers.empty() && texts.empty(); }
  // "Sheet1!$B$2:$B$9", "{1,2,3}" or "" (no leading "=").
  std::string Text() const;
  // From "=Sheet1!$B$2:$B$9", "Sheet1!B2:B9", "={1,2,3}" or "={\"a\",\"b\"}". Nothing when the
  // text is neither.
  static std::optional<SeriesSource> Parse(std::string_view text);
  friend bool operator==(const SeriesSource& a, const SeriesSource& b);
};

struct ChartTitle {
  bool visible = false;
  std::string text;
  std::vector<TextRun> runs;              // per-character fonts of `text` (rich text)
  std::optional<SheetRangeRef> link;      // title taken from a cell ("=Sheet1!$A$1")
  Font font = TitleFont();
  static Font TitleFont() {
    Font f;
    f.size = 12;
    f.bold = true;
    return f;
  }
  friend bool operator==(const ChartTitle&, const ChartTitle&) = default;
  void Set(std::string t) { visible = true; text = std::move(t); link.reset(); runs.clear(); }
};

// The format of one point of a series (a pie slice, a column) where it differs from the series.
struct PointFormat {
  std::optional<Colour> fill;  // interior colour of the point
  int explosion = 0;           // pie slice offset, percent
  friend bool operator==(const PointFormat&, const PointFormat&) = default;
};

struct Series {
  std::string name;                         // literal name
  std::optional<SheetRangeRef> name_ref;    // name taken from a cell
  SeriesSource values;
  SeriesSource categories;                  // category labels, or the X values of a scatter
  AxisGroup axis_group = AxisGroup::Primary;
  std::optional<ChartType> chart_type;      // a type of its own in a combination chart
  FillFormat fill;
  LineFormat line;
  Marker marker;
  DataLabels labels;
  std::optional<Trendline> trendline;
  bool smooth = false;
  int explosion = 0;  // pie slice offset, percent
  std::map<int, PointFormat> points;  // by 1-based point number (Points(i))

  // "=SERIES(name,categories,values,order)" as the host shows it.
  std::string Formula(int order) const;
  friend bool operator==(const Series&, const Series&) = default;
};

enum class TickLabelPosition { NextToAxis, Low, High, None };
enum class TickMark { None, Inside, Outside, Cross };
enum class AxisCrosses { Automatic, Minimum, Maximum, Custom };
// How a category axis spaces its categories: as the data suggest, as evenly spaced labels, or as
// dates on a time scale (labels and tick marks every `major_unit` of `major_unit_scale`).
enum class CategoryType { Automatic, Category, Time };
enum class TimeUnit { Days, Months, Years };

struct Axis {
  bool visible = true;
  ChartTitle title;
  std::optional<double> minimum;     // nothing: automatic
  std::optional<double> maximum;
  std::optional<double> major_unit;
  std::optional<double> minor_unit;
  AxisCrosses crosses = AxisCrosses::Automatic;
  double crosses_at = 0;             // with AxisCrosses::Custom
  TickLabelPosition tick_label_position = TickLabelPosition::NextToAxis;
  TickMark major_tick_mark = TickMark::Outside;
  TickMark minor_tick_mark = TickMark::None;
  std::string number_format;         // empty: linked to the source
  Font tick_font;
  int tick_label_spacing = 0;        // category axis: 0 automatic
  CategoryType category_type = CategoryType::Automatic;
  TimeUnit base_unit = TimeUnit::Days;         // time scale: the unit its dates are counted in
  TimeUnit major_unit_scale = TimeUnit::Days;  // time scale: the unit of major_unit
  TimeUnit minor_unit_scale = TimeUnit::Days;  // time scale: the unit of minor_unit
  bool major_gridlines = false;
  bool minor_gridlines = false;
  bool reverse_order = false;
  bool log_scale = false;
  friend bool operator==(const Axis&, const Axis&) = default;
};

enum class LegendPosition { Right, Left, Top, Bottom, Corner };

struct Legend {
  bool visible = true;
  LegendPosition position = LegendPosition::Right;
  Font font;
  friend bool operator==(const Legend&, const Legend&) = default;
};

class Chart {
 public:
  ChartType type = ChartType::ColumnClustered;
  ChartTitle title;
  Legend legend;
  FillFormat chart_area;
  FillFormat plot_area;
  int gap_width = 150;
  int overlap = 0;
  bool vary_by_categories = false;
  int elevation = 15;  // 3-D view
  int rotation = 20;
  int first_slice_angle = 0;  // pie: degrees clockwise from the top
  std::vector<Series> series;

  // 1-based like the host's SeriesCollection(i); nullptr when out of range.
  Series* SeriesAt(int index);
  const Series* SeriesAt(int index) const;
  Series* FindSeries(const std::string& name);  // by literal name, case-insensitive
  Series& AddSeries();
  // New series from "=Sheet!$B$2:$B$9" style references (categories may be empty).
  Series& AddSeries(const std::string& name, const std::string& values_ref,
                    const std::string& categories_ref = "");
  void DeleteSeries(int index);
  int SeriesCount() const { return int(series.size()); }

  Axis& GetAxis(AxisKind kind, AxisGroup group = AxisGroup::Primary);
  const Axis& GetAxis(AxisKind kind, AxisGroup group = AxisGroup::Primary) const;
  bool HasSecondaryAxes() const;

  friend bool operator==(const Chart&, const Chart&) = default;

 private:
  Axis category_axis_, value_axis_, series_axis_;
  Axis secondary_category_axis_, secondary_value_axis_;
};

// A chart embedded in a worksheet: named, placed and sized in points.
class ChartObject {
 public:
  std::string name;   // "Chart 1"
  double left = 0;    // points from the sheet's left edge
  double top = 0;     // points from the sheet's top edge
  double width = 360;
  double height = 216;
  Chart chart;
  // The digest (PartDigest) of the chart part the reader read it from; 0 for a chart a command made.
  std::uint64_t file_digest = 0;
  friend bool operator==(const ChartObject&, const ChartObject&) = default;
};

}  // namespace velantis
