/*
 * Fills the form of the time-series viewer from the series files of a correlation, answers its
 * clicks and drags, and turns its state into pictures. PrepareCorrViewerForm must come first,
 * because LoadCorrViewer needs the folder and the engine it sets. The handlers then change check
 * marks, colours or axes in the form, and views for drawing are built afresh from it each time.
 * Everything shares one numbering: plot k counts from 1, belongs to group (k - 1) / 4 and shows
 * member (k - 1) % 4, in the order speed, direction, SDV, gust.
 */
#include "correlation/corr_viewer_form.h"

#include <algorithm>
#include <random>
#include <system_error>

#include "correlation/corr_run_state.h"
#include "correlation/corr_text.h"
#include "host/model/palette.h"
#include "host/ui/ui.h"
#include "velantis2_slots.h"

namespace velantis {

namespace {

// True for plots 2, 6, 10 and so on up to 26.
bool IsDirectionPlot(int k) { return (k - 1) % 4 == 1; }

// Closes the bracket that the wind speed labels open: a step of 10 gives " 10min data )".
std::string StepText(float minutes) { return CorrNumberText(minutes) + "min data )"; }

}  // namespace

CorrViewerInputs CorrViewerInputsOf(const CorrelationRun& run) {
  CorrViewerInputs in;
  in.TimeShift = run.Settings[belvanne_slot::kTimeShiftMinutes];
  in.RefStep = run.Settings[belvanne_slot::kRefStepMinutes];
  in.TargetStep = run.Settings[belvanne_slot::kTargetStepMinutes];
  in.CommonStep = run.Settings[belvanne_slot::kCommonStepMinutes];
  in.HasOutputFile2 = run.HasOutputFile2;
  in.CupLidarMode = run.CupLidarMode;
  // These two flags decide which plots have data: RefNoSdv takes the run's no-SDV flag and governs
  // the SDV plots, TargetNoSdv takes its no-gust flag and governs the gust plots, in every group.
  in.RefNoSdv = run.CorrNoSdv;
  in.TargetNoSdv = run.CorrNoGust;
  in.EraseIntermediateFlag = run.EraseIntermediateFlag;
  return in;
}

// Entry k - 1 is the starting colour of plot k. The form works on its own copy, which changes when
// the user picks a colour.
std::array<std::int32_t, 32> CorrViewerColourTable() {
  return {Rgb(0, 204, 0),     Rgb(204, 51, 153),  Rgb(153, 204, 255), Rgb(0, 153, 255),   Rgb(0, 128, 192),
          Rgb(204, 204, 0),   Rgb(255, 255, 204), Rgb(255, 255, 0),   Rgb(128, 64, 64),   Rgb(0, 204, 102),
          Rgb(204, 0, 0),     Rgb(234, 234, 234), Rgb(255, 255, 0),   Rgb(255, 0, 255),   Rgb(128, 128, 0),
          Rgb(0, 102, 102),   Rgb(0, 128, 64),    Rgb(204, 51, 153),  Rgb(153, 204, 255), Rgb(0, 153, 255),
          Rgb(255, 102, 0),   Rgb(204, 204, 0),   Rgb(255, 255, 204), Rgb(255, 255, 0),   Rgb(255, 128, 255),
          Rgb(0, 204, 102),   Rgb(204, 0, 0),     Rgb(234, 234, 234), Rgb(102, 0, 255),   Rgb(255, 0, 255),
          Rgb(128, 128, 0),   Rgb(0, 102, 102)};
}

std::array<std::string, kCorrViewerSeries> CorrViewerSeriesLabels(const CorrViewerInputs& in) {
  // The sign is turned: a time shift of 60 reads "-60min". Only the labels of the second and
  // fourth groups carry this text, the same two groups whose times LoadCorrViewer shifts.
  const std::string shift = in.TimeShift == 0 ? "" : " shifted by" + CorrNumberText(-in.TimeShift) + "min";
  const std::string common = StepText(in.CommonStep);
  std::array<std::string, kCorrViewerSeries> l = {
      "Reference Site - Wind Speed (" + common,
      "Reference Site - Wind Direction",
      "Reference Site - Wind Speed SDV",
      "Reference Site - Wind Gust",
      "Target Site - Wind Speed (" + common + shift,
      "Target Site - Wind Direction",
      "Target Site - Wind Speed SDV",
      "Target Site - Wind Gust",
      "Concurrent Set: Reference Site - Wind Speed (" + common,
      "Concurrent Set: Reference Site - Wind Direction",
      "Concurrent Set: Reference Site - Wind Speed SDV",
      "Concurrent Set: Reference Site - Wind Gust",
      "Concurrent Set: Target Site - Wind Speed (" + common + shift,
      "Concurrent Set: Target Site - Wind Direction",
      "Concurrent Set: Target Site - Wind Speed SDV",
      "Concurrent Set: Target Site - Wind Gust",
      "Reference Site - Initial Wind Speed (" + StepText(in.RefStep),
      "Reference Site - Initial Wind Direction",
      "Reference Site - Initial Wind Speed SDV",
      "Reference Site - Initial Wind Gust",
      "Target Site - Initial Wind Speed (" + StepText(in.TargetStep),
      "Target Site - Initial Wind Direction",
      "Target Site - Initial Wind Speed SDV",
      "Target Site - Initial Wind Gust",
      "Target Site - Predicted Wind Speed (" + StepText(std::min(in.RefStep, in.CommonStep)),
      "Target Site - Predicted Wind Direction",
      "Target Site - Predicted Wind Speed SDV",
      "Target Site - Predicted Wind Gust"};
  if (in.CupLidarMode) {
    // The target is the lidar (speed and direction), the initial reference the cup and vane.
    l[4] = "Lidar";
    l[5] = "Lidar's Dir.";
    l[16] = "Cup anemometer";
    l[17] = "Wind Vane";
  }
  return l;
}

// Keeps a plain pointer to the engine, which must stay valid while the viewer converts times or
// searches maxima.
void PrepareCorrViewerForm(CorrViewerForm& form, const std::filesystem::path& folder, const EngineFunctions* engine) {
  form.folder = folder;
  form.engine = engine;
  // A random source set beforehand is kept. The default one starts from a fixed seed, so caption
  // heights repeat from one start to the next; the shared pointer lets copies of the function
  // continue one sequence.
  if (!form.random) {
    auto generator = std::make_shared<std::minstd_rand>();
    form.random = [generator] { return std::uniform_real_distribution<double>(0.0, 1.0)(*generator); };
  }
  form.caption = "Reading Time-Series...";
  form.graph_caption = "Please wait a few seconds...";
  form.Loaded = true;
}

namespace {

// Reads a series file and deletes it afterwards when erasing.
template <typename Read>
auto ReadAndErase(const std::filesystem::path& file, bool erase, Read read) {
  auto result = read(file);
  // The file is deleted only after the reader has returned, so an exception while reading leaves
  // it in place.
  if (erase) DeleteSeriesFile(file);
  return result;
}

}  // namespace

// Reads the series and rebuilds the whole form from them. It returns false when one of the three
// required files is missing, and throws when no engine was set.
bool LoadCorrViewer(CorrViewerForm& form, const CorrViewerInputs& in, Ui& ui) {
  form.help_text = ViewModeHelpText();
  form.caption = "Reading time-series...";
  std::error_code ec;
  // All three files are checked before the first is read, because reading may erase them;
  // otherwise a file found missing later would come after others were already deleted.
  for (const char* name : {kSyncFile, kRefIncFile, kRef0Inc0File}) {
    if (!std::filesystem::is_regular_file(form.folder / name, ec)) {
      ui.Message("A necessary file was NOT found !", "Velantis: Warning", MsgIcon::Exclamation, MsgButtons::Ok);
      return false;
    }
  }
  if (form.engine == nullptr) throw std::runtime_error("The correlation viewer has no engine to convert times with");
  const EngineFunctions& engine = *form.engine;
  form.inputs = in;
  CorrSeriesHeaders headers;
  const bool erase = in.EraseIntermediateFlag;
  const SeriesPair initial =
      ReadAndErase(form.folder / kRef0Inc0File, erase, [&](const auto& f) { return ReadRef0Inc0File(f, headers); });
  const SeriesPair common =
      ReadAndErase(form.folder / kRefIncFile, erase, [&](const auto& f) { return ReadRefIncFile(f, headers); });
  const SeriesPair sync =
      ReadAndErase(form.folder / kSyncFile, erase, [&](const auto& f) { return ReadSyncFile(f, headers); });
  // The predicted series is optional: if its file is missing, the viewer only shows a status text
  // and goes on with 24 items instead of 28.
  bool predicted = in.HasOutputFile2;
  RawSeriesBlock pred;
  if (predicted) {
    if (std::filesystem::is_regular_file(form.folder / kPredFile, ec)) {
      pred = ReadAndErase(form.folder / kPredFile, erase, [&](const auto& f) { return ReadPredFile(f, headers); });
    } else {
      ui.ShowStatus("The predicted series file pred.bin was not found: the viewer shows no predicted series");
      predicted = false;
    }
  }
  // Stores what was really loaded and not what was asked for, since the annotations use this flag
  // to decide how many plots to go through.
  form.inputs.HasOutputFile2 = predicted;
  // Emptying all groups first keeps an earlier predicted series from staying when this load has
  // none.
  form.groups = {};
  form.groups[0] = ToSeriesBlock(common.ref, 0, engine);
  // The time shift applies to the target of the common and the concurrent sets; the initial target
  // series keeps its own times.
  form.groups[1] = ToSeriesBlock(common.target, in.TimeShift, engine);
  form.groups[2] = ToSeriesBlock(sync.ref, 0, engine);
  form.groups[3] = ToSeriesBlock(sync.target, in.TimeShift, engine);
  form.groups[4] = ToSeriesBlock(initial.ref, 0, engine);
  form.groups[5] = ToSeriesBlock(initial.target, 0, engine);
  if (predicted) form.groups[6] = ToSeriesBlock(pred, 0, engine);

  form.caption = "Drawing...";
  form.caption = "Velantis Time-Series Viewer";
  form.graph_caption.clear();

  form.ColourTable = CorrViewerColourTable();
  form.SeriesCount = kCorrViewerSeries;
  form.SeriesLabels = CorrViewerSeriesLabels(form.inputs);

  form.items.clear();
  const int item_count = predicted ? 28 : 24;
  for (int i = 0; i < item_count; ++i) form.items.push_back({form.SeriesLabels[std::size_t(i)], false});
  // CorrViewerList1Click does nothing while this is false, so setting the first check marks cannot
  // open the colour choice.
  form.ListReady = false;
  // The viewer opens with plots 1 and 5, the wind speeds of the reference and the target.
  form.items[0].checked = true;
  form.items[4].checked = true;
  form.ListReady = true;

  form.DirectionFlags = {};
  // The flags are indexed by the plot number itself, so element 0 is unused.
  for (int k = 1; k <= kCorrViewerSeries; ++k) form.DirectionFlags[std::size_t(k)] = IsDirectionPlot(k);

  form.plots.clear();
  form.annotations.clear();
  form.interaction_mode = 7;

  const SeriesBlock& ref = form.groups[0];
  const SeriesBlock& target = form.groups[1];
  // The first and last times stand for the smallest and largest, which relies on times in
  // ascending order. The range covers both series.
  form.TimeMinimum = std::min(ref.times.front(), target.times.front());
  form.TimeMaximum = std::max(ref.times.back(), target.times.back());
  form.axes.clear();
  // The order matters: plots name their axis by its place, 2 for speed and 3 for direction, and
  // the time axis is taken as the first.
  form.axes.push_back({"Time", false, form.TimeMinimum, form.TimeMaximum, "d mmm yyyy h:nn:ss", 0, 0});
  form.axes.push_back({"Wind Speed [m/s]", true, 0, 0, "", 0, 0});
  form.axes.push_back({"Wind Direction [deg]", false, 0, 360, "", 45, 15});

  // Plots are made for the predicted group even when it was not loaded; they then have no data and
  // no list item that could show them.
  for (int k = 1; k <= kCorrViewerSeries; ++k) {
    CorrViewerPlot p;
    const int member = (k - 1) % 4;
    const int group = (k - 1) / 4;
    if (form.DirectionFlags[std::size_t(k)]) {
      p.line_style = 0;
      p.point_style = 19;
      p.axis = 3;
    } else {
      p.line_style = 1;
      p.point_style = 0;
      p.axis = 2;
    }
    p.colour = form.ColourTable[std::size_t(k - 1)];
    p.has_data = (member < 2 || (member == 2 && !in.RefNoSdv) || (member == 3 && !in.TargetNoSdv)) &&
                 (group < 6 || predicted);
    p.visible = false;
    form.plots.push_back(p);
  }
  for (std::size_t i = 0; i < form.items.size(); ++i) form.plots[i].visible = form.items[i].checked;

  // Must come last, because placing the captions needs the groups, items, colours, plots and axes
  // set above.
  CreateCorrViewerAnnotations(form);
  return true;
}

// The view does not copy the values: x and y point into the form's groups and hold only until
// those are replaced or cleared. A plot number out of range gives an empty view.
ViewerPlotView CorrViewerPlotView(const CorrViewerForm& form, int k) {
  ViewerPlotView v;
  if (k < 1 || std::size_t(k) > form.plots.size()) return v;
  const CorrViewerPlot& p = form.plots[std::size_t(k - 1)];
  const SeriesBlock& g = form.groups[std::size_t((k - 1) / 4)];
  v.axis = p.axis;
  v.visible = p.visible;
  v.line = p.line_style != 0;
  v.points = p.point_style != 0;
  v.colour = p.colour;
  v.legend = std::size_t(k - 1) < form.items.size() ? form.items[std::size_t(k - 1)].text : std::string();
  if (p.has_data) {
    // Plot 6, for example, is group 1, member 1: the wind direction of the target.
    const std::vector<float>* values[] = {&g.speed, &g.direction, &g.sdv, &g.gust};
    v.x = std::span<const double>(g.times);
    v.y = std::span<const float>(*values[(k - 1) % 4]);
  }
  return v;
}

std::vector<ViewerPlotView> CorrViewerPlotViews(const CorrViewerForm& form) {
  std::vector<ViewerPlotView> views;
  for (int k = 1; k <= int(form.plots.size()); ++k) views.push_back(CorrViewerPlotView(form, k));
  return views;
}

// Expects the check mark to have changed already. An item just switched on asks for its colour;
// one just switched off is only hidden.
void CorrViewerList1Click(CorrViewerForm& form, Ui& ui) {
  if (!form.ListReady) return;
  if (form.ListIndex < 0 || form.ListIndex > int(form.items.size()) - 1) return;
  const int i = form.ClickedItem = form.ListIndex;
  CorrViewerItem& item = form.items[std::size_t(i)];
  if (item.checked) {
    form.DialogColour = form.ColourTable[std::size_t(i)];
    const std::optional<long> chosen = ui.ChooseColour(form.DialogColour);
    if (chosen) {
      form.ChosenColour = std::int32_t(*chosen);
      form.DialogColour = form.ChosenColour;
      form.ColourTable[std::size_t(i)] = form.ChosenColour;
      if (std::size_t(i) < form.plots.size()) form.plots[std::size_t(i)].colour = form.ChosenColour;
    } else {
      item.checked = false;  // Cancel: the series stays hidden and keeps its table colour
    }
  }
  // Visibility is taken again from all the check marks, which also covers an item unchecked by
  // Cancel above.
  for (std::size_t k = 0; k < form.items.size() && k < form.plots.size(); ++k) {
    form.plots[k].visible = form.items[k].checked;
  }
  // This also gives the captions of the other visible plots new positions, since each is placed
  // again with a fresh random height.
  UpdateCorrViewerAnnotations(form);
}

// Turns the check mark over first and then runs the click handler, which relies on that order. An
// index outside the list changes no mark, and the handler returns at once.
void ClickCorrViewerItem(CorrViewerForm& form, Ui& ui, int index) {
  form.ListIndex = index;
  if (index >= 0 && index < int(form.items.size())) {
    form.items[std::size_t(index)].checked = !form.items[std::size_t(index)].checked;
  }
  CorrViewerList1Click(form, ui);
}

void CorrViewerCheck1Click(CorrViewerForm& form, bool checked) {
  form.DrawLinesAndPoints = checked;
  for (int k = 1; k <= int(form.plots.size()); ++k) {
    // Direction plots are left out because they are drawn as points only; clearing their point
    // style would make them vanish.
    if (!form.DirectionFlags[std::size_t(k)]) form.plots[std::size_t(k - 1)].point_style = checked ? 15 : 0;
  }
}

void CorrViewerViewModeClick(CorrViewerForm& form, ViewModeButton button, bool chosen) {
  // Only the button being switched on sets the mode; one being switched off must not overwrite it.
  if (chosen) form.interaction_mode = InteractionModeOf(button);
}

void ChooseCorrViewerViewMode(CorrViewerForm& form, ViewModeButton button) {
  form.ViewMode = button;
  CorrViewerViewModeClick(form, button, true);
}

bool CorrViewerDrag(CorrViewerForm& form, double x0, double y0, double x1, double y1) {
  const bool changed =
      DragOnViewerGraph(form.axes, CorrViewerPlotViews(form), form.interaction_mode, x0, y0, x1, y1);
  // The maxima are searched inside the visible time range, so a changed axis can move them to
  // other points.
  if (changed) UpdateCorrViewerAnnotations(form);
  return changed;
}

// Goes back to the full time range stored on loading and to 0 to 360 degrees, while the speed axis
// is fitted to the data of its plots.
void CorrViewerReplotClick(CorrViewerForm& form) {
  if (form.axes.size() < 3) return;  // nothing was loaded
  form.axes[0].automatic = false;
  form.axes[0].minimum = form.TimeMinimum;
  form.axes[0].maximum = form.TimeMaximum;
  RescaleAxisToData(form.axes[1], CorrViewerPlotViews(form), 2);
  form.axes[2].automatic = false;
  form.axes[2].minimum = 0;
  form.axes[2].maximum = 360;
}

// Releases the plots, annotations and series. Clearing Loaded makes a later CorrViewerTerminate do
// nothing.
void CorrViewerCloseClick(CorrViewerForm& form) {
  form.plots.clear();
  form.annotations.clear();
  form.groups = {};
  form.Loaded = false;
}

void CorrViewerTerminate(CorrViewerForm& form) {
  if (form.Loaded) CorrViewerCloseClick(form);
}

namespace {

std::vector<ViewerCaptionView> VisibleCaptions(const CorrViewerForm& form) {
  std::vector<ViewerCaptionView> captions;
  for (const CorrViewerAnnotation& a : form.annotations) {
    // A caption needs an existing plot, because its height is measured on that plot's axis.
    if (!a.visible || a.plot < 1 || std::size_t(a.plot) > form.plots.size()) continue;
    captions.push_back({a.text, a.x, a.y, form.plots[std::size_t(a.plot - 1)].axis, a.caption_colour});
  }
  return captions;
}

}  // namespace

// Uses the same views and captions as RenderCorrViewerImage, so the file and the image show the
// same state of the form.
void WriteCorrViewerPicture(const CorrViewerForm& form, const std::filesystem::path& file, int width, int height) {
  WriteViewerPicture(form.caption, form.axes, CorrViewerPlotViews(form), VisibleCaptions(form), file, width, height);
}

GraphImage RenderCorrViewerImage(const CorrViewerForm& form, int width, int height) {
  return RenderViewerImage(form.caption, form.axes, CorrViewerPlotViews(form), VisibleCaptions(form), width, height);
}

}  // namespace velantis
