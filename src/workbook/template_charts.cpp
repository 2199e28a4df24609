#include "workbook/template_charts.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>

#include "host/model/chart.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "host/text/text_tools.h"

namespace velantis {

namespace {

// Kinds of plot a spreadsheet program keeps apart when it saves a chart (a column chart may come
// back as a bar or 3-D chart of the same family, a scatter with other line settings).
enum class PlotFamily { Columns, Lines, Scatter, Pie, Area, Radar };

PlotFamily FamilyOf(ChartType t) {
  if (IsScatterType(t)) return PlotFamily::Scatter;
  switch (t) {
    case ChartType::Line:
    case ChartType::LineMarkers: return PlotFamily::Lines;
    case ChartType::Pie: return PlotFamily::Pie;
    case ChartType::Area: return PlotFamily::Area;
    case ChartType::Radar: return PlotFamily::Radar;
    default: return PlotFamily::Columns;
  }
}

// Every range the chart's series show (values, categories, names), in the file's own form.
std::set<std::string> RangesOf(const Chart& c) {
  std::set<std::string> out;
  auto add = [&](const std::optional<SheetRangeRef>& ref) {
    if (ref) out.insert(SheetReferenceText(ref->sheet, ref->range));
  };
  for (const Series& s : c.series) {
    add(s.values.ref);
    add(s.categories.ref);
    add(s.name_ref);
  }
  return out;
}

int SharedRanges(const std::set<std::string>& a, const std::set<std::string>& b) {
  int n = 0;
  for (const std::string& r : a) n += int(b.count(r));
  return n;
}

// Where each range the chart's series show begins: its sheet, first cell and columns. A command
// points a template chart at as many rows as the run has sectors, bins or days, so its ranges
// keep their start and columns while their length changes.
std::set<std::string> RangeStartsOf(const Chart& c) {
  std::set<std::string> out;
  auto add = [&](const std::optional<SheetRangeRef>& ref) {
    if (!ref) return;
    const RangeRef& r = ref->range;
    const bool down = r.Columns() == 1 || r.Rows() > 1;  // a column of values grows downwards
    RangeRef start = down ? RangeRef::Block(r.first.row, r.first.col, r.first.row, r.last.col)
                          : RangeRef::Block(r.first.row, r.first.col, r.last.row, r.first.col);
    out.insert(SheetReferenceText(ref->sheet, start) + (down ? " down" : " across"));
  };
  for (const Series& s : c.series) {
    add(s.values.ref);
    add(s.categories.ref);
  }
  return out;
}

struct Candidate {
  std::size_t template_index = 0;
  std::size_t chart_index = 0;
  bool same_place = false;
  int shared_ranges = 0;
  int shared_starts = 0;  // ranges that begin where the template's begin, of another length
  int distance = 0;  // in rows and columns between the anchor cells
};

// The cell a chart's top-left corner lies in, on its own sheet: programs keep a chart's anchor
// cell while the sheet's column widths (and so the chart's place in points) may change.
CellRef AnchorCell(const Worksheet& ws, const ChartObject& c) { return ws.CellAtPoint(c.left + 0.5, c.top + 0.5); }

// True when a series of the chart shows markers: lines, scatter and radar plots, unless the
// series or its type of plot turns them off.
bool ShowsMarkers(const Chart& c, const Series& s) {
  const ChartType type = s.chart_type.value_or(c.type);
  const PlotFamily family = FamilyOf(type);
  if (family != PlotFamily::Lines && family != PlotFamily::Scatter && family != PlotFamily::Radar) return false;
  if (s.marker.style == MarkerStyle::None) return false;
  if (s.marker.style != MarkerStyle::Automatic) return true;
  return type != ChartType::Line && type != ChartType::XYScatterLinesNoMarkers &&
         type != ChartType::XYScatterSmoothNoMarkers;
}

// A program that turns off the markers of every series of a template chart (openpyxl writes
// "no marker" for each line series it saves) changes how the chart reads; the template's markers
// come back, series by series, with the type of plot that draws them. A chart on which any
// series still shows markers has the markers its user chose and is left as it is.
bool RestoreDroppedMarkers(const Chart& tpl, Chart& c) {
  if (c.series.empty()) return false;
  if (std::none_of(tpl.series.begin(), tpl.series.end(), [&](const Series& s) { return ShowsMarkers(tpl, s); }))
    return false;
  if (std::any_of(c.series.begin(), c.series.end(), [&](const Series& s) { return ShowsMarkers(c, s); }))
    return false;
  if (!SamePlotFamily(c.type, tpl.type)) return false;
  const ChartType was = c.type;
  c.type = tpl.type;
  for (std::size_t i = 0; i < c.series.size(); ++i) {
    Series& s = c.series[i];
    if (i >= tpl.series.size()) {
      // A series of the user's keeps drawing as it did.
      if (!s.chart_type && c.type != was) s.chart_type = was;
      continue;
    }
    const Series& t = tpl.series[i];
    const ChartType want = t.chart_type.value_or(tpl.type);
    if (SamePlotFamily(s.chart_type.value_or(was), want))
      s.chart_type = want == c.type ? std::nullopt : std::optional<ChartType>(want);
    s.marker = t.marker;
  }
  return true;
}

}  // namespace

bool SamePlotFamily(ChartType a, ChartType b) { return FamilyOf(a) == FamilyOf(b); }

std::vector<TemplateChartMatch> MatchTemplateCharts(const Worksheet& tpl, Worksheet& ws) {
  const auto& wanted = tpl.Charts();
  const auto& have = ws.Charts();
  std::vector<Candidate> candidates;
  std::vector<std::set<std::string>> have_ranges;
  std::vector<std::set<std::string>> have_starts;
  for (const auto& h : have) {
    have_ranges.push_back(RangesOf(h->chart));
    have_starts.push_back(RangeStartsOf(h->chart));
  }
  for (std::size_t t = 0; t < wanted.size(); ++t) {
    const ChartObject& w = *wanted[t];
    const CellRef w_at = AnchorCell(tpl, w);
    const std::set<std::string> ranges = RangesOf(w.chart);
    const std::set<std::string> starts = RangeStartsOf(w.chart);
    for (std::size_t h = 0; h < have.size(); ++h) {
      if (!SamePlotFamily(w.chart.type, have[h]->chart.type)) continue;
      const CellRef h_at = AnchorCell(ws, *have[h]);
      Candidate c{t, h, false, SharedRanges(ranges, have_ranges[h]), SharedRanges(starts, have_starts[h]),
                  std::abs(h_at.row - w_at.row) + std::abs(h_at.col - w_at.col)};
      // A corner on a cell border may fall in the cell before or after it.
      c.same_place = std::abs(h_at.row - w_at.row) <= 1 && std::abs(h_at.col - w_at.col) <= 1;
      if (c.same_place || c.shared_ranges > 0 || c.shared_starts > 0) candidates.push_back(c);
    }
  }
  // The most alike pairs first: at the same place, then sharing more ranges, then more ranges
  // that begin alike, then nearer.
  std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    if (a.same_place != b.same_place) return a.same_place;
    if (a.shared_ranges != b.shared_ranges) return a.shared_ranges > b.shared_ranges;
    if (a.shared_starts != b.shared_starts) return a.shared_starts > b.shared_starts;
    return a.distance < b.distance;
  });
  std::vector<TemplateChartMatch> out(wanted.size());
  std::vector<bool> taken(have.size(), false);
  for (std::size_t t = 0; t < wanted.size(); ++t) out[t].template_chart = wanted[t].get();
  for (const Candidate& c : candidates) {
    if (out[c.template_index].chart || taken[c.chart_index]) continue;
    out[c.template_index].chart = have[c.chart_index].get();
    taken[c.chart_index] = true;
  }
  return out;
}

void RestoreTemplateCharts(const Worksheet& tpl, Worksheet& ws, std::vector<std::string>& restored) {
  const std::vector<TemplateChartMatch> matches = MatchTemplateCharts(tpl, ws);
  std::set<const ChartObject*> recognised;
  for (const TemplateChartMatch& m : matches)
    if (m.chart) recognised.insert(m.chart);
  // A chart that is none of the template's but holds a template name gives it up.
  auto template_name = [&](const std::string& name) {
    return std::any_of(matches.begin(), matches.end(), [&](const TemplateChartMatch& m) {
      return SameNameIgnoringCase(m.template_chart->name, name);
    });
  };
  auto used_name = [&](const std::string& name) {
    if (template_name(name)) return true;
    return std::any_of(ws.Charts().begin(), ws.Charts().end(),
                       [&](const auto& c) { return SameNameIgnoringCase(c->name, name); });
  };
  int next = 1;
  for (const auto& c : ws.Charts()) {
    if (recognised.count(c.get()) || !template_name(c->name)) continue;
    std::string free;
    do free = "Chart " + std::to_string(next++);
    while (used_name(free));
    restored.push_back("chart name " + ws.name() + "!" + free + " for " + c->name);
    c->name = free;
  }
  for (const TemplateChartMatch& m : matches) {
    const ChartObject& t = *m.template_chart;
    if (!m.chart) {
      ChartObject& o = ws.AddChart(t.left, t.top, t.width, t.height, t.name);
      o.chart = t.chart;
      restored.push_back("chart " + ws.name() + "!" + t.name);
      continue;
    }
    if (m.chart->name != t.name) {
      restored.push_back("chart name " + ws.name() + "!" + t.name + " for " + m.chart->name);
      m.chart->name = t.name;
    }
    // A title that follows a cell: the commands write the cell, not the title.
    ChartTitle& title = m.chart->chart.title;
    if (t.chart.title.link && !title.link) {
      title = t.chart.title;
      restored.push_back("title link of chart " + ws.name() + "!" + t.name);
    }
    if (RestoreDroppedMarkers(t.chart, m.chart->chart)) restored.push_back("markers of chart " + ws.name() + "!" + t.name);
  }
}

void LeaveUsersChartsToFile(const Worksheet& tpl, Worksheet& ws) {
  if (ws.Charts().empty()) return;
  std::set<const ChartObject*> programs;
  for (const TemplateChartMatch& m : MatchTemplateCharts(tpl, ws))
    if (m.chart) programs.insert(m.chart);
  std::vector<std::uint64_t> users;
  for (const auto& c : ws.Charts()) {
    const bool template_name = std::any_of(tpl.Charts().begin(), tpl.Charts().end(),
                                           [&](const auto& t) { return SameNameIgnoringCase(t->name, c->name); });
    if (c->file_digest != 0 && !template_name && !programs.count(c.get())) users.push_back(c->file_digest);
  }
  for (std::uint64_t digest : users) ws.LeaveChartToFile(digest);
}

}  // namespace velantis
