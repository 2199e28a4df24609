/*
 * Builds a Chart from the XML of one chart part, using small readers that each take a node and
 * fill one piece of the model. ReadChartPart drives them: it indexes the axis elements by id,
 * reads the plots and their series, sorts the series, and only then reads the axes, because the
 * plots tell which ids are primary and which secondary. The readers chain lookups through null
 * nodes, so a missing optional element needs no check at each level. Several settings that merely
 * repeat what the chart type says are dropped while reading, which ties ReadSeries to the type
 * PlotType chose.
 */
#include "host/xlsx/xlsx_chart_reader.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

#include "host/model/chart.h"
#include "host/model/palette.h"
#include "host/xlsx/xlsx_package_names.h"
#include "host/xlsx/xlsx_xml_depth.h"
#include "velantis2_number_parse.h"

namespace velantis {

namespace {

using Node = pugi::xml_node;

// The nodes come in document order, which ReadTitle needs for paragraphs and runs and
// ReadChartPart for axis ids.
std::vector<Node> Children(const Node& n, const char* local) {
  std::vector<Node> out;
  for (Node c : n.children())
    if (std::strcmp(LocalName(c), local) == 0) out.push_back(c);
  return out;
}

// A missing element and one without a val both give an empty string; callers that must tell a
// missing element apart ask HasVal first.
std::string ValOf(const Node& n, const char* local) { return FirstChild(n, local).attribute("val").value(); }
// Tests for the element, not for its val attribute.
bool HasVal(const Node& n, const char* local) { return bool(FirstChild(n, local)); }
// The fallback covers only a missing element. One that is there without a val counts as true, the
// schema's default for such flags, and text other than "1" or "true" is false.
bool BoolOf(const Node& n, const char* local, bool fallback) {
  Node c = FirstChild(n, local);
  if (!c) return fallback;
  std::string v = c.attribute("val").value();
  return v.empty() || v == "1" || v == "true";
}

// A colour as the model keeps it: a palette index when one has exactly this colour.
Colour ColourOf(const Node& fill) {
  // Only an srgbClr is read; a fill given in another way, such as a theme colour, yields the
  // default Colour.
  Node rgb = FirstChild(fill, "srgbClr");
  if (!rgb) return {};
  // The val is six hex digits in the order red, green, blue, while the model's colours have blue
  // in the high byte.
  long bgr = RgbHexToBgr(std::uint32_t(std::strtoul(rgb.attribute("val").value(), nullptr, 16)));
  // An index of 0 counts as no match, and the colour is then kept as RGB.
  if (int index = PaletteIndexOf(bgr)) return Colour::FromIndex(index);
  return Colour::FromRgb(bgr);
}

// Works as an overlay: a property the node does not state keeps the value f came with. ReadTitle
// uses this to let a run inherit the title's font.
void ReadChartFont(const Node& r, Font& f) {
  if (!r) return;
  // Sizes are in hundredths of a point: 1050 gives 10.5.
  if (auto sz = r.attribute("sz")) f.size = sz.as_int() / 100.0;
  if (auto b = r.attribute("b")) f.bold = b.as_bool();
  if (auto i = r.attribute("i")) f.italic = i.as_bool();
  std::string u = r.attribute("u").value();
  if (u == "sng") f.underline = Underline::Single;
  if (u == "dbl") f.underline = Underline::Double;
  if (std::string(r.attribute("strike").value()) == "sngStrike") f.strikethrough = true;
  // Only the sign is kept, so 30000 and 10000 both give superscript. A missing attribute reads as
  // 0 and leaves the script alone.
  int baseline = r.attribute("baseline").as_int();
  if (baseline > 0) f.script = Script::Superscript;
  if (baseline < 0) f.script = Script::Subscript;
  if (Node fill = FirstChild(r, "solidFill")) f.colour = ColourOf(fill);
  if (Node latin = FirstChild(r, "latin"); latin && *latin.attribute("typeface").value()) f.name = latin.attribute("typeface").value();
}

// The font of a c:txPr (its first paragraph's default run properties).
void ReadTextProps(const Node& parent, Font& f) {
  // If any level of the chain is missing, ReadChartFont gets a null node and returns at once,
  // leaving f as it was.
  Node p = FirstChild(FirstChild(parent, "txPr"), "p");
  ReadChartFont(FirstChild(FirstChild(p, "pPr"), "defRPr"), f);
}

// Counts the bytes of UTF-8 text that are not continuation bytes (10xxxxxx), so a two-byte
// accented letter counts once. Text runs are placed by this count, not by bytes.
std::size_t CodePointCount(const std::string& s) {
  std::size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// An empty or missing formula gives nothing; otherwise the result is whatever ParseSheetReference
// makes of the text.
std::optional<SheetRangeRef> RefOf(const Node& ref) {
  std::string f = FirstChild(ref, "f").text().get();
  if (f.empty()) return std::nullopt;
  return ParseSheetReference(f);
}

// Takes the first point in document order without looking at its idx. A cache without points falls
// through to the next kind, and with neither the result is empty.
std::string FirstCached(const Node& ref) {
  for (const char* cache : {"strCache", "numCache"})
    if (Node c = FirstChild(ref, cache))
      if (Node pt = FirstChild(c, "pt")) return FirstChild(pt, "v").text().get();
  return {};
}

// Serves the chart title and the axis titles alike. It starts from a fresh ChartTitle, so a
// missing element leaves the defaults and nothing from an earlier title survives.
void ReadTitle(const Node& title, ChartTitle& t) {
  t = ChartTitle{};
  if (!title) return;
  t.visible = true;
  Node tx = FirstChild(title, "tx");
  if (Node ref = FirstChild(tx, "strRef")) {
    // No cell is looked up here: the text of a linked title is the one cached in the part.
    t.link = RefOf(ref);
    t.text = FirstCached(ref);
    ReadTextProps(title, t.font);
    return;
  }
  Node rich = FirstChild(tx, "rich");
  // A title element without text of its own still counts as visible, and its font is still read.
  if (!rich) {
    ReadTextProps(title, t.font);
    return;
  }
  // Paragraphs become lines; runs whose font differs from the title's own become text runs.
  std::vector<std::pair<std::string, Font>> pieces;
  bool first = true;
  for (Node p : Children(rich, "p")) {
    // Only the first paragraph's defaults set the title font. This must come before any run is
    // read, since each run starts as a copy of that font.
    if (first) ReadChartFont(FirstChild(FirstChild(p, "pPr"), "defRPr"), t.font);
    // The line break carries the title font, so it never becomes a text run, yet it still takes
    // one place in the positions counted below.
    if (!first) pieces.emplace_back("\n", t.font);
    first = false;
    for (Node r : Children(p, "r")) {
      Font f = t.font;
      ReadChartFont(FirstChild(r, "rPr"), f);
      pieces.emplace_back(FirstChild(r, "t").text().get(), f);
    }
  }
  // Run positions start at 0 and count code points over the whole text. "Net" in the title font
  // followed by a second paragraph "2024" with a bold run gives "Net", a newline and "2024", with
  // one run at 4 of length 4.
  std::size_t at = 0;
  for (const auto& [text, font] : pieces) {
    std::size_t n = CodePointCount(text);
    t.text += text;
    // Text in the title's own font needs no run, and an empty piece is left out so that no run has
    // length zero.
    if (!(font == t.font) && n > 0) t.runs.push_back(TextRun{at, n, font});
    at += n;
  }
}

void ReadLine(const Node& ln, LineFormat& l) {
  if (!ln) return;
  // Widths are in EMU, 12700 to the point: 19050 gives 1.5.
  if (auto w = ln.attribute("w")) l.weight = w.as_llong() / 12700.0;
  if (FirstChild(ln, "noFill")) l.visible = false;
  if (Node fill = FirstChild(ln, "solidFill")) l.colour = ColourOf(fill);
  // A missing dash element, or a name not listed here, leaves the dash style as it was.
  std::string dash = ValOf(ln, "prstDash");
  if (dash == "dash") l.dash = LineStyle::Dash;
  else if (dash == "sysDot") l.dash = LineStyle::Dot;
  else if (dash == "dashDot") l.dash = LineStyle::DashDot;
  else if (dash == "sysDashDotDot") l.dash = LineStyle::DashDotDot;
}

// Either pointer may be null when the caller has no use for that half: a trendline takes only the
// line, the plot and chart areas only the fill.
void ReadShape(const Node& parent, FillFormat* fill, LineFormat* line) {
  Node sp = FirstChild(parent, "spPr");
  if (!sp) return;
  if (fill) {
    if (FirstChild(sp, "noFill")) fill->visible = false;
    if (Node f = FirstChild(sp, "solidFill")) fill->colour = ColourOf(f);
  }
  if (line) ReadLine(FirstChild(sp, "ln"), *line);
}

MarkerStyle MarkerOf(const std::string& symbol) {
  static const std::map<std::string, MarkerStyle> kinds = {
      {"none", MarkerStyle::None},     {"square", MarkerStyle::Square}, {"diamond", MarkerStyle::Diamond},
      {"triangle", MarkerStyle::Triangle}, {"x", MarkerStyle::X},     {"star", MarkerStyle::Star},
      {"dot", MarkerStyle::Dot},       {"dash", MarkerStyle::Dash},     {"circle", MarkerStyle::Circle},
      {"plus", MarkerStyle::Plus}};
  // A symbol not in the table, including the empty text of a missing element, means Automatic.
  auto it = kinds.find(symbol);
  return it == kinds.end() ? MarkerStyle::Automatic : it->second;
}

// A reference wins over literal values, and its cached points are not read. Literal points are
// taken in document order, whatever their idx.
SeriesSource SourceOf(const Node& n) {
  SeriesSource src;
  if (!n) return src;
  for (const char* kind : {"numRef", "strRef"})
    if (Node ref = FirstChild(n, kind)) {
      // The search ends at the first reference element even when its formula gave no range.
      src.ref = RefOf(ref);
      return src;
    }
  if (Node lit = FirstChild(n, "numLit"))
    for (Node pt : Children(lit, "pt")) src.numbers.push_back(numbers::LeadingDouble(FirstChild(pt, "v").text().get()));
  if (Node lit = FirstChild(n, "strLit"))
    for (Node pt : Children(lit, "pt")) src.texts.push_back(FirstChild(pt, "v").text().get());
  return src;
}

LabelPosition LabelPositionOf(const std::string& p) {
  static const std::map<std::string, LabelPosition> kinds = {
      {"ctr", LabelPosition::Center},        {"inEnd", LabelPosition::InsideEnd}, {"inBase", LabelPosition::InsideBase},
      {"outEnd", LabelPosition::OutsideEnd}, {"t", LabelPosition::Above},         {"b", LabelPosition::Below},
      {"l", LabelPosition::Left},            {"r", LabelPosition::Right},         {"bestFit", LabelPosition::BestFit}};
  // A missing dLblPos arrives as empty text and so becomes Automatic.
  auto it = kinds.find(p);
  return it == kinds.end() ? LabelPosition::Automatic : it->second;
}

// Labels that are missing or marked deleted leave l untouched.
void ReadLabels(const Node& d, DataLabels& l) {
  if (!d || BoolOf(d, "delete", false)) return;
  // The file has no single switch for showing labels, so visibility is derived: one shown part is
  // enough.
  l.visible = BoolOf(d, "showVal", false) || BoolOf(d, "showCatName", false) || BoolOf(d, "showSerName", false) ||
              BoolOf(d, "showPercent", false);
  l.show_value = BoolOf(d, "showVal", false);
  l.show_category = BoolOf(d, "showCatName", false);
  l.show_series_name = BoolOf(d, "showSerName", false);
  l.show_percent = BoolOf(d, "showPercent", false);
  l.position = LabelPositionOf(ValOf(d, "dLblPos"));
  // A format linked to the source cells is not the chart's own, so its code is not taken over.
  if (Node f = FirstChild(d, "numFmt"); f && std::string(f.attribute("sourceLinked").value()) != "1")
    l.number_format = f.attribute("formatCode").value();
  ReadTextProps(d, l.font);
}

void ReadTrendline(const Node& n, Trendline& t) {
  // A type not listed below, "linear" among them, leaves t.type at the value it came with.
  std::string type = ValOf(n, "trendlineType");
  if (type == "poly") t.type = TrendlineType::Polynomial;
  else if (type == "exp") t.type = TrendlineType::Exponential;
  else if (type == "log") t.type = TrendlineType::Logarithmic;
  else if (type == "power") t.type = TrendlineType::Power;
  else if (type == "movingAvg") t.type = TrendlineType::MovingAverage;
  if (HasVal(n, "order")) t.order = std::atoi(ValOf(n, "order").c_str());
  // A polynomial's order and a moving average's period share one field. If both elements are
  // present the period wins, because it is read second.
  if (HasVal(n, "period")) t.order = std::atoi(ValOf(n, "period").c_str());
  if (HasVal(n, "intercept")) t.intercept = numbers::LeadingDouble(ValOf(n, "intercept"));
  t.name = FirstChild(n, "name").text().get();
  t.display_equation = BoolOf(n, "dispEq", false);
  t.display_r_squared = BoolOf(n, "dispRSqr", false);
  ReadShape(n, nullptr, &t.line);
}

// The chart type a plot element draws its series with.
ChartType PlotType(const Node& plot, const Node& first_series) {
  // Line and scatter plots have no separate element for their variants, so the first series
  // decides for the whole plot. For a plot without series that node is null, the symbol is empty,
  // and a lineChart counts as one with markers.
  std::string e = LocalName(plot);
  std::string grouping = ValOf(plot, "grouping");
  bool bar_direction = ValOf(plot, "barDir") == "bar";
  bool stacked = grouping == "stacked" || grouping == "percentStacked";
  std::string symbol = ValOf(FirstChild(first_series, "marker"), "symbol");
  // A missing barDir means columns, and percentStacked is folded into the plain stacked types.
  if (e == "barChart") return bar_direction ? (stacked ? ChartType::BarStacked : ChartType::BarClustered)
                                            : (stacked ? ChartType::ColumnStacked : ChartType::ColumnClustered);
  if (e == "bar3DChart") return grouping == "clustered" ? ChartType::Column3DClustered : ChartType::Column3D;
  if (e == "lineChart") return symbol == "none" ? ChartType::Line : ChartType::LineMarkers;
  // All round plots are folded into Pie, a doughnut included.
  if (e == "pieChart" || e == "pie3DChart" || e == "doughnutChart") return ChartType::Pie;
  if (e == "areaChart") return ChartType::Area;
  if (e == "radarChart") return ChartType::Radar;
  if (e == "scatterChart") {
    bool smooth = ValOf(plot, "scatterStyle") == "smoothMarker" || BoolOf(first_series, "smooth", false);
    Node ln = FirstChild(FirstChild(first_series, "spPr"), "ln");
    bool no_line = ln && FirstChild(ln, "noFill");
    // Tested before the symbol: without a line only markers remain, so smoothing no longer
    // matters.
    if (no_line) return ChartType::XYScatter;
    if (symbol == "none") return smooth ? ChartType::XYScatterSmoothNoMarkers : ChartType::XYScatterLinesNoMarkers;
    return smooth ? ChartType::XYScatterSmooth : ChartType::XYScatterLines;
  }
  // A plot of another kind, a bubbleChart for instance, is read as clustered columns instead of
  // failing the whole part.
  return ChartType::ColumnClustered;
}

// Here type is the one given to the whole plot. It is needed because some settings in the file
// only repeat what the type says and must not be stored as the series' own.
Series ReadSeries(const Node& ser, ChartType type, bool scatter) {
  Series s;
  Node tx = FirstChild(ser, "tx");
  if (Node ref = FirstChild(tx, "strRef")) {
    s.name_ref = RefOf(ref);
    s.name = FirstCached(ref);
  } else if (Node v = FirstChild(tx, "v")) {
    s.name = v.text().get();
  }
  ReadShape(ser, &s.fill, &s.line);
  // The writer leaves a markers-only scatter's line out; the type says it.
  if (type == ChartType::XYScatter && !s.line.visible && s.line.colour.IsAutomatic() && s.line.weight == 0)
    s.line.visible = true;
  if (Node m = FirstChild(ser, "marker")) {
    MarkerStyle style = MarkerOf(ValOf(m, "symbol"));
    // A symbol of "none" under a type without markers says nothing new and is kept as Automatic.
    // Under LineMarkers, where the first series has markers and a later one says "none", it is
    // that series' own setting and stays None.
    bool implied_none = type == ChartType::Line || type == ChartType::XYScatterLinesNoMarkers ||
                        type == ChartType::XYScatterSmoothNoMarkers;
    s.marker.style = style == MarkerStyle::None && implied_none ? MarkerStyle::Automatic : style;
    if (HasVal(m, "size")) s.marker.size = std::atoi(ValOf(m, "size").c_str());
    if (Node sp = FirstChild(m, "spPr")) {
      if (Node f = FirstChild(sp, "solidFill")) s.marker.background = ColourOf(f);
      if (Node f = FirstChild(FirstChild(sp, "ln"), "solidFill")) s.marker.foreground = ColourOf(f);
    }
  }
  if (HasVal(ser, "explosion")) s.explosion = std::atoi(ValOf(ser, "explosion").c_str());
  for (Node pt : Children(ser, "dPt")) {
    // The file counts points from 0 and the model from 1: idx 2 is stored as point 3.
    int number = std::atoi(ValOf(pt, "idx").c_str()) + 1;
    PointFormat& p = s.points[number];
    if (HasVal(pt, "explosion")) p.explosion = std::atoi(ValOf(pt, "explosion").c_str());
    if (Node f = FirstChild(FirstChild(pt, "spPr"), "solidFill")) p.fill = ColourOf(f);
  }
  ReadLabels(FirstChild(ser, "dLbls"), s.labels);
  // The schema allows several trendlines on a series; the model holds one, and the first is taken.
  if (Node t = FirstChild(ser, "trendline")) {
    s.trendline.emplace();
    ReadTrendline(t, *s.trendline);
  }
  // Scatter series keep their data under xVal and yVal, other series under cat and val.
  s.categories = SourceOf(FirstChild(ser, scatter ? "xVal" : "cat"));
  s.values = SourceOf(FirstChild(ser, scatter ? "yVal" : "val"));
  // Smoothing that the scatter type already expresses is not repeated on the series.
  bool smooth_type = type == ChartType::XYScatterSmooth || type == ChartType::XYScatterSmoothNoMarkers;
  s.smooth = BoolOf(ser, "smooth", false) && !smooth_type;
  return s;
}

// Flags and tick settings are assigned outright, with a default for a missing element. Bounds,
// units and label spacing are set only when their element is there, so otherwise the axis keeps
// what it had.
void ReadAxis(const Node& ax, Axis& a) {
  Node scaling = FirstChild(ax, "scaling");
  a.reverse_order = ValOf(scaling, "orientation") == "maxMin";
  // The presence of logBase is what counts; the base itself is not kept.
  a.log_scale = HasVal(scaling, "logBase");
  if (HasVal(scaling, "min")) a.minimum = numbers::LeadingDouble(ValOf(scaling, "min"));
  if (HasVal(scaling, "max")) a.maximum = numbers::LeadingDouble(ValOf(scaling, "max"));
  a.visible = !BoolOf(ax, "delete", false);
  a.major_gridlines = bool(FirstChild(ax, "majorGridlines"));
  a.minor_gridlines = bool(FirstChild(ax, "minorGridlines"));
  ReadTitle(FirstChild(ax, "title"), a.title);
  if (Node f = FirstChild(ax, "numFmt"); f && std::string(f.attribute("sourceLinked").value()) != "1")
    a.number_format = f.attribute("formatCode").value();
  // A missing or unknown mark takes the caller's fallback, outside for major marks and none for
  // minor ones.
  auto tick = [](const std::string& v, TickMark fallback) {
    if (v == "none") return TickMark::None;
    if (v == "in") return TickMark::Inside;
    if (v == "out") return TickMark::Outside;
    if (v == "cross") return TickMark::Cross;
    return fallback;
  };
  a.major_tick_mark = tick(ValOf(ax, "majorTickMark"), TickMark::Outside);
  a.minor_tick_mark = tick(ValOf(ax, "minorTickMark"), TickMark::None);
  // "nextTo", an unknown word and a missing element all end as NextToAxis.
  std::string pos = ValOf(ax, "tickLblPos");
  a.tick_label_position = pos == "low"    ? TickLabelPosition::Low
                          : pos == "high" ? TickLabelPosition::High
                          : pos == "none" ? TickLabelPosition::None
                                          : TickLabelPosition::NextToAxis;
  ReadTextProps(ax, a.tick_font);
  if (HasVal(ax, "tickLblSkip")) a.tick_label_spacing = std::atoi(ValOf(ax, "tickLblSkip").c_str());
  if (HasVal(ax, "majorUnit")) a.major_unit = numbers::LeadingDouble(ValOf(ax, "majorUnit"));
  if (HasVal(ax, "minorUnit")) a.minor_unit = numbers::LeadingDouble(ValOf(ax, "minorUnit"));
  const std::string element = LocalName(ax);
  if (element == "dateAx") {
    a.category_type = CategoryType::Time;
    // A unit that is missing or not recognised is read as days.
    auto unit = [&](const char* name) {
      const std::string v = ValOf(ax, name);
      return v == "months" ? TimeUnit::Months : v == "years" ? TimeUnit::Years : TimeUnit::Days;
    };
    a.base_unit = unit("baseTimeUnit");
    a.major_unit_scale = unit("majorTimeUnit");
    a.minor_unit_scale = unit("minorTimeUnit");
  } else if (element == "catAx" && HasVal(ax, "auto") && !BoolOf(ax, "auto", true)) {
    // An auto element set to false forbids turning a text axis into a date axis by itself, so the
    // category type is fixed. Without the element the type keeps its default.
    a.category_type = CategoryType::Category;
  }
}

// Where an axis element says the other axis of its pair crosses (the model keeps the crossing
// on the axis crossed). `automatic`: what the writer writes for the host's automatic crossing.
void ReadCrossing(const Node& ax, Axis& crossed, const char* automatic) {
  // An exact crossing value takes precedence over the crosses keyword.
  if (HasVal(ax, "crossesAt")) {
    crossed.crosses = AxisCrosses::Custom;
    crossed.crosses_at = numbers::LeadingDouble(ValOf(ax, "crossesAt"));
    return;
  }
  std::string c = ValOf(ax, "crosses");
  // The comparison with automatic must come before the test for "max": for a secondary value axis
  // the caller passes "max", which then has to read as Automatic and not as Maximum.
  if (c == automatic || c == "autoZero" || c.empty()) crossed.crosses = AxisCrosses::Automatic;
  else if (c == "min") crossed.crosses = AxisCrosses::Minimum;
  else if (c == "max") crossed.crosses = AxisCrosses::Maximum;
}

}  // namespace

// Everything is read into a local Chart that is moved into c at the end, so a return of false
// leaves the caller's chart as it was.
bool ReadChartPart(const std::string& xml, Chart& c, ChartPartWriter writer) {
  pugi::xml_document doc;
  if (!LoadPartXml(doc, xml)) return false;
  Node chart = FirstChild(doc.document_element(), "chart");
  Node area = FirstChild(chart, "plotArea");
  if (!area) return false;
  Chart out;
  ReadTitle(FirstChild(chart, "title"), out.title);
  if (Node view = FirstChild(chart, "view3D")) {
    // The file names the axis turned about: rotX tilts the view, which is the elevation, and rotY
    // turns it round.
    if (HasVal(view, "rotX")) out.elevation = std::atoi(ValOf(view, "rotX").c_str());
    if (HasVal(view, "rotY")) out.rotation = std::atoi(ValOf(view, "rotY").c_str());
  }
  // Axis ids -> their elements; the first plot's axes are the primary group.
  std::map<std::string, Node> axes;
  // The nodes are only handles into doc and stay valid while it lives. If two axes share an id,
  // the later one is kept.
  for (Node n : area.children()) {
    std::string name = LocalName(n);
    if (name == "catAx" || name == "valAx" || name == "dateAx" || name == "serAx") axes[ValOf(n, "axId")] = n;
  }
  // Series stand grouped by plot in the file, while their order numbers run across all plots, so
  // each is held with its number until all are read.
  std::vector<std::pair<int, Series>> ordered;
  std::vector<std::string> primary_ids;
  bool first_plot = true;
  bool any_secondary = false;
  std::vector<std::string> secondary_ids;
  for (Node plot : area.children()) {
    std::string e = LocalName(plot);
    // Picks elements whose name ends in "Chart" with something before it: "barChart" passes,
    // "layout" and "catAx" do not. The size test also keeps the subtraction from wrapping below
    // zero.
    if (e.size() < 6 || e.compare(e.size() - 5, 5, "Chart") != 0) continue;
    std::vector<Node> sers = Children(plot, "ser");
    ChartType type = PlotType(plot, sers.empty() ? Node() : sers.front());
    std::vector<std::string> ids;
    for (Node id : Children(plot, "axId")) ids.push_back(id.attribute("val").value());
    // Compares the first axis id with that of the first plot. After bars on axes 111 and 112, a
    // line on 111 and 112 shares the primary group, while one on 113 and 114 is secondary. Plots
    // without axes never are.
    bool secondary = !first_plot && !ids.empty() && !primary_ids.empty() && ids.front() != primary_ids.front();
    if (first_plot) {
      // The first plot sets the type and the chart-wide settings; later plots add series and
      // perhaps a second pair of axes. It has to be done before the series loop, which compares
      // with out.type.
      out.type = type;
      out.vary_by_categories = BoolOf(plot, "varyColors", false);
      if (HasVal(plot, "gapWidth")) out.gap_width = std::atoi(ValOf(plot, "gapWidth").c_str());
      if (HasVal(plot, "overlap") && ValOf(plot, "grouping") != "stacked")
        out.overlap = std::atoi(ValOf(plot, "overlap").c_str());
      if (HasVal(plot, "firstSliceAng")) out.first_slice_angle = std::atoi(ValOf(plot, "firstSliceAng").c_str());
      primary_ids = ids;
    } else if (secondary) {
      any_secondary = true;
      secondary_ids = ids;
    }
    for (Node ser : sers) {
      Series s = ReadSeries(ser, type, e == "scatterChart");
      // A type is stored on the series only where it differs from the chart's, as for a line among
      // columns.
      if (type != out.type) s.chart_type = type;
      if (secondary) s.axis_group = AxisGroup::Secondary;
      // Without an order element the series takes the number of series read so far, its place in
      // the file.
      int order = HasVal(ser, "order") ? std::atoi(ValOf(ser, "order").c_str()) : int(ordered.size());
      ordered.emplace_back(order, std::move(s));
    }
    first_plot = false;
  }
  // Columns with orders 0 and 2 and a line with order 1 come out as column, line, column. A stable
  // sort keeps file order among equal numbers.
  std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [order, s] : ordered) out.series.push_back(std::move(s));

  // The ids are taken by position: category or x axis, value axis, then the series axis of a 3-D
  // plot. With fewer than two, as for a pie, the axes keep their defaults.
  auto read_pair = [&](const std::vector<std::string>& ids, AxisGroup group) {
    if (ids.size() < 2) return;
    // Looking up an unknown id yields a null node, which the tests below pass over.
    Node x = axes[ids[0]], y = axes[ids[1]];
    Axis& xa = out.GetAxis(AxisKind::Category, group);
    Axis& ya = out.GetAxis(AxisKind::Value, group);
    if (x) ReadAxis(x, xa);
    if (y) ReadAxis(y, ya);
    bool primary = group == AxisGroup::Primary;
    // The writer hides the secondary category axis: hidden is how it stands there.
    if (!primary) xa.visible = true;
    // Each element says where it crosses the other axis, so x's crossing is stored on the value
    // axis and y's on the category axis.
    if (x) ReadCrossing(x, ya, "autoZero");
    if (y) ReadCrossing(y, xa, primary ? "autoZero" : "max");
    if (ids.size() > 2 && axes[ids[2]]) ReadAxis(axes[ids[2]], out.GetAxis(AxisKind::Series));
  };
  read_pair(primary_ids, AxisGroup::Primary);
  if (any_secondary) read_pair(secondary_ids, AxisGroup::Secondary);
  // Has to follow read_pair, which sets reverse_order from the file: "maxMin" was read as reversed
  // and becomes not reversed, "minMax" the other way round.
  if (writer == ChartPartWriter::LibreOffice && out.type == ChartType::Radar) {
    Axis& around = out.GetAxis(AxisKind::Category);
    around.reverse_order = !around.reverse_order;
  }
  ReadShape(area, &out.plot_area, nullptr);
  if (Node legend = FirstChild(chart, "legend")) {
    out.legend.visible = true;
    // A position that is missing or not recognised means the right side.
    std::string pos = ValOf(legend, "legendPos");
    out.legend.position = pos == "l"    ? LegendPosition::Left
                          : pos == "t"  ? LegendPosition::Top
                          : pos == "b"  ? LegendPosition::Bottom
                          : pos == "tr" ? LegendPosition::Corner
                                        : LegendPosition::Right;
    ReadTextProps(legend, out.legend.font);
  } else {
    // No legend element means no legend, whatever a new Chart starts with.
    out.legend.visible = false;
  }
  // The chart area's formatting hangs on the root element, beside the chart element and not within
  // it.
  ReadShape(doc.document_element(), &out.chart_area, nullptr);
  c = std::move(out);
  return true;
}

}  // namespace velantis
