/*
 * Writes charts, drop-downs, picture names, notes, text runs and sheet visibility to one JSON
 * text, and applies such a text to a workbook. ModelPartJson walks the sheets and calls one small
 * writer for each kind of object. ApplyModelPart walks the text with the matching readers. Each
 * pair shares its key names and the integer values of its enums, so writer and reader must change
 * together. Sheets, charts and pictures are matched by name, and runs need their cells' text, so
 * the workbook must be filled from its other parts before ApplyModelPart runs.
 */
#include "host/xlsx/xlsx_model_part.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "host/model/host_error.h"
#include "host/model/workbook.h"
#include "host/xlsx/xlsx_part_digest.h"
#include "host/xlsx/xlsx_post_pass.h"

namespace velantis {

using json = nlohmann::json;

namespace {

// ---- small helpers ---------------------------------------------------------------------------

std::string Base64Decode(const std::string& in) {
  // Gives the six-bit value of a base64 character, or -1 for one outside the alphabet, such as the
  // padding sign or a line break.
  auto val = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  std::string out;
  unsigned buf = 0;
  int bits = 0;
  // Bits gather in buf until a whole byte is there. For "TWFu", T is 19 and W is 22, so buf is
  // 1238 with 12 bits; shifting by 4 gives 77, the letter M, and 4 bits wait for the next
  // character. At most 12 bits are pending, so older bits that shift out of buf do not matter.
  for (char c : in) {
    int v = val(c);
    // Padding and line breaks are passed over and do not end the text. For "TQ==" one byte comes
    // out, and the 4 bits left at the end are dropped.
    if (v < 0) continue;
    buf = (buf << 6) | unsigned(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += char((buf >> bits) & 0xFF);
    }
  }
  return out;
}

// A colour is a pair by position, kind then value, which ColourFrom recognises by its length of
// two.
json ColourJson(const Colour& c) { return json::array({int(c.kind), c.value}); }
// Anything but an array of two gives the default colour. The kind is clamped before the cast, so
// [7, 255] reads as kind 2 with value 255; an entry that is not a number throws to ApplyModelPart.
Colour ColourFrom(const json& j) {
  Colour c;
  if (j.is_array() && j.size() == 2) {
    c.kind = static_cast<Colour::Kind>(std::clamp(j[0].get<int>(), 0, 2));
    c.value = j[1].get<long>();
  }
  return c;
}

json FontJson(const Font& f) {
  return {{"name", f.name}, {"size", f.size}, {"bold", f.bold}, {"italic", f.italic},
          {"underline", int(f.underline)}, {"strike", f.strikethrough}, {"script", int(f.script)},
          {"colour", ColourJson(f.colour)}};
}
// A missing name, size or colour keeps what a new Font has, while the other missing keys read as
// false or 0. A key of the wrong type throws a JSON exception, which ApplyModelPart reports.
Font FontFrom(const json& j) {
  Font f;
  f.name = j.value("name", f.name);
  f.size = j.value("size", f.size);
  f.bold = j.value("bold", false);
  f.italic = j.value("italic", false);
  f.underline = static_cast<Underline>(j.value("underline", 0));
  f.strikethrough = j.value("strike", false);
  f.script = static_cast<Script>(j.value("script", 0));
  if (j.contains("colour")) f.colour = ColourFrom(j["colour"]);
  return f;
}

json RunsJson(const std::vector<TextRun>& runs) {
  json a = json::array();
  for (const auto& r : runs) a.push_back({{"start", r.start}, {"length", r.length}, {"font", FontJson(r.font)}});
  return a;
}
// Start and length fall back to 0, but a run without a font throws, since the font is what a run
// is for.
std::vector<TextRun> RunsFrom(const json& j) {
  std::vector<TextRun> runs;
  for (const auto& r : j)
    runs.push_back(TextRun{r.value("start", std::size_t(0)), r.value("length", std::size_t(0)), FontFrom(r.at("font"))});
  return runs;
}

// A missing reference becomes JSON null and not an empty text, so RefFrom can tell it by type
// alone.
json RefJson(const std::optional<SheetRangeRef>& r) {
  if (!r) return nullptr;
  return SheetReferenceText(r->sheet, r->range);
}
std::optional<SheetRangeRef> RefFrom(const json& j) {
  if (!j.is_string()) return std::nullopt;
  return ParseSheetReference(j.get<std::string>());
}

// A position or size in points read from the part: a finite number within the largest sheet, else
// the fallback. (An absurd size such as 1e308 must never reach the placement of an object.)
constexpr double kMaxPoints = 2.0e7;
// Only a missing, non-numeric or infinite value takes the fallback. A finite one out of range is
// moved to the nearest limit: -5 gives 0 and 1e308 gives 2.0e7. The fallback itself is returned
// unclamped.
double Points(const json& j, const char* key, double fallback) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_number()) return fallback;
  const double v = it->get<double>();
  if (!std::isfinite(v)) return fallback;
  return std::clamp(v, 0.0, kMaxPoints);
}

// Null stands for a value not set. The JSON library also writes NaN and infinity as null, so
// OptFrom reads those back as not set.
json OptJson(const std::optional<double>& v) { return v ? json(*v) : json(nullptr); }
std::optional<double> OptFrom(const json& j) {
  if (!j.is_number()) return std::nullopt;
  return j.get<double>();
}

json LineJson(const LineFormat& l) {
  return {{"visible", l.visible}, {"colour", ColourJson(l.colour)}, {"weight", l.weight}, {"dash", int(l.dash)}};
}
// A line with no keys reads as visible, continuous and of weight 0.
LineFormat LineFrom(const json& j) {
  LineFormat l;
  l.visible = j.value("visible", true);
  if (j.contains("colour")) l.colour = ColourFrom(j["colour"]);
  l.weight = j.value("weight", 0.0);
  l.dash = static_cast<LineStyle>(j.value("dash", int(LineStyle::Continuous)));
  return l;
}

json FillJson(const FillFormat& f) { return {{"visible", f.visible}, {"colour", ColourJson(f.colour)}}; }
FillFormat FillFrom(const json& j) {
  FillFormat f;
  f.visible = j.value("visible", true);
  if (j.contains("colour")) f.colour = ColourFrom(j["colour"]);
  return f;
}

json TitleJson(const ChartTitle& t) {
  return {{"visible", t.visible}, {"text", t.text}, {"runs", RunsJson(t.runs)}, {"link", RefJson(t.link)},
          {"font", FontJson(t.font)}};
}
// Unlike fills and lines, a title without its visible key reads as hidden.
ChartTitle TitleFrom(const json& j) {
  ChartTitle t;
  t.visible = j.value("visible", false);
  t.text = j.value("text", "");
  if (j.contains("runs")) t.runs = RunsFrom(j["runs"]);
  if (j.contains("link")) t.link = RefFrom(j["link"]);
  if (j.contains("font")) t.font = FontFrom(j["font"]);
  return t;
}

// The reference and the literal numbers and texts are all written whatever the series uses; a null
// ref marks a source with no range.
json SourceJson(const SeriesSource& s) {
  return {{"ref", RefJson(s.ref)}, {"numbers", s.numbers}, {"texts", s.texts}};
}
SeriesSource SourceFrom(const json& j) {
  SeriesSource s;
  if (j.contains("ref")) s.ref = RefFrom(j["ref"]);
  s.numbers = j.value("numbers", std::vector<double>{});
  s.texts = j.value("texts", std::vector<std::string>{});
  return s;
}

// Optional parts are written in two ways: the chart type and references as null when absent, the
// points and trendline by leaving the key out. SeriesFrom has to accept both forms.
json SeriesJson(const Series& s) {
  json j = {{"name", s.name}, {"name_ref", RefJson(s.name_ref)}, {"values", SourceJson(s.values)},
            {"categories", SourceJson(s.categories)}, {"axis_group", int(s.axis_group)},
            {"chart_type", s.chart_type ? json(int(*s.chart_type)) : json(nullptr)},
            {"fill", FillJson(s.fill)}, {"line", LineJson(s.line)},
            {"marker", {{"style", int(s.marker.style)}, {"size", s.marker.size},
                        {"fore", ColourJson(s.marker.foreground)}, {"back", ColourJson(s.marker.background)}}},
            {"labels", {{"visible", s.labels.visible}, {"value", s.labels.show_value},
                        {"category", s.labels.show_category}, {"percent", s.labels.show_percent},
                        {"series_name", s.labels.show_series_name}, {"position", int(s.labels.position)},
                        {"number_format", s.labels.number_format}, {"font", FontJson(s.labels.font)}}},
            {"smooth", s.smooth}, {"explosion", s.explosion}};
  if (!s.points.empty()) {
    json points = json::array();
    // Each entry carries its own index, because only points with a format of their own are held
    // and their places may have gaps. A null fill means that the point sets none.
    for (const auto& [index, p] : s.points) {
      points.push_back({{"index", index}, {"fill", p.fill ? ColourJson(*p.fill) : json(nullptr)},
                        {"explosion", p.explosion}});
    }
    j["points"] = points;
  }
  if (s.trendline) {
    const Trendline& t = *s.trendline;
    j["trendline"] = {{"type", int(t.type)}, {"order", t.order}, {"equation", t.display_equation},
                      {"r_squared", t.display_r_squared}, {"name", t.name}, {"line", LineJson(t.line)}};
    // Left out when not set, so that a trendline with no fixed intercept differs from one fixed at
    // 0.
    if (t.intercept) j["trendline"]["intercept"] = *t.intercept;
  }
  return j;
}
Series SeriesFrom(const json& j) {
  Series s;
  s.name = j.value("name", "");
  if (j.contains("name_ref")) s.name_ref = RefFrom(j["name_ref"]);
  if (j.contains("values")) s.values = SourceFrom(j["values"]);
  if (j.contains("categories")) s.categories = SourceFrom(j["categories"]);
  s.axis_group = static_cast<AxisGroup>(j.value("axis_group", 0));
  // The writer gives null for a series that has no type of its own, and casting that would throw,
  // so the type is checked first.
  if (j.contains("chart_type") && j["chart_type"].is_number()) s.chart_type = static_cast<ChartType>(j["chart_type"].get<int>());
  if (j.contains("fill")) s.fill = FillFrom(j["fill"]);
  if (j.contains("line")) s.line = LineFrom(j["line"]);
  if (j.contains("marker")) {
    const auto& m = j["marker"];
    s.marker.style = static_cast<MarkerStyle>(m.value("style", 0));
    s.marker.size = m.value("size", 5);
    if (m.contains("fore")) s.marker.foreground = ColourFrom(m["fore"]);
    if (m.contains("back")) s.marker.background = ColourFrom(m["back"]);
  }
  if (j.contains("labels")) {
    const auto& l = j["labels"];
    s.labels.visible = l.value("visible", false);
    s.labels.show_value = l.value("value", true);
    s.labels.show_category = l.value("category", false);
    s.labels.show_percent = l.value("percent", false);
    s.labels.show_series_name = l.value("series_name", false);
    s.labels.position = static_cast<LabelPosition>(l.value("position", 0));
    s.labels.number_format = l.value("number_format", "");
    if (l.contains("font")) s.labels.font = FontFrom(l["font"]);
  }
  if (j.contains("trendline")) {
    const auto& t = j["trendline"];
    Trendline tl;
    tl.type = static_cast<TrendlineType>(t.value("type", 0));
    tl.order = t.value("order", 2);
    tl.display_equation = t.value("equation", false);
    tl.display_r_squared = t.value("r_squared", false);
    tl.name = t.value("name", "");
    if (t.contains("line")) tl.line = LineFrom(t["line"]);
    if (t.contains("intercept") && t["intercept"].is_number()) tl.intercept = t["intercept"].get<double>();
    s.trendline = tl;
  }
  s.smooth = j.value("smooth", false);
  s.explosion = j.value("explosion", 0);
  if (j.contains("points")) {
    for (const auto& p : j["points"]) {
      // Indexing makes the point when it is new. A second entry with the same index changes the
      // same point: its explosion replaces the first one's, but its fill does so only when it
      // gives one.
      PointFormat& point = s.points[p.value("index", 0)];
      if (p.contains("fill") && !p["fill"].is_null()) point.fill = ColourFrom(p["fill"]);
      point.explosion = p.value("explosion", 0);
    }
  }
  return s;
}

json AxisJson(const Axis& a) {
  json j = {{"visible", a.visible}, {"title", TitleJson(a.title)}, {"min", OptJson(a.minimum)},
          {"max", OptJson(a.maximum)}, {"major", OptJson(a.major_unit)}, {"minor", OptJson(a.minor_unit)},
          {"crosses", int(a.crosses)}, {"crosses_at", a.crosses_at},
          {"tick_labels", int(a.tick_label_position)}, {"major_tick", int(a.major_tick_mark)},
          {"minor_tick", int(a.minor_tick_mark)}, {"number_format", a.number_format},
          {"tick_font", FontJson(a.tick_font)}, {"spacing", a.tick_label_spacing},
          {"major_grid", a.major_gridlines}, {"minor_grid", a.minor_gridlines},
          {"reverse", a.reverse_order}, {"log", a.log_scale}};
  // The time units are written only with a category type other than Automatic. For an automatic
  // axis they are therefore not kept, and AxisFrom reads all four missing keys as 0.
  if (a.category_type != CategoryType::Automatic) {
    j["category_type"] = int(a.category_type);
    j["base_unit"] = int(a.base_unit);
    j["major_scale"] = int(a.major_unit_scale);
    j["minor_scale"] = int(a.minor_unit_scale);
  }
  return j;
}
// Fills an axis the chart already owns. A missing title or tick font leaves the axis's own in
// place, while the other fields are reset to defaults, so callers that want nothing left over
// start from a new Chart.
void AxisFrom(const json& j, Axis& a) {
  a.visible = j.value("visible", true);
  if (j.contains("title")) a.title = TitleFrom(j["title"]);
  // A missing key is turned into null first, so that absent and null both clear the limit or unit.
  a.minimum = OptFrom(j.value("min", json()));
  a.maximum = OptFrom(j.value("max", json()));
  a.major_unit = OptFrom(j.value("major", json()));
  a.minor_unit = OptFrom(j.value("minor", json()));
  a.crosses = static_cast<AxisCrosses>(j.value("crosses", 0));
  a.crosses_at = j.value("crosses_at", 0.0);
  a.tick_label_position = static_cast<TickLabelPosition>(j.value("tick_labels", 0));
  a.major_tick_mark = static_cast<TickMark>(j.value("major_tick", int(TickMark::Outside)));
  a.minor_tick_mark = static_cast<TickMark>(j.value("minor_tick", 0));
  a.number_format = j.value("number_format", "");
  if (j.contains("tick_font")) a.tick_font = FontFrom(j["tick_font"]);
  a.tick_label_spacing = j.value("spacing", 0);
  a.major_gridlines = j.value("major_grid", false);
  a.minor_gridlines = j.value("minor_grid", false);
  a.reverse_order = j.value("reverse", false);
  a.log_scale = j.value("log", false);
  // These four are clamped to the enum's range before the cast: a negative number becomes 0 and
  // one too large becomes the last value, Time or Years.
  a.category_type = static_cast<CategoryType>(std::clamp(j.value("category_type", 0), 0, int(CategoryType::Time)));
  a.base_unit = static_cast<TimeUnit>(std::clamp(j.value("base_unit", 0), 0, int(TimeUnit::Years)));
  a.major_unit_scale = static_cast<TimeUnit>(std::clamp(j.value("major_scale", 0), 0, int(TimeUnit::Years)));
  a.minor_unit_scale = static_cast<TimeUnit>(std::clamp(j.value("minor_scale", 0), 0, int(TimeUnit::Years)));
}

}  // namespace

// The axes are written as an array without names: category, value, series, secondary category,
// secondary value. ChartFromJson finds them by place, so this order and the count of five are part
// of the format.
json ChartToJson(const Chart& c) {
  json series = json::array();
  for (const auto& s : c.series) series.push_back(SeriesJson(s));
  return {{"type", int(c.type)}, {"title", TitleJson(c.title)},
          {"legend", {{"visible", c.legend.visible}, {"position", int(c.legend.position)}, {"font", FontJson(c.legend.font)}}},
          {"chart_area", FillJson(c.chart_area)}, {"plot_area", FillJson(c.plot_area)},
          {"gap_width", c.gap_width}, {"overlap", c.overlap}, {"vary", c.vary_by_categories},
          {"elevation", c.elevation}, {"rotation", c.rotation}, {"first_slice_angle", c.first_slice_angle}, {"series", series},
          {"axes", {AxisJson(c.GetAxis(AxisKind::Category)), AxisJson(c.GetAxis(AxisKind::Value)),
                    AxisJson(c.GetAxis(AxisKind::Series)),
                    AxisJson(c.GetAxis(AxisKind::Category, AxisGroup::Secondary)),
                    AxisJson(c.GetAxis(AxisKind::Value, AxisGroup::Secondary))}}};
}

// Title, legend, the two areas and the axes stay as they are in the chart when their keys are
// missing; the other settings go to defaults and the series are replaced. ApplyModelPart therefore
// empties a chart that was read before before calling this.
void ChartFromJson(const json& j, Chart& c) {
  c.type = static_cast<ChartType>(j.value("type", 0));
  if (j.contains("title")) c.title = TitleFrom(j["title"]);
  if (j.contains("legend")) {
    const auto& l = j["legend"];
    c.legend.visible = l.value("visible", true);
    c.legend.position = static_cast<LegendPosition>(l.value("position", 0));
    if (l.contains("font")) c.legend.font = FontFrom(l["font"]);
  }
  if (j.contains("chart_area")) c.chart_area = FillFrom(j["chart_area"]);
  if (j.contains("plot_area")) c.plot_area = FillFrom(j["plot_area"]);
  c.gap_width = j.value("gap_width", 150);
  c.overlap = j.value("overlap", 0);
  c.vary_by_categories = j.value("vary", false);
  c.elevation = j.value("elevation", 15);
  c.rotation = j.value("rotation", 20);
  c.first_slice_angle = j.value("first_slice_angle", 0);
  c.series.clear();
  for (const auto& s : j.value("series", json::array())) c.series.push_back(SeriesFrom(s));
  // With any other count the places would not say which axis is which, so the whole array is then
  // passed over.
  if (j.contains("axes") && j["axes"].size() == 5) {
    const auto& a = j["axes"];
    AxisFrom(a[0], c.GetAxis(AxisKind::Category));
    AxisFrom(a[1], c.GetAxis(AxisKind::Value));
    AxisFrom(a[2], c.GetAxis(AxisKind::Series));
    AxisFrom(a[3], c.GetAxis(AxisKind::Category, AxisGroup::Secondary));
    AxisFrom(a[4], c.GetAxis(AxisKind::Value, AxisGroup::Secondary));
  }
}

namespace {

// A picture's file by its name alone: the folder it was made in (a command's working folder) is
// no business of whoever the workbook is sent to.
std::string NameWithoutFolder(const std::string& file_name) {
  // Both kinds of slash count on every platform, as the workbook may have been made on another
  // one: "pics/a.png" and "pics\a.png" both give "a.png". A name without a slash is returned
  // whole.
  const std::size_t slash = file_name.find_last_of("/\\");
  return slash == std::string::npos ? file_name : file_name.substr(slash + 1);
}

// Every kind but Picture is written as a drop-down, and ApplyModelPart makes the same split.
json ShapeJson(const Shape& s) {
  json j = {{"kind", int(s.kind)}, {"name", s.name}, {"left", s.left}, {"top", s.top},
            {"width", s.width}, {"height", s.height}, {"visible", s.visible}};
  if (s.kind == ShapeKind::Picture) {
    // The picture itself, its place and size are the drawing's (the reader takes them from it).
    j["file_name"] = NameWithoutFolder(s.file_name);
  } else {
    const auto& d = s.drop_down;
    j["drop_down"] = {{"list", d.list_fill_range}, {"items", d.items}, {"linked", d.linked_cell},
                      {"lines", d.drop_down_lines}, {"value", d.value}, {"macro", d.on_action}};
    // Left out when empty; the reader gives an empty text for the missing key.
    if (!d.shown_cell.empty()) j["drop_down"]["cell"] = d.shown_cell;
  }
  return j;
}

}  // namespace

// Builds the text from the workbook alone, apart from radar_parts, which the caller supplies as
// digests. Each sheet gets an entry, even with nothing but its name and visibility.
std::string ModelPartJson(const Workbook& wb, const std::set<std::uint64_t>& radar_parts) {
  json sheets = json::array();
  for (const Sheet* sheet : wb.Sheets()) {
    json js = {{"name", sheet->name()}, {"visibility", int(sheet->visibility)}};
    // Charts the writer puts in the file whole are read from their own parts; only the others
    // (with no series taken from a sheet, or more than their part holds) are kept here.
    auto kept = [](const Chart& c) { return !ChartWritten(c) || !ChartPartHoldsAll(c); };
    if (sheet->kind() == SheetKind::Chart) {
      const Chart& chart = static_cast<const ChartSheet*>(sheet)->chart;
      // With no chart key here, ApplyModelPart leaves the chart as it was read from its own part.
      if (kept(chart)) js["chart"] = ChartToJson(chart);
    } else {
      const auto& ws = *static_cast<const Worksheet*>(sheet);
      json charts = json::array();
      for (const auto& c : ws.Charts())
        if (kept(c->chart))
          charts.push_back({{"name", c->name}, {"left", c->left}, {"top", c->top}, {"width", c->width},
                          {"height", c->height}, {"chart", ChartToJson(c->chart)}});
      json shapes = json::array();
      for (const auto& s : ws.Shapes()) shapes.push_back(ShapeJson(*s));
      json notes = json::array();
      // An entry is [row, column, text] by position, with rows and columns counted from 1; the
      // runs below have the same shape, with the run list third.
      for (const auto& [ref, text] : ws.Notes()) notes.push_back({ref.row, ref.col, text});
      json runs = json::array();
      ws.ForEachCell([&](int r, int c, const Cell& cell) {
        // Only cells marked as having runs are listed, which keeps plain cells out of the part.
        if (cell.has_runs) runs.push_back({r, c, RunsJson(ws.Runs(r, c))});
      });
      js["charts"] = charts;
      js["shapes"] = shapes;
      js["notes"] = notes;
      js["runs"] = runs;
    }
    sheets.push_back(js);
  }
  // ApplyModelPart refuses a part with any other format number, so raising it makes the files
  // unreadable to programs that know only 1. A new key with a default on reading does not need
  // that.
  json root = {{"format", 1}, {"sheets", sheets}};
  json radar = json::array();
  // The set is ordered, so the same digests give the same text each time. The key is left out when
  // there are none, which reads back as an empty list.
  for (std::uint64_t digest : radar_parts) radar.push_back(DigestText(digest));
  if (!radar.empty()) root["radar_parts"] = radar;
  // With its default settings dump throws on a string that is not valid UTF-8, so names, notes and
  // texts must be UTF-8 by this point.
  return root.dump();
}

// Adds to what was read from the file's other parts and mostly yields to it: sheets no longer
// there are passed over, and existing notes stay. It works directly on the workbook, so when it
// throws midway, what was applied before that remains.
void ApplyModelPart(Workbook& wb, const std::string& text) {
  // The last argument turns the parser's exceptions off: bad text gives a discarded value, which
  // the test below must see before it looks at any key.
  json root = json::parse(text, nullptr, false);
  if (root.is_discarded() || !root.is_object() || root.value("format", 0) != 1)
    throw HostError("The workbook's own description part is damaged.");
  try {
    // Emptied first, so that the set afterwards holds this part's digests alone. Entries that are
    // not texts, or whose digest reads as 0, are left out.
    wb.program_radar_parts.clear();
    for (const auto& digest : root.value("radar_parts", json::array()))
      if (digest.is_string())
        if (std::uint64_t d = DigestFromText(digest.get<std::string>())) wb.program_radar_parts.insert(d);
    for (const auto& js : root.at("sheets")) {
      Sheet* sheet = nullptr;
      // Only the lookup's own HostError is caught here. An entry without a name throws a JSON
      // exception instead, which goes to the outer handler and ends the reading.
      try {
        sheet = wb.FindSheet(js.at("name").get<std::string>());
      } catch (const HostError&) {
        continue;  // a workbook only read that holds the name twice: its sheets as their parts give them
      }
      if (!sheet) continue;  // renamed or removed by another program
      auto vis = static_cast<SheetVisibility>(js.value("visibility", 0));
      // Only the step from hidden to very hidden is taken from here. A sheet that is visible in
      // the file stays visible even if this part says VeryHidden, so unhiding it in another
      // program holds.
      if (vis == SheetVisibility::VeryHidden && !sheet->IsVisible()) sheet->visibility = vis;
      if (sheet->kind() == SheetKind::Chart) {
        if (js.contains("chart")) {
          Chart& chart = static_cast<ChartSheet*>(sheet)->chart;
          // Emptied because ChartFromJson leaves title, legend and axes alone when their keys are
          // missing, and the earlier reading would show through.
          chart = Chart{};
          ChartFromJson(js["chart"], chart);
        }
        // A chart sheet is not a Worksheet, so it must not reach the cast below.
        continue;
      }
      auto& ws = *static_cast<Worksheet*>(sheet);
      for (const auto& jc : js.value("charts", json::array())) {
        // A chart read from the file's parts takes the fuller model kept here, at its place.
        if (ChartObject* read = ws.FindChart(jc.value("name", ""))) {
          // Only the chart's content is replaced. The place and size stored here are not used, so
          // a chart moved in another program stays where it was put.
          read->chart = Chart{};
          ChartFromJson(jc.at("chart"), read->chart);
          continue;
        }
        // No chart of this name came from the file's parts, so this entry is its only source.
        // Missing places read as 0 and missing sizes as 360 by 216 points.
        ChartObject& o = ws.AddChart(Points(jc, "left", 0.0), Points(jc, "top", 0.0), Points(jc, "width", 360.0),
                                     Points(jc, "height", 216.0), jc.value("name", ""));
        ChartFromJson(jc.at("chart"), o.chart);
      }
      for (const auto& s : js.value("shapes", json::array())) {
        auto kind = static_cast<ShapeKind>(s.value("kind", 0));
        Shape* shape = nullptr;
        if (kind == ShapeKind::Picture) {
          // Read from the sheet's drawing already; older files carry the bytes here.
          shape = ws.FindShape(s.value("name", ""));
          // The kind is checked too, because the name may belong to a drop-down; in that case a
          // picture is still made from the bytes, if there are any.
          if (shape && shape->kind == ShapeKind::Picture) {
            shape->file_name = s.value("file_name", "");
            shape->visible = s.value("visible", true);
            continue;
          }
          std::string png = Base64Decode(s.value("png", ""));
          // The size found here serves only as a check that the bytes are a PNG, made before a
          // picture is added; w and h are not used afterwards.
          int w, h;
          if (!PngSize(png, w, h)) continue;
          shape = &ws.AddPictureData(s.value("name", ""), std::move(png), Points(s, "left", 0.0), Points(s, "top", 0.0));
          shape->file_name = s.value("file_name", "");
        } else {
          shape = &ws.AddDropDown(s.value("name", ""), Points(s, "left", 0.0), Points(s, "top", 0.0),
                                  Points(s, "width", 0.0), Points(s, "height", 0.0));
          const auto& d = s.at("drop_down");
          shape->drop_down.list_fill_range = d.value("list", "");
          shape->drop_down.items = d.value("items", std::vector<std::string>{});
          shape->drop_down.linked_cell = d.value("linked", "");
          shape->drop_down.drop_down_lines = d.value("lines", 8);
          shape->drop_down.value = d.value("value", 0);
          shape->drop_down.on_action = d.value("macro", "");
          shape->drop_down.shown_cell = d.value("cell", "");
        }
        // For a picture just added, a missing width or height keeps what AddPictureData gave it.
        // Pictures found in the drawing have left the loop already and keep their own size.
        shape->width = Points(s, "width", shape->width);
        shape->height = Points(s, "height", shape->height);
        shape->visible = s.value("visible", true);
      }
      // Rows and columns count from 1, so 0 is refused like one past the limit. It is tested first
      // in both conditions below, so the sheet is not asked about a cell it cannot have.
      auto on_sheet = [](int row, int col) { return row >= 1 && row <= kMaxRows && col >= 1 && col <= kMaxColumns; };
      for (const auto& n : js.value("notes", json::array())) {
        const int row = n.at(0).get<int>(), col = n.at(1).get<int>();
        // A note already on the cell wins, so text changed by another program is not put back to
        // the older one kept here.
        if (on_sheet(row, col) && !ws.Note(row, col)) ws.SetNote(row, col, n.at(2).get<std::string>());
      }
      for (const auto& r : js.value("runs", json::array())) {
        int row = r.at(0).get<int>(), col = r.at(1).get<int>();
        // Runs are set only while the cell still holds text; one that now holds a number or
        // nothing is passed over.
        if (on_sheet(row, col) && ws.Value(row, col).IsText()) ws.SetRuns(row, col, RunsFrom(r.at(2)));
      }
    }
  } catch (const json::exception& e) {
    // Missing keys and wrong types anywhere in the sheets arrive here, so callers see one kind of
    // error. A HostError thrown inside, other than by the sheet lookup, passes through unchanged.
    throw HostError(std::string("The workbook's own description part is damaged: ") + e.what());
  }
}

}  // namespace velantis
