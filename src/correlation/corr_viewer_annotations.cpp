// The maximum annotations of the correlation viewer: one per list item, tied to its plot, its
// caption in the series colour at the point where the series (for a direction plot: its group's
// wind speed) is largest inside the visible time range.

#include <stdexcept>

#include "computation/engine_library.h"
#include "correlation/corr_viewer_form.h"

namespace velantis {

int CorrViewerCalcul(const EngineFunctions& engine, std::span<const float> values, std::span<const double> dates,
                     std::int32_t npoi, double x_min, double x_max) {
  if (engine.loc_minmax == nullptr) throw std::runtime_error("The engine library does not export loc_minmax");
  if (npoi < 1 || std::size_t(npoi) > values.size() || std::size_t(npoi) > dates.size()) {
    throw std::runtime_error("The correlation viewer has no points to search for a maximum");
  }
  std::int32_t first = 0;
  for (std::int32_t i = 0; i < npoi; ++i) {
    if (dates[std::size_t(i)] > x_min) {
      first = i;
      break;
    }
  }
  std::int32_t last = npoi - 1;
  for (std::int32_t i = npoi - 1; i >= 0; --i) {
    if (dates[std::size_t(i)] < x_max) {
      last = i;
      break;
    }
  }
  float min_value = 0, max_value = 0;
  std::int32_t idx_min = 0, idx_max = 0;
  engine.loc_minmax(values.data(), &npoi, &first, &last, &min_value, &max_value, &idx_min, &idx_max);
  return idx_max;
}

namespace {

// The series plot k searches, and the value it marks.
std::span<const float> SearchedSeries(const SeriesBlock& g, int k) {
  const int member = (k - 1) % 4;
  if (member == 2) return g.sdv;
  if (member == 3) return g.gust;
  return g.speed;  // a direction plot searches its group's wind speed
}

std::span<const float> MarkedSeries(const SeriesBlock& g, int k) {
  switch ((k - 1) % 4) {
    case 1: return g.direction;
    case 2: return g.sdv;
    case 3: return g.gust;
    default: return g.speed;
  }
}

// Searches plot k's maximum in the visible time range and moves annotation k to it, the caption
// `fraction` of the way from the point to the top of its caption axis. Returns false when the
// group has no point (nothing to mark).
bool PlaceAnnotation(CorrViewerForm& form, int k, double fraction) {
  const SeriesBlock& g = form.groups[std::size_t((k - 1) / 4)];
  if (g.count < 1 || g.times.empty()) return false;
  const std::vector<ViewerPlotView> views = CorrViewerPlotViews(form);
  const auto time_range = VisibleAxisRange(form.axes[0], views, 1);
  const int j = CorrViewerCalcul(*form.engine, SearchedSeries(g, k), g.times, g.count, time_range.first,
                                 time_range.second);
  CorrViewerAnnotation& a = form.annotations[std::size_t(k - 1)];
  a.point_index = j;
  const double v = MarkedSeries(g, k)[std::size_t(j)];
  const int caption_axis = (k - 1) % 4 == 1 ? 3 : 2;
  const double axis_max = VisibleAxisRange(form.axes[std::size_t(caption_axis - 1)], views, caption_axis).second;
  a.x = g.times[std::size_t(j)];
  a.y = v + fraction * (axis_max - v);
  return true;
}

}  // namespace

void UpdateCorrViewerAnnotations(CorrViewerForm& form) {
  if (form.annotations.empty() || form.axes.size() < 3) return;  // not created yet: nothing to refresh
  for (std::size_t i = 0; i < form.items.size() && i < form.annotations.size(); ++i) {
    CorrViewerAnnotation& a = form.annotations[i];
    const std::int32_t colour = form.ColourTable[i];
    a.first_part_colour = colour;
    a.second_part_colour = colour;
    a.first_part_style = 0;
    a.mode = 5;
    a.text = form.SeriesLabels[i];
    a.caption_colour = colour;
    a.visible = form.items[i].checked;
  }
  const int last = form.inputs.HasOutputFile2 ? 28 : 24;
  for (int k = 1; k <= last && std::size_t(k) <= form.annotations.size(); ++k) {
    if (!form.plots[std::size_t(k - 1)].visible) continue;  // keeps its point and position
    PlaceAnnotation(form, k, form.random ? form.random() : 0.0);
  }
}

void CreateCorrViewerAnnotations(CorrViewerForm& form) {
  form.annotations.clear();
  for (std::size_t i = 0; i < form.items.size(); ++i) {
    CorrViewerAnnotation a;
    a.plot = int(i) + 1;
    form.annotations.push_back(a);
  }
  UpdateCorrViewerAnnotations(form);
  // The first captions of the reference and target wind speed, at fixed heights.
  for (const auto& [k, fraction] : {std::pair{1, 0.75}, std::pair{5, 0.55}}) {
    if (std::size_t(k) > form.annotations.size() || !form.plots[std::size_t(k - 1)].visible) continue;
    if (PlaceAnnotation(form, k, fraction)) form.annotations[std::size_t(k - 1)].visible = true;
  }
}

}  // namespace velantis
