#pragma once

// The correlation time-series viewer form (`UserForm2`) as a model without a window: the seven
// series groups read from the correlation series files, the 28 plots drawn against date-time,
// the check-box list of series labels with a colour choice per newly checked series, the view
// modes, "Draw Lines + Points", Replot, Close, and one annotation per list item that marks the
// series' maximum in the visible time range. A desktop view draws this model and forwards its
// events; Calculate Correlations without a window builds, loads and closes it.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "correlation/corr_series_files.h"
#include "pictures/viewer_graph.h"

namespace velantis {

class Ui;
struct CorrelationRun;
struct EngineFunctions;

inline constexpr int kCorrViewerSeries = 28;
inline constexpr int kCorrViewerGroups = 7;

// What the loader takes of the correlation run.
struct CorrViewerInputs {
  float TimeShift = 0;       // kTimeShiftMinutes
  float RefStep = 0;         // kRefStepMinutes
  float TargetStep = 0;      // kTargetStepMinutes
  float CommonStep = 0;      // kCommonStepMinutes
  bool HasOutputFile2 = false;
  bool CupLidarMode = false;
  bool RefNoSdv = false;     // no data for the SDV plots
  bool TargetNoSdv = false;  // no data for the gust plots
  bool EraseIntermediateFlag = false;
};
CorrViewerInputs CorrViewerInputsOf(const CorrelationRun& run);

// Plot k (1..28) of the graph.
struct CorrViewerPlot {
  int line_style = 1;   // 0 none, 1 solid
  int point_style = 0;  // 0 none, 15 with "Draw Lines + Points", 19 the direction plots
  std::int32_t colour = 0;  // line colour, or point colour of a direction plot (RGB, red low)
  int axis = 2;             // 2 wind speed, 3 wind direction
  bool has_data = false;
  bool visible = false;
};

// Annotation k (1..number of list items), tied to plot k.
struct CorrViewerAnnotation {
  int plot = 0;
  int point_index = 0;
  int mode = 0;  // 5 once refreshed
  bool visible = false;
  std::string text;
  std::int32_t caption_colour = 0;
  double x = 0;  // a date-time on the time axis
  double y = 0;  // on the caption axis
  std::int32_t first_part_colour = 0;
  int first_part_style = 0;
  std::int32_t second_part_colour = 0;
};

struct CorrViewerItem {
  std::string text;
  bool checked = false;
};

struct CorrViewerForm {
  std::filesystem::path folder;  // the working folder
  const EngineFunctions* engine = nullptr;  // timeunpack and loc_minmax
  // The uniform random sequence in [0, 1) of the caption heights; never seeded.
  std::function<double()> random;

  std::string caption = "Form1";
  std::string graph_caption;
  std::string help_text;
  bool Loaded = true;  // false once unloaded

  CorrViewerInputs inputs;
  // reference, target, concurrent reference, concurrent target, initial reference, initial
  // target, predicted target
  std::array<SeriesBlock, kCorrViewerGroups> groups{};
  int SeriesCount = kCorrViewerSeries;
  std::array<std::string, kCorrViewerSeries> SeriesLabels{};
  std::array<std::int32_t, 32> ColourTable{};
  std::array<bool, kCorrViewerSeries + 1> DirectionFlags{};  // index 1..28
  bool ListReady = false;
  int ClickedItem = 0;
  std::int32_t ChosenColour = 0;
  std::int32_t DialogColour = 0;  // the colour the dialog holds between showings
  int ListIndex = -1;             // the list's current index (-1: none)

  std::vector<CorrViewerItem> items;  // List1
  std::vector<CorrViewerPlot> plots;  // plot k at index k - 1
  std::vector<TimeSeriesAxis> axes;   // 1 time, 2 wind speed, 3 wind direction
  double TimeMinimum = 0, TimeMaximum = 0;  // the time axis's range of loading
  int interaction_mode = 7;
  ViewModeButton ViewMode = ViewModeButton::ZoomX;
  bool DrawLinesAndPoints = false;  // Check1
  std::vector<CorrViewerAnnotation> annotations;
};

// The colour table (entries 0..31) and the 28 series labels.
std::array<std::int32_t, 32> CorrViewerColourTable();
std::array<std::string, kCorrViewerSeries> CorrViewerSeriesLabels(const CorrViewerInputs& in);

// Prepares the form as Calculate Correlations shows it: form caption "Reading Time-Series...",
// graph caption "Please wait a few seconds...".
void PrepareCorrViewerForm(CorrViewerForm& form, const std::filesystem::path& folder, const EngineFunctions* engine);

// The loader (`CommandButton1_Click`). Without ref0-inc0.bin, ref-inc.bin or sync.bin it warns
// "A necessary file was NOT found !" and ends, reading and deleting nothing. Each file read is
// deleted after reading when erasing. A missing pred.bin although a prediction was asked for
// leaves the predicted series out (24 items) and says so in the status bar. Returns whether the
// series were loaded. A file that is shorter than its counts throws std::runtime_error naming it.
bool LoadCorrViewer(CorrViewerForm& form, const CorrViewerInputs& inputs, Ui& ui);

// The data of plot k (1..28): its group's times and the member's values; empty without data.
ViewerPlotView CorrViewerPlotView(const CorrViewerForm& form, int k);
std::vector<ViewerPlotView> CorrViewerPlotViews(const CorrViewerForm& form);

// `List1` Click; the list has already changed the check box of ListIndex. A newly checked item
// asks for its colour preset to its colour-table entry; the choice becomes that entry and the
// plot's colour; Cancel unchecks it. Then the visibility of every plot and the annotations.
void CorrViewerList1Click(CorrViewerForm& form, Ui& ui);
// A user's click on the check box of item `index`: current, toggled, then the list's Click.
void ClickCorrViewerItem(CorrViewerForm& form, Ui& ui, int index);

// `Check1` ("Draw Lines + Points"): point style 15 on every plot that is not a direction plot
// when checked, 0 when cleared.
void CorrViewerCheck1Click(CorrViewerForm& form, bool checked);

// View-mode buttons, as in the time-series viewer.
void CorrViewerViewModeClick(CorrViewerForm& form, ViewModeButton button, bool chosen);
void ChooseCorrViewerViewMode(CorrViewerForm& form, ViewModeButton button);

// A mouse drag on the graph (fractions of the plot area). When the visible range changes the
// graph raises its refresh event, which refreshes the annotations. Returns whether it changed.
bool CorrViewerDrag(CorrViewerForm& form, double x0, double y0, double x1, double y1);

// `CommandButton3` (Replot): the time axis of loading, the wind-speed axis rescaled once, the
// direction axis 0..360. The annotations are not refreshed.
void CorrViewerReplotClick(CorrViewerForm& form);

// `CommandButton2` (Close) and the form's Terminate: all plots removed, the series groups
// released, the form unloaded.
void CorrViewerCloseClick(CorrViewerForm& form);
void CorrViewerTerminate(CorrViewerForm& form);

// The current view as a PNG picture, with the visible annotations' captions, and the same drawn
// in memory.
void WriteCorrViewerPicture(const CorrViewerForm& form, const std::filesystem::path& file, int width = 1600,
                            int height = 900);
GraphImage RenderCorrViewerImage(const CorrViewerForm& form, int width, int height);

// ---- maximum annotations ----

// `Calcul`: the index of the largest value of `values` among the points strictly inside
// (x_min, x_max), searched by the engine's loc_minmax. Without a point after x_min the search
// starts at 0; without one before x_max it ends at npoi - 1.
int CorrViewerCalcul(const EngineFunctions& engine, std::span<const float> values, std::span<const double> dates,
                     std::int32_t npoi, double x_min, double x_max);

// The loader's steps: one annotation per list item tied to its plot, a refresh, then the captions
// of plots 1 and 5 (when visible) placed 0.75 and 0.55 of the way up to the speed axis's top.
void CreateCorrViewerAnnotations(CorrViewerForm& form);

// `UpdateAnnotations`: colours, texts and visibility of every annotation, and the annotation of
// every visible plot moved to its maximum in the visible time range, at a random height.
void UpdateCorrViewerAnnotations(CorrViewerForm& form);

}  // namespace velantis
