// The chart part (DrawingML c:chartSpace) of every chart the writer saves, built from the chart
// model with pugixml (which escapes the texts): titles with the cached text of their cells,
// per-point fills and explosions, data labels, axes, several plot types in one plot area,
// secondary axes, 3-D columns and titles with runs of their own fonts.

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "host/model/chart.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "host/model/palette.h"
#include "host/xlsx/xlsx_post_pass.h"
#include "host/xlsx/xlsx_xml_print.h"
#include "velantis2_number_format.h"

namespace velantis {

namespace {

using Node = pugi::xml_node;

// One plot element of the plot area: a chart type family on one axis group.
struct PlotKey {
  std::string element;   // "barChart", "lineChart", "scatterChart", ...
  std::string grouping;  // bar/line/area grouping, or the scatter/radar style
  std::string direction; // "col" / "bar" for bar charts
  AxisGroup group = AxisGroup::Primary;
  bool operator==(const PlotKey&) const = default;
};

// Types with equal keys share one plot element: Line and LineMarkers both give a standard
// lineChart and differ only in the markers MarkerXml writes. Pie and 3-D types ignore `group`, so
// their series land on the primary axes.
PlotKey KeyOf(ChartType t, AxisGroup group) {
  switch (t) {
    case ChartType::ColumnClustered: return {"barChart", "clustered", "col", group};
    case ChartType::ColumnStacked: return {"barChart", "stacked", "col", group};
    case ChartType::Column3D: return {"bar3DChart", "standard", "col", AxisGroup::Primary};
    case ChartType::Column3DClustered: return {"bar3DChart", "clustered", "col", AxisGroup::Primary};
    case ChartType::BarClustered: return {"barChart", "clustered", "bar", group};
    case ChartType::BarStacked: return {"barChart", "stacked", "bar", group};
    case ChartType::Line:
    case ChartType::LineMarkers: return {"lineChart", "standard", "", group};
    case ChartType::XYScatter:
    case ChartType::XYScatterLines:
    case ChartType::XYScatterLinesNoMarkers: return {"scatterChart", "lineMarker", "", group};
    case ChartType::XYScatterSmooth:
    case ChartType::XYScatterSmoothNoMarkers: return {"scatterChart", "smoothMarker", "", group};
    case ChartType::Pie: return {"pieChart", "", "", AxisGroup::Primary};
    case ChartType::Area: return {"areaChart", "standard", "", group};
    case ChartType::Radar: return {"radarChart", "marker", "", group};
  }
  // Reached only by a value outside the enumerators, which is then drawn as clustered columns.
  return {"barChart", "clustered", "col", group};
}

// The type a series is drawn with: 3-D and pie charts draw every series their own way.
ChartType SeriesType(const Chart& c, const Series& s) {
  if (Is3DType(c.type) || IsPieType(c.type)) return c.type;
  return s.chart_type.value_or(c.type);
}

std::string Hex(const Colour& c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%06X", unsigned(BgrToRgbHex(c.Resolve())));
  return buf;
}

std::string Num(double v) {
  return numbers::FormatGeneral(v, 15);
}

// Children are appended, so the order of the calls is the order in the part. The chart schema
// fixes the sequence of child elements, so calls in the functions below cannot be swapped freely.
Node Val(Node parent, const char* name, const std::string& value) {
  Node n = parent.append_child(name);
  n.append_attribute("val") = value.c_str();
  return n;
}
Node Val(Node parent, const char* name, int value) { return Val(parent, name, std::to_string(value)); }
Node Bool(Node parent, const char* name, bool value) { return Val(parent, name, value ? "1" : "0"); }

void SolidFill(Node parent, const Colour& c) {
  Val(parent.append_child("a:solidFill"), "a:srgbClr", Hex(c));
}

// a:rPr / a:defRPr attributes and children for a font.
void FontProps(Node r, const Font& f) {
  // The size is in hundredths of a point: 10.5 becomes 1050. Rounding keeps a product that falls
  // just below a whole number from losing a unit.
  r.append_attribute("sz") = std::to_string(int(std::lround(f.size * 100))).c_str();
  r.append_attribute("b") = f.bold ? "1" : "0";
  r.append_attribute("i") = f.italic ? "1" : "0";
  if (f.underline == Underline::Single) r.append_attribute("u") = "sng";
  if (f.underline == Underline::Double) r.append_attribute("u") = "dbl";
  if (f.strikethrough) r.append_attribute("strike") = "sngStrike";
  // The baseline shift is in thousandths of a percent: 30000 raises the text by 30 %, -25000
  // lowers it by 25 %.
  if (f.script == Script::Superscript) r.append_attribute("baseline") = "30000";
  if (f.script == Script::Subscript) r.append_attribute("baseline") = "-25000";
  // An automatic colour writes no fill, which leaves the text with the colour it inherits. The
  // fill has to stand before a:latin.
  if (!f.colour.IsAutomatic()) SolidFill(r, f.colour);
  r.append_child("a:latin").append_attribute("typeface") = f.name.c_str();
}

// The element holds formatting but no text: the font is the default run format of a single empty
// paragraph.
void TextProps(Node parent, const Font& f) {
  Node tx = parent.append_child("c:txPr");
  tx.append_child("a:bodyPr");
  tx.append_child("a:lstStyle");
  Node p = tx.append_child("a:p");
  FontProps(p.append_child("a:pPr").append_child("a:defRPr"), f);
  p.append_child("a:endParaRPr").append_attribute("lang") = "en-US";
}

// Code points of a UTF-8 text, each as its bytes.
std::vector<std::string> CodePoints(const std::string& text) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A byte of the form 10xxxxxx continues the code point before it, any other byte opens a new
    // one: C3 A9 becomes one entry. The test for an empty list lets a text that starts with a
    // continuation byte open an entry, as back() needs one.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 || out.empty()) out.emplace_back();
    out.back() += text[i];
  }
  return out;
}

// A title's text as paragraphs (one per line) of runs, each run with its own font.
void AppendRichTitle(Node rich, const ChartTitle& t) {
  rich.append_child("a:bodyPr");
  rich.append_child("a:lstStyle");
  std::vector<std::string> chars = CodePoints(t.text);
  // Runs count code points from 0, end exclusive: start 2 with length 3 covers 2, 3 and 4. Where
  // runs overlap the first one wins, and uncovered positions take the title's font. The reference
  // points into `t`, so its address can be kept in piece_font.
  auto font_at = [&](std::size_t i) -> const Font& {
    for (const TextRun& r : t.runs)
      if (i >= r.start && i < r.start + r.length) return r.font;
    return t.font;
  };
  // Both lambdas work on this node: new_paragraph replaces it and flush writes to it. Text
  // collected so far must be flushed before a new paragraph starts, or it would land in the wrong
  // one.
  Node p;
  auto new_paragraph = [&] {
    p = rich.append_child("a:p");
    FontProps(p.append_child("a:pPr").append_child("a:defRPr"), t.font);
  };
  new_paragraph();
  std::string piece;
  const Font* piece_font = nullptr;
  auto flush = [&] {
    // Nothing is collected at a leading line break, between two breaks or in an empty title;
    // piece_font may still be null then, so this return also guards the dereference below.
    if (piece.empty()) return;
    Node r = p.append_child("a:r");
    Node props = r.append_child("a:rPr");
    props.append_attribute("lang") = "en-US";
    FontProps(props, *piece_font);
    r.append_child("a:t").text().set(piece.c_str());
    piece.clear();
  };
  for (std::size_t i = 0; i < chars.size(); ++i) {
    if (chars[i] == "\n" || chars[i] == "\r") {
      flush();
      // CR LF makes one paragraph break, yet the index moves over both characters, so the run
      // positions after it still count each of them.
      if (chars[i] == "\r" && i + 1 < chars.size() && chars[i + 1] == "\n") ++i;
      new_paragraph();
      continue;
    }
    const Font& f = font_at(i);
    // Fonts are compared by value, so neighbouring runs with equal fonts come out as one run.
    if (piece_font && !(*piece_font == f)) flush();
    piece_font = &f;
    piece += chars[i];
  }
  // The last piece has no break or font change after it to write it out.
  flush();
}

// The text a spreadsheet program shows for a cell reference until it reads the cells itself:
// the first cell's value as text (the model's own text when the workbook cannot tell).
std::string CachedText(const Workbook* wb, const SheetRangeRef& ref, const std::string& fallback) {
  const Worksheet* ws = wb ? wb->FindWorksheet(ref.sheet) : nullptr;
  if (!ws) return fallback;
  std::string text = ws->Value(ref.range.first.row, ref.range.first.col).AsText();
  return text.empty() ? fallback : text;
}

void StrRef(Node parent, const SheetRangeRef& ref, const std::string& cached) {
  Node r = parent.append_child("c:strRef");
  r.append_child("c:f").text().set(SheetReferenceText(ref.sheet, ref.range).c_str());
  Node cache = r.append_child("c:strCache");
  // The count and the single index 0 belong together: one point is cached even when the reference
  // spans several cells.
  Val(cache, "c:ptCount", 1);
  Node pt = cache.append_child("c:pt");
  pt.append_attribute("idx") = 0;
  pt.append_child("c:v").text().set(cached.c_str());
}

void Title(Node parent, const ChartTitle& t, const Workbook* wb) {
  Node title = parent.append_child("c:title");
  Node tx = title.append_child("c:tx");
  if (t.link) {
    StrRef(tx, *t.link, CachedText(wb, *t.link, t.text));
  } else {
    AppendRichTitle(tx.append_child("c:rich"), t);
  }
  Bool(title, "c:overlay", false);
  // A linked title has no runs to carry a font, so its font goes here; a rich title already has it
  // in its paragraphs and runs.
  if (t.link) TextProps(title, t.font);
}

void LineProps(Node sp, const LineFormat& l) {
  Node ln = sp.append_child("a:ln");
  // Points are turned into EMU, 12700 to the point: 0.75 becomes 9525. A weight of 0 omits the
  // attribute and leaves the width to the reading program.
  if (l.weight > 0) ln.append_attribute("w") = std::to_string(int(std::lround(l.weight * 12700))).c_str();
  // A hidden line ends here, as colour and dash would have no effect on it.
  if (!l.visible) {
    ln.append_child("a:noFill");
    return;
  }
  if (!l.colour.IsAutomatic()) SolidFill(ln, l.colour);
  const char* dash = nullptr;
  switch (l.dash) {
    case LineStyle::Dash: dash = "dash"; break;
    case LineStyle::Dot: dash = "sysDot"; break;
    case LineStyle::DashDot: dash = "dashDot"; break;
    case LineStyle::DashDotDot: dash = "sysDashDotDot"; break;
    // Styles not listed, Continuous among them, write no dash element.
    default: break;
  }
  if (dash) Val(ln, "a:prstDash", dash);
}

// A hidden line or fill counts as set, because hiding it has to be written out; left unwritten, it
// would get the automatic look.
bool LineIsSet(const LineFormat& l) { return !l.visible || !l.colour.IsAutomatic() || l.weight > 0 || l.dash != LineStyle::Continuous; }
bool FillIsSet(const FillFormat& f) { return !f.visible || !f.colour.IsAutomatic(); }

// A null pointer means that the fill or line is not to be written for this element. When neither
// is set no c:spPr appears, which keeps the automatic formatting. The fill must come before a:ln.
void ShapeProps(Node parent, const FillFormat* fill, const LineFormat* line) {
  bool any = (fill && FillIsSet(*fill)) || (line && LineIsSet(*line));
  if (!any) return;
  Node sp = parent.append_child("c:spPr");
  if (fill && FillIsSet(*fill)) {
    if (!fill->visible) sp.append_child("a:noFill");
    else SolidFill(sp, fill->colour);
  }
  if (line && LineIsSet(*line)) LineProps(sp, *line);
}

const char* MarkerSymbol(MarkerStyle m) {
  switch (m) {
    case MarkerStyle::Automatic: return "auto";
    case MarkerStyle::None: return "none";
    case MarkerStyle::Square: return "square";
    case MarkerStyle::Diamond: return "diamond";
    case MarkerStyle::Triangle: return "triangle";
    case MarkerStyle::X: return "x";
    case MarkerStyle::Star: return "star";
    case MarkerStyle::Dot: return "dot";
    case MarkerStyle::Dash: return "dash";
    case MarkerStyle::Circle: return "circle";
    case MarkerStyle::Plus: return "plus";
  }
  return "auto";
}

void MarkerXml(Node parent, const Series& s, ChartType type) {
  bool no_markers = type == ChartType::Line || type == ChartType::XYScatterLinesNoMarkers ||
                    type == ChartType::XYScatterSmoothNoMarkers;
  MarkerStyle style = s.marker.style;
  // A type without markers turns only the automatic style into "none"; a style chosen for the
  // series, such as Square on a Line chart, is kept.
  if (style == MarkerStyle::Automatic && no_markers) style = MarkerStyle::None;
  // With everything at its default, size 5 included, no element is written and the reading program
  // picks the marker. Size 7 with an automatic style does write "auto" and 7.
  if (style == MarkerStyle::Automatic && s.marker.size == 5 && s.marker.foreground.IsAutomatic() &&
      s.marker.background.IsAutomatic())
    return;
  Node m = parent.append_child("c:marker");
  Val(m, "c:symbol", MarkerSymbol(style));
  if (style == MarkerStyle::None) return;
  // The format allows sizes from 2 to 72, so 1 is written as 2 and 100 as 72.
  Val(m, "c:size", std::clamp(s.marker.size, 2, 72));
  if (!s.marker.background.IsAutomatic() || !s.marker.foreground.IsAutomatic()) {
    Node sp = m.append_child("c:spPr");
    if (!s.marker.background.IsAutomatic()) SolidFill(sp, s.marker.background);
    // The foreground colour is the marker's outline, the background its inside.
    if (!s.marker.foreground.IsAutomatic()) SolidFill(sp.append_child("a:ln"), s.marker.foreground);
  }
}

// True when the first filled cell of a sheet range holds a number: category labels taken from
// numbers are numbers to a spreadsheet program (texts otherwise).
bool RefHoldsNumbers(const Workbook* wb, const SheetRangeRef& ref) {
  const Worksheet* ws = wb ? wb->FindWorksheet(ref.sheet) : nullptr;
  if (!ws) return false;
  const RangeRef& r = ref.range;
  // The search goes row by row and stops after 64 cells, which bounds the work for a reference to
  // whole columns. If those cells are all empty, the result is false and the labels count as
  // texts.
  int cells = 0;
  for (int row = r.first.row; row <= r.last.row && cells < 64; ++row)
    for (int col = r.first.col; col <= r.last.col && cells < 64; ++col, ++cells) {
      CellValue v = ws->Value(row, col);
      if (v.IsEmpty()) continue;
      return v.IsNumber();
    }
  return false;
}

// A reference wins over literal values, and literal numbers win over texts. `numbers` matters only
// for a reference; for literals, the filled list decides between c:numLit and c:strLit.
void Source(Node parent, const char* name, const SeriesSource& src, bool numbers) {
  if (src.IsEmpty()) return;
  Node n = parent.append_child(name);
  if (src.ref) {
    Node ref = n.append_child(numbers ? "c:numRef" : "c:strRef");
    ref.append_child("c:f").text().set(SheetReferenceText(src.ref->sheet, src.ref->range).c_str());
    // Only the formula is written, without cached points, so the values come from the cells when
    // the chart is read.
    return;
  }
  if (!src.numbers.empty()) {
    Node lit = n.append_child("c:numLit");
    Val(lit, "c:ptCount", int(src.numbers.size()));
    for (std::size_t i = 0; i < src.numbers.size(); ++i) {
      Node pt = lit.append_child("c:pt");
      pt.append_attribute("idx") = int(i);
      pt.append_child("c:v").text().set(Num(src.numbers[i]).c_str());
    }
  } else {
    Node lit = n.append_child("c:strLit");
    Val(lit, "c:ptCount", int(src.texts.size()));
    for (std::size_t i = 0; i < src.texts.size(); ++i) {
      Node pt = lit.append_child("c:pt");
      pt.append_attribute("idx") = int(i);
      pt.append_child("c:v").text().set(src.texts[i].c_str());
    }
  }
}

const char* LabelPositionName(LabelPosition p) {
  switch (p) {
    // Null means that no position element is written.
    case LabelPosition::Automatic: return nullptr;
    case LabelPosition::Center: return "ctr";
    case LabelPosition::InsideEnd: return "inEnd";
    case LabelPosition::InsideBase: return "inBase";
    case LabelPosition::OutsideEnd: return "outEnd";
    case LabelPosition::Above: return "t";
    case LabelPosition::Below: return "b";
    case LabelPosition::Left: return "l";
    case LabelPosition::Right: return "r";
    case LabelPosition::BestFit: return "bestFit";
  }
  return nullptr;
}

// The label positions a plot family accepts (a spreadsheet program rejects the others).
bool PositionFits(const std::string& element, const std::string& pos) {
  if (element == "pieChart") return pos == "ctr" || pos == "inEnd" || pos == "outEnd" || pos == "bestFit";
  if (element == "barChart") return pos == "ctr" || pos == "inEnd" || pos == "inBase" || pos == "outEnd";
  if (element == "lineChart" || element == "scatterChart") return pos == "ctr" || pos == "l" || pos == "r" || pos == "t" || pos == "b";
  // Area, radar and 3-D column plots get no position element, so a position set on their labels is
  // dropped here.
  return false;
}

void DataLabelsXml(Node parent, const DataLabels& l, const std::string& element) {
  if (!l.visible) return;
  Node d = parent.append_child("c:dLbls");
  if (!l.number_format.empty()) {
    Node f = d.append_child("c:numFmt");
    f.append_attribute("formatCode") = l.number_format.c_str();
    f.append_attribute("sourceLinked") = "0";
  }
  TextProps(d, l.font);
  // Both tests are needed: a position may have a name and still not suit the plot. OutsideEnd
  // gives "outEnd", which is written for bars but left out for lines.
  if (const char* pos = LabelPositionName(l.position); pos && PositionFits(element, pos)) Val(d, "c:dLblPos", pos);
  Bool(d, "c:showLegendKey", false);
  Bool(d, "c:showVal", l.show_value);
  Bool(d, "c:showCatName", l.show_category);
  Bool(d, "c:showSerName", l.show_series_name);
  Bool(d, "c:showPercent", l.show_percent);
  Bool(d, "c:showBubbleSize", false);
}

void TrendlineXml(Node parent, const Trendline& t) {
  Node n = parent.append_child("c:trendline");
  if (!t.name.empty()) n.append_child("c:name").text().set(t.name.c_str());
  if (LineIsSet(t.line)) LineProps(n.append_child("c:spPr"), t.line);
  const char* type = "linear";
  switch (t.type) {
    case TrendlineType::Linear: break;
    case TrendlineType::Polynomial: type = "poly"; break;
    case TrendlineType::Exponential: type = "exp"; break;
    case TrendlineType::Logarithmic: type = "log"; break;
    case TrendlineType::Power: type = "power"; break;
    case TrendlineType::MovingAverage: type = "movingAvg"; break;
  }
  Val(n, "c:trendlineType", type);
  // One model field serves two settings with different limits: an order of 7 becomes degree 6 for
  // a polynomial but stays a period of 7 for a moving average.
  if (t.type == TrendlineType::Polynomial) Val(n, "c:order", std::clamp(t.order, 2, 6));
  if (t.type == TrendlineType::MovingAverage) Val(n, "c:period", std::clamp(t.order, 2, 255));
  // Without a set intercept the element is left out, so the fit is not forced through a given
  // point.
  if (t.intercept) Val(n, "c:intercept", Num(*t.intercept));
  Bool(n, "c:dispRSqr", t.display_r_squared);
  Bool(n, "c:dispEq", t.display_equation);
}

// Writes one c:ser. The plot element decides which children it gets, while the series' own type
// settles finer points such as markers and smoothing.
void SeriesXml(Node plot, const Chart& c, const Series& s, int index, const PlotKey& key, const Workbook* wb) {
  ChartType type = SeriesType(c, s);
  const std::string& e = key.element;
  bool bar = e == "barChart" || e == "bar3DChart";
  bool has_marker = e == "lineChart" || e == "scatterChart" || e == "radarChart";
  Node ser = plot.append_child("c:ser");
  Val(ser, "c:idx", index);
  Val(ser, "c:order", index);
  if (s.name_ref) {
    StrRef(ser.append_child("c:tx"), *s.name_ref, CachedText(wb, *s.name_ref, s.name));
  } else if (!s.name.empty()) {
    ser.append_child("c:tx").append_child("c:v").text().set(s.name.c_str());
  }
  // Markers only: a scatter series without its line.
  LineFormat line = s.line;
  // Only an untouched line is hidden; one with a colour, weight or dash stays drawn. The change is
  // made on a copy, so the model keeps its own setting.
  if (type == ChartType::XYScatter && !LineIsSet(line)) line.visible = false;
  bool filled = bar || e == "pieChart" || e == "areaChart";
  // Line, scatter and radar series pass no fill, so a fill set on them is not written.
  ShapeProps(ser, filled ? &s.fill : nullptr, &line);
  if (bar) Bool(ser, "c:invertIfNegative", false);
  if (has_marker) MarkerXml(ser, s, type);
  if (e == "pieChart" && s.explosion > 0) Val(ser, "c:explosion", s.explosion);
  for (const auto& [number, format] : s.points) {
    // Points are numbered from 1 in the model and from 0 in the part: point 3 gets index 2, and
    // numbers below 1 are skipped. A point with neither fill nor explosion needs no element.
    if (number < 1 || (!format.fill && format.explosion == 0)) continue;
    Node pt = ser.append_child("c:dPt");
    Val(pt, "c:idx", number - 1);
    if (bar) Bool(pt, "c:invertIfNegative", false);
    if (e == "pieChart" && format.explosion > 0) Val(pt, "c:explosion", format.explosion);
    if (format.fill) SolidFill(pt.append_child("c:spPr"), *format.fill);
  }
  DataLabelsXml(ser, s.labels, e);
  // This leaves trendlines to flat bar, line, scatter and area plots.
  if (s.trendline && e != "pieChart" && e != "radarChart" && e != "bar3DChart") TrendlineXml(ser, *s.trendline);
  if (e == "scatterChart") {
    // Scatter plots place points by number on both axes, so a referenced range is written as
    // numbers here without a look at its cells.
    Source(ser, "c:xVal", s.categories, true);
    Source(ser, "c:yVal", s.values, true);
  } else {
    // The cells decide for a reference, the filled list for literals. With no workbook a reference
    // counts as texts.
    Source(ser, "c:cat", s.categories, s.categories.ref ? RefHoldsNumbers(wb, *s.categories.ref) : !s.categories.numbers.empty());
    Source(ser, "c:val", s.values, true);
  }
  if (e == "lineChart" || e == "scatterChart") {
    // A smooth scatter type smooths the series even when its own flag is off.
    bool smooth = s.smooth || type == ChartType::XYScatterSmooth || type == ChartType::XYScatterSmoothNoMarkers;
    Bool(ser, "c:smooth", smooth);
  }
}

// Axis ids: primary category, primary value, secondary category, secondary value, series.
constexpr int kAxisIds[] = {81010001, 81010002, 81010003, 81010004, 81010005};

// Writes one plot element: its family settings, its series, then the ids of its axes. `members`
// holds indexes into the chart's series list, which SeriesXml also writes as the series numbers.
void PlotXml(Node area, const Chart& c, const PlotKey& key, const std::vector<int>& members, bool series_axis,
             const Workbook* wb) {
  Node plot = area.append_child(("c:" + key.element).c_str());
  const std::string& e = key.element;
  if (e == "barChart" || e == "bar3DChart") Val(plot, "c:barDir", key.direction);
  // The same key field goes under a different element name in each family; a pie has no such
  // setting.
  if (e == "scatterChart") Val(plot, "c:scatterStyle", key.grouping);
  else if (e == "radarChart") Val(plot, "c:radarStyle", key.grouping);
  else if (e != "pieChart") Val(plot, "c:grouping", key.grouping);
  Bool(plot, "c:varyColors", c.vary_by_categories);
  for (int i : members) SeriesXml(plot, c, c.series[std::size_t(i)], i, key, wb);
  if (e == "barChart" || e == "bar3DChart") {
    Val(plot, "c:gapWidth", std::clamp(c.gap_width, 0, 500));
    if (e == "barChart") {
      // Stacked bars need full overlap, or the parts of a stack would stand side by side. Other
      // bars use the chart's own value, limited to -100 to 100; 0 is the default and is left out.
      int overlap = key.grouping == "stacked" ? 100 : std::clamp(c.overlap, -100, 100);
      if (overlap != 0) Val(plot, "c:overlap", overlap);
    } else {
      Val(plot, "c:shape", "box");
    }
  }
  // This allows markers for the plot as a whole; series without them carry the symbol "none" from
  // MarkerXml.
  if (e == "lineChart") Bool(plot, "c:marker", true);
  if (e == "pieChart") {
    Val(plot, "c:firstSliceAng", std::clamp(c.first_slice_angle, 0, 360));
    // A pie has no axes, so it must end before the axis ids.
    return;
  }
  // The primary group uses entries 0 and 1, the secondary 2 and 3, so a secondary plot names
  // 81010003 and 81010004. AxisPair works out the same base; the two must agree, or a plot would
  // refer to axes that are not in the part.
  int base = key.group == AxisGroup::Primary ? 0 : 2;
  Val(plot, "c:axId", kAxisIds[base]);
  Val(plot, "c:axId", kAxisIds[base + 1]);
  // The third id is the depth axis that ChartPartXml writes for the Column3D type.
  if (series_axis) Val(plot, "c:axId", kAxisIds[4]);
}

const char* TickMarkName(TickMark t) {
  switch (t) {
    case TickMark::None: return "none";
    case TickMark::Inside: return "in";
    case TickMark::Outside: return "out";
    case TickMark::Cross: return "cross";
  }
  return "out";
}

const char* TickLabelName(TickLabelPosition p) {
  switch (p) {
    case TickLabelPosition::NextToAxis: return "nextTo";
    case TickLabelPosition::Low: return "low";
    case TickLabelPosition::High: return "high";
    case TickLabelPosition::None: return "none";
  }
  return "nextTo";
}

// Where this axis crosses the other one: the host keeps it on the other axis.
void Crosses(Node ax, const Axis& other, const char* automatic) {
  switch (other.crosses) {
    // The caller picks what automatic means: "max" for the secondary value axis, "autoZero" for
    // the others.
    case AxisCrosses::Automatic: Val(ax, "c:crosses", automatic); break;
    case AxisCrosses::Minimum: Val(ax, "c:crosses", "min"); break;
    case AxisCrosses::Maximum: Val(ax, "c:crosses", "max"); break;
    // A custom crossing uses c:crossesAt in place of c:crosses; an axis may hold only one of the
    // two.
    case AxisCrosses::Custom: Val(ax, "c:crossesAt", Num(other.crosses_at)); break;
  }
}

const char* TimeUnitName(TimeUnit u) {
  switch (u) {
    case TimeUnit::Days: return "days";
    case TimeUnit::Months: return "months";
    case TimeUnit::Years: return "years";
  }
  return "days";
}

// The parts of an axis that follow from its place in the chart rather than from its model.
// `cross_id` has to be the id of another axis written to the same plot area.
struct AxisPlace {
  const char* element;  // "c:catAx", "c:dateAx", "c:valAx", "c:serAx"
  int id;
  int cross_id;
  const char* position;  // "b", "l", "r", "t"
  // A deleted axis is still written, because plots and the crossing axis refer to its id; it is
  // just not shown.
  bool deleted;
};

// Writes one axis. `other` is read only for its crossing setting, and the kind of axis in
// `at.element` decides which limits and units are written.
void AxisXml(Node area, const Axis& a, const Axis& other, const AxisPlace& at, const char* automatic_crosses,
             const Workbook* wb) {
  Node ax = area.append_child(at.element);
  Val(ax, "c:axId", at.id);
  Node scaling = ax.append_child("c:scaling");
  if (a.log_scale) Val(scaling, "c:logBase", "10");
  Val(scaling, "c:orientation", a.reverse_order ? "maxMin" : "minMax");
  std::string element = at.element;
  // Category and series axes have no numeric range, so limits set on them are left out. For the
  // other two c:max has to precede c:min.
  bool scaled_axis = element == "c:valAx" || element == "c:dateAx";
  if (scaled_axis && a.maximum) Val(scaling, "c:max", Num(*a.maximum));
  if (scaled_axis && a.minimum) Val(scaling, "c:min", Num(*a.minimum));
  Bool(ax, "c:delete", at.deleted || !a.visible);
  Val(ax, "c:axPos", at.position);
  if (a.major_gridlines) ax.append_child("c:majorGridlines");
  if (a.minor_gridlines) ax.append_child("c:minorGridlines");
  // A visible title with neither text nor link is skipped, as it would write an empty one.
  if (a.title.visible && (a.title.link || !a.title.text.empty())) Title(ax, a.title, wb);
  Node fmt = ax.append_child("c:numFmt");
  // Without a format of its own the axis is linked to the source cells and takes theirs; a set
  // format has to switch that link off to take effect.
  fmt.append_attribute("formatCode") = a.number_format.empty() ? "General" : a.number_format.c_str();
  fmt.append_attribute("sourceLinked") = a.number_format.empty() ? "1" : "0";
  Val(ax, "c:majorTickMark", TickMarkName(a.major_tick_mark));
  Val(ax, "c:minorTickMark", TickMarkName(a.minor_tick_mark));
  Val(ax, "c:tickLblPos", TickLabelName(a.tick_label_position));
  TextProps(ax, a.tick_font);
  Val(ax, "c:crossAx", at.cross_id);
  // The series axis ends here: it has no units or label options, and its crossing is fixed, so
  // `other` does not affect it.
  if (element == "c:serAx") {
    Val(ax, "c:crosses", "autoZero");
    return;
  }
  Crosses(ax, other, automatic_crosses);
  if (element == "c:catAx") {
    // Only the explicit Category type writes 0, which stops a spreadsheet program from turning
    // date labels into a time axis.
    Bool(ax, "c:auto", a.category_type != CategoryType::Category);
    Val(ax, "c:lblAlgn", "ctr");
    Val(ax, "c:lblOffset", 100);
    // A spacing of 0 or less leaves the choice of labels automatic.
    if (a.tick_label_spacing > 0) Val(ax, "c:tickLblSkip", a.tick_label_spacing);
    Bool(ax, "c:noMultiLvlLbl", false);
  } else if (element == "c:dateAx") {
    Bool(ax, "c:auto", false);
    Val(ax, "c:lblOffset", 100);
    Val(ax, "c:baseTimeUnit", TimeUnitName(a.base_unit));
    // The step and its time unit go together: 3 with Months puts a major tick at every third
    // month.
    if (a.major_unit) {
      Val(ax, "c:majorUnit", Num(*a.major_unit));
      Val(ax, "c:majorTimeUnit", TimeUnitName(a.major_unit_scale));
    }
    if (a.minor_unit) {
      Val(ax, "c:minorUnit", Num(*a.minor_unit));
      Val(ax, "c:minorTimeUnit", TimeUnitName(a.minor_unit_scale));
    }
  } else {
    // The horizontal value axis of a scatter group comes through here as well.
    Val(ax, "c:crossBetween", "between");
    if (a.major_unit) Val(ax, "c:majorUnit", Num(*a.major_unit));
    if (a.minor_unit) Val(ax, "c:minorUnit", Num(*a.minor_unit));
  }
}

// The axes of one axis group: the horizontal one is a value axis when only scatter plots use the
// group, a category axis otherwise.
void AxisPair(Node area, const Chart& c, AxisGroup group, bool all_scatter, bool bar_direction, const Workbook* wb) {
  bool primary = group == AxisGroup::Primary;
  int base = primary ? 0 : 2;
  const Axis& x = c.GetAxis(AxisKind::Category, group);
  const Axis& y = c.GetAxis(AxisKind::Value, group);
  const char* horizontal = all_scatter                                 ? "c:valAx"
                           : x.category_type == CategoryType::Time ? "c:dateAx"
                                                                    : "c:catAx";
  // Bars lie on their side, so their categories run up the left edge. The secondary category axis
  // is marked deleted, yet it must exist for the secondary value axis to cross.
  AxisPlace xp{horizontal, kAxisIds[base], kAxisIds[base + 1],
               bar_direction ? "l" : "b", !primary};
  // Values of horizontal bars run along the bottom, or the top for the secondary group; otherwise
  // they stand on the left or the right.
  AxisPlace yp{"c:valAx", kAxisIds[base + 1], kAxisIds[base], bar_direction ? (primary ? "b" : "t") : (primary ? "l" : "r"),
               false};
  // The secondary value axis stands on the far side: it crosses its category axis at the end.
  AxisXml(area, x, y, xp, "autoZero", wb);
  AxisXml(area, y, x, yp, primary ? "autoZero" : "max", wb);
}

}  // namespace

// Tells whether ChartPartXml can write the chart without dropping one of the settings checked
// here; the first one without a place gives false.
bool ChartPartHoldsAll(const Chart& c) {
  // Pie and 3-D settings on a chart of another type have no place in its part.
  if (!IsPieType(c.type) && c.first_slice_angle != 0) return false;
  // 15 and 20 are taken as the untouched view: a flat chart with an elevation of 30 gives false,
  // as c:view3D is written only for 3-D types.
  if (!Is3DType(c.type) && (c.elevation != 15 || c.rotation != 20)) return false;
  for (const Series& s : c.series) {
    if (!IsPieType(c.type) && s.explosion != 0) return false;
    for (const auto& [number, format] : s.points)
      if (!IsPieType(c.type) && format.explosion != 0) return false;
    // ChartPartXml skips a series without values, so it would be lost from the part.
    if (s.values.IsEmpty()) return false;
    // SeriesType and KeyOf put each series of these charts in the chart's own type on the primary
    // axes, so a different type or a secondary group on a series could not be kept.
    if ((Is3DType(c.type) || IsPieType(c.type)) &&
        ((s.chart_type && *s.chart_type != c.type) || s.axis_group != AxisGroup::Primary))
      return false;
  }
  return true;
}

// Groups the series into plots, writes the plots and then their axes, and ends with the legend and
// fills, following the order of the schema. `wb` may be null: linked texts then come from the
// model, and referenced category labels count as texts.
std::string ChartPartXml(const Chart& c, const Workbook* wb) {
  pugi::xml_document doc;
  Node space = doc.append_child("c:chartSpace");
  space.append_attribute("xmlns:c") = "http://schemas.openxmlformats.org/drawingml/2006/chart";
  space.append_attribute("xmlns:a") = "http://schemas.openxmlformats.org/drawingml/2006/main";
  space.append_attribute("xmlns:r") = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  // The chart counts the dates of its cells in the workbook's date system.
  if (wb && wb->date1904) Bool(space, "c:date1904", true);
  Val(space, "c:lang", "en-US");
  Bool(space, "c:roundedCorners", false);
  Node chart = space.append_child("c:chart");
  if (c.title.visible && (c.title.link || !c.title.text.empty())) {
    Title(chart, c.title, wb);
    Bool(chart, "c:autoTitleDeleted", false);
  } else {
    // This keeps a spreadsheet program from adding a title of its own, as it may do from the name
    // of a single series.
    Bool(chart, "c:autoTitleDeleted", true);
  }
  bool three_d = Is3DType(c.type);
  if (three_d) {
    Node view = chart.append_child("c:view3D");
    Val(view, "c:rotX", std::clamp(c.elevation, -90, 90));
    // The remainder keeps the sign of the rotation, so a full turn is added before the second one:
    // -30 becomes 330, and 390 becomes 30.
    Val(view, "c:rotY", ((c.rotation % 360) + 360) % 360);
    Bool(view, "c:rAngAx", true);
  }
  Node area = chart.append_child("c:plotArea");
  area.append_child("c:layout");

  // Plot elements in the order their first series appear.
  std::vector<PlotKey> keys;
  // Runs parallel to `keys`: members[k] lists the series drawn by keys[k]. Column, line, column
  // gives two keys with the members {0, 2} and {1}.
  std::vector<std::vector<int>> members;
  for (std::size_t i = 0; i < c.series.size(); ++i) {
    const Series& s = c.series[i];
    if (s.values.IsEmpty()) continue;
    PlotKey key = KeyOf(SeriesType(c, s), s.axis_group);
    std::size_t k = 0;
    while (k < keys.size() && !(keys[k] == key)) ++k;
    if (k == keys.size()) {
      keys.push_back(key);
      members.emplace_back();
    }
    members[k].push_back(int(i));
  }
  // A secondary group needs a primary one beside it: alone, it becomes the primary group.
  bool any_primary = false;
  // When no key is primary, they all change group together, so two different keys cannot become
  // equal. Their axes are then read from the primary settings of the chart.
  for (const PlotKey& k : keys) any_primary = any_primary || k.group == AxisGroup::Primary;
  if (!any_primary)
    for (PlotKey& k : keys) k.group = AxisGroup::Primary;
  bool series_axis = c.type == ChartType::Column3D;
  // The plots must precede the axes in the plot area.
  for (std::size_t k = 0; k < keys.size(); ++k) PlotXml(area, c, keys[k], members[k], series_axis, wb);

  if (!IsPieType(c.type)) {
    for (AxisGroup g : {AxisGroup::Primary, AxisGroup::Secondary}) {
      // `all_scatter` starts true and is cleared by the first other plot, so it means nothing
      // until `used` is set.
      bool used = false, all_scatter = true, bar_direction = false;
      for (const PlotKey& k : keys) {
        if (k.group != g) continue;
        used = true;
        if (k.element != "scatterChart") all_scatter = false;
        if (k.direction == "bar") bar_direction = true;
      }
      // The primary axes are written even for a chart without plots; testing `used` there gives it
      // a category axis instead of a horizontal value axis. One bar plot is enough to turn the
      // axes of its whole group.
      if (used || g == AxisGroup::Primary) AxisPair(area, c, g, used && all_scatter, bar_direction, wb);
    }
    if (series_axis)
      AxisXml(area, c.GetAxis(AxisKind::Series), c.GetAxis(AxisKind::Value),
              AxisPlace{"c:serAx", kAxisIds[4], kAxisIds[1], "b", false}, "autoZero", wb);
  }
  // The shape properties follow the axes in the plot area. Only the fill is passed on, so no
  // outline is written.
  ShapeProps(area, &c.plot_area, nullptr);

  if (c.legend.visible) {
    Node legend = chart.append_child("c:legend");
    const char* pos = "r";
    switch (c.legend.position) {
      case LegendPosition::Right: pos = "r"; break;
      case LegendPosition::Left: pos = "l"; break;
      case LegendPosition::Top: pos = "t"; break;
      case LegendPosition::Bottom: pos = "b"; break;
      case LegendPosition::Corner: pos = "tr"; break;
    }
    Val(legend, "c:legendPos", pos);
    Bool(legend, "c:overlay", false);
    TextProps(legend, c.legend.font);
  }
  // Cells in hidden rows or columns are left out of the plot, and empty cells leave a gap instead
  // of counting as zero.
  Bool(chart, "c:plotVisOnly", true);
  Val(chart, "c:dispBlanksAs", "gap");
  ShapeProps(space, &c.chart_area, nullptr);

  // The document tree has no declaration node, so the XML declaration is put in front of the
  // printed text.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n" + PrintedDocument(doc, false);
}

}  // namespace velantis
