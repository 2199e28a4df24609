/*
 * Converts the sources of chart series to and from text, and manages the series and axes of a
 * chart. SeriesSource::Text writes a sheet reference or a literal list in braces, and Parse reads
 * both forms. The text form of AddSeries relies on Parse, and Series::Formula on Text. Series
 * numbers are 1-based, while the vector behind them counts from 0.
 */
#include "host/model/chart.h"

#include <charconv>

#include "host/model/cell_value.h"
#include "host/model/host_error.h"
#include "host/text/text_tools.h"

namespace velantis {

bool IsScatterType(ChartType t) {
  return t == ChartType::XYScatter || t == ChartType::XYScatterLines ||
         t == ChartType::XYScatterLinesNoMarkers || t == ChartType::XYScatterSmooth ||
         t == ChartType::XYScatterSmoothNoMarkers;
}

bool IsPieType(ChartType t) { return t == ChartType::Pie; }

bool Is3DType(ChartType t) { return t == ChartType::Column3D || t == ChartType::Column3DClustered; }

const char* ChartTypeName(ChartType t) {
  switch (t) {
    case ChartType::ColumnClustered: return "ColumnClustered";
    case ChartType::ColumnStacked: return "ColumnStacked";
    case ChartType::Column3D: return "3DColumn";
    case ChartType::Column3DClustered: return "3DColumnClustered";
    case ChartType::BarClustered: return "BarClustered";
    case ChartType::BarStacked: return "BarStacked";
    case ChartType::Line: return "Line";
    case ChartType::LineMarkers: return "LineMarkers";
    case ChartType::XYScatter: return "XYScatter";
    case ChartType::XYScatterLines: return "XYScatterLines";
    case ChartType::XYScatterLinesNoMarkers: return "XYScatterLinesNoMarkers";
    case ChartType::XYScatterSmooth: return "XYScatterSmooth";
    case ChartType::XYScatterSmoothNoMarkers: return "XYScatterSmoothNoMarkers";
    case ChartType::Pie: return "Pie";
    case ChartType::Area: return "Area";
    case ChartType::Radar: return "Radar";
  }
  // Reached only by a value outside the enum, since each type has its case above.
  return "ColumnClustered";
}

// ---- SeriesSource ---------------------------------------------------------------------------

std::string SeriesSource::Text() const {
  // A reference wins over literals, and numbers win over texts. With none of them the result is an
  // empty text, not "{}".
  if (ref) return SheetReferenceText(ref->sheet, ref->range);
  std::string s = "{";
  if (!numbers.empty()) {
    for (std::size_t i = 0; i < numbers.size(); ++i) s += (i ? "," : "") + NumberToText(numbers[i]);
  } else if (!texts.empty()) {
    for (std::size_t i = 0; i < texts.size(); ++i) s += std::string(i ? "," : "") + "\"" + texts[i] + "\"";
  } else {
    return {};
  }
  return s + "}";
}

std::optional<SeriesSource> SeriesSource::Parse(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '=')) text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  SeriesSource out;
  // Empty text is a valid, empty source rather than a failure; AddSeries needs this for its
  // default categories.
  if (text.empty()) return out;
  if (text.front() == '{') {
    // A lone "{" fails here too, as its last character is the same brace, so the body length below
    // cannot drop under zero.
    if (text.back() != '}') return std::nullopt;
    std::string_view body = text.substr(1, text.size() - 2);
    // The first character settles the kind for the whole list: a list that mixes texts and
    // numbers, such as {"a",1}, is refused.
    bool quoted = !body.empty() && body.front() == '"';
    while (!body.empty()) {
      std::size_t end;
      if (quoted) {
        if (body.front() != '"') return std::nullopt;
        // The closing quote is sought before any separator, so {"a,b","c"} gives the two texts a,b
        // and c.
        end = body.find('"', 1);
        if (end == std::string_view::npos) return std::nullopt;
        out.texts.emplace_back(body.substr(1, end - 1));
        body.remove_prefix(end + 1);
      } else {
        end = body.find_first_of(",;");
        std::string_view item = body.substr(0, end);
        double v = 0;
        auto [p, ec] = std::from_chars(item.data(), item.data() + item.size(), v);
        // The item must be a number from end to end. from_chars skips no spaces, so "{1, 2}" is
        // refused, and so is the empty item in "{1,,2}".
        if (ec != std::errc() || p != item.data() + item.size()) return std::nullopt;
        out.numbers.push_back(v);
        // The separator is left in place for the check below, which both kinds of list share.
        body.remove_prefix(end == std::string_view::npos ? body.size() : end);
      }
      if (!body.empty()) {
        if (body.front() != ',' && body.front() != ';') return std::nullopt;
        body.remove_prefix(1);
      }
    }
    return out;
  }
  auto ref = ParseSheetReference(text);
  if (!ref) return std::nullopt;
  out.ref = *ref;
  return out;
}

bool operator==(const SeriesSource& a, const SeriesSource& b) {
  // Both must have a reference or both lack one; only then may b.ref be read wherever a.ref is
  // set.
  bool refs_equal = a.ref.has_value() == b.ref.has_value() &&
                    (!a.ref || (a.ref->sheet == b.ref->sheet && a.ref->range == b.ref->range));
  return refs_equal && a.numbers == b.numbers && a.texts == b.texts;
}

// A name taken from a cell goes before the literal name. Empty parts keep their commas: the name
// Load, no categories and order 1 give =SERIES("Load",,Sheet1!$B$2:$B$9,1).
std::string Series::Formula(int order) const {
  std::string name_part;
  if (name_ref) name_part = SheetReferenceText(name_ref->sheet, name_ref->range);
  else if (!name.empty()) name_part = "\"" + name + "\"";
  return "=SERIES(" + name_part + "," + categories.Text() + "," + values.Text() + "," +
         std::to_string(order) + ")";
}

// ---- Chart ----------------------------------------------------------------------------------

Series* Chart::SeriesAt(int index) {
  if (index < 1 || index > int(series.size())) return nullptr;
  return &series[std::size_t(index - 1)];
}

// The lookup only reads the chart, so both forms can share it through the cast.
const Series* Chart::SeriesAt(int index) const { return const_cast<Chart*>(this)->SeriesAt(index); }

Series* Chart::FindSeries(const std::string& name) {
  // Where several series have the same name, the first one is returned.
  for (auto& s : series)
    if (SameNameIgnoringCase(s.name, name)) return &s;
  return nullptr;
}

Series& Chart::AddSeries() {
  series.emplace_back();
  // The reference holds until series are next added or deleted, as the vector may then move them.
  return series.back();
}

Series& Chart::AddSeries(const std::string& name, const std::string& values_ref,
                         const std::string& categories_ref) {
  // Both references are parsed before the series is added, so a bad one throws and leaves the
  // chart as it was.
  auto values = SeriesSource::Parse(values_ref);
  if (!values) throw HostError("'" + values_ref + "' is not a valid series reference.");
  auto categories = SeriesSource::Parse(categories_ref);
  if (!categories) throw HostError("'" + categories_ref + "' is not a valid series reference.");
  Series& s = AddSeries();
  s.name = name;
  s.values = std::move(*values);
  s.categories = std::move(*categories);
  return s;
}

void Chart::DeleteSeries(int index) {
  // Throws where SeriesAt would return nullptr.
  if (index < 1 || index > int(series.size())) throw HostError("There is no series " + std::to_string(index) + ".");
  // Later series move down by one: after deleting 2 of 3, the old number 3 is number 2.
  series.erase(series.begin() + (index - 1));
}

Axis& Chart::GetAxis(AxisKind kind, AxisGroup group) {
  // There is a single series axis, so the group is not looked at.
  if (kind == AxisKind::Series) return series_axis_;
  if (group == AxisGroup::Secondary)
    return kind == AxisKind::Category ? secondary_category_axis_ : secondary_value_axis_;
  return kind == AxisKind::Category ? category_axis_ : value_axis_;
}

const Axis& Chart::GetAxis(AxisKind kind, AxisGroup group) const {
  return const_cast<Chart*>(this)->GetAxis(kind, group);
}

bool Chart::HasSecondaryAxes() const {
  // Decided by the series alone. The secondary axis objects exist in every chart, so having them
  // says nothing about their use.
  for (const auto& s : series)
    if (s.axis_group == AxisGroup::Secondary) return true;
  return false;
}

}  // namespace velantis
