// The time-series viewer form without its window: list clicks with the colour dialog, view
// modes, drags that zoom and pan, Replot, Close and Terminate, and the picture of the view.

#include "test_paths.h"
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "computation/engine_library.h"
#include "graphs/viewer_form.h"
#include "host/model/application.h"
#include "results/run_state.h"
#include "support/png_pixels.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "velantis2_graph_records.h"
#include "host/model/palette.h"

namespace velantis {
namespace {

struct ViewerFormRun {
  testing::TempFolder dir;
  testing::ScriptedUi ui;
  Application app{ui};
  RunState run;
  std::unique_ptr<EngineLibrary> engine = EngineLibrary::Open(VELANTIS_ENGINE_LIBRARY);
  GraphMethodTable no_graphs;
  TimeSeriesViewerForm form;

  // `anemometers` anemometers, `vanes` vanes, `sdvs` speed SDVs and one thermometer; four records
  // an hour apart from 1 January 2000; channel c has the values 10c + r (r the record).
  ViewerFormRun(int anemometers = 2, int vanes = 1, int sdvs = 0) {
    run.TempDir = dir.path().string() + "/";
    run.QuantityCount = 4;
    run.RecordCount = 4;
    run.InstrumentCount[kWindSpeed] = anemometers;
    run.InstrumentCount[kWindDirection] = vanes;
    run.InstrumentCount[kWindSpeedSdv] = sdvs;
    run.InstrumentCount[kTemperature] = 1;
    run.ReferenceInstrument[kWindSpeed] = 1;
    run.ReferenceInstrument[kWindDirection] = 1;
    for (int k = 1; k <= 12; ++k) run.Heights[std::size_t(k)] = float(10 * k);
    run.QuantityNames[kWindSpeed] = "Wind Speed";
    run.QuantityNames[kWindDirection] = "Wind Direction";
    run.QuantityNames[kWindSpeedSdv] = "Wind Speed SDV";
    run.QuantityNames[kTemperature] = "Temperature";
    run.QuantityUnits[kTemperature] = "°C";
    for (const GraphMethodEntry& e : DefaultGraphMethods()) table_entry(e.name);
    const int channels = anemometers + vanes + sdvs + 1;
    exchange::RecordSeriesFile f;
    f.header.slotQuantity = {kWindSpeed, kWindDirection, kWindSpeedSdv, kTemperature};
    f.header.slotInstruments = {anemometers, vanes, sdvs, 1};
    for (int k = 1; k <= anemometers; ++k) f.header.heights.push_back(float(10 * k));
    for (int r = 0; r < 4; ++r) f.packedTimes.push_back(3600 * r);
    for (int c = 0; c < channels; ++c) {
      f.channels.emplace_back();
      for (int r = 0; r < 4; ++r) f.channels.back().push_back(float(10 * c + r));
    }
    exchange::BinaryWriter w;
    exchange::WriteRecordSeriesFile(w, f);
    dir.WriteFile("Velantis.tsv", w.bytes());
    PrepareTimeSeriesViewerForm(form, dir.path());
    GraphForm graphs(app, run);
    EXPECT_TRUE(LoadTimeSeriesViewer(form.viewer, graphs, engine->functions(), no_graphs));
  }
  void table_entry(const std::string& name) {
    no_graphs.push_back({name, [](GraphForm&) {}});
  }
  const TimeSeriesItem& Item(int index) const { return form.viewer.items[std::size_t(index)]; }
};

constexpr double kStart = 36526;  // 1 January 2000
constexpr double kHour = 1.0 / 24;

TEST(TimeSeriesViewerForm, ListClicksAskColoursAndShowExactlyTheCheckedPlots) {
  ViewerFormRun t;
  ASSERT_EQ(t.form.viewer.items.size(), 4u);
  ASSERT_TRUE(t.Item(0).checked);
  ASSERT_TRUE(t.Item(2).checked);  // the reference vane

  // Unchecking hides at once, without a dialog.
  ClickTimeSeriesViewerItem(t.form, t.ui, 0);
  EXPECT_FALSE(t.Item(0).checked);
  EXPECT_TRUE(t.ui.shown().empty());

  // Checking asks for the colour, offered as the item's table colour; the plot takes the choice.
  t.ui.ExpectColour(Rgb(1, 2, 3));
  ClickTimeSeriesViewerItem(t.form, t.ui, 1);
  ASSERT_EQ(t.ui.shown().size(), 1u);
  EXPECT_EQ(t.ui.shown()[0].text, std::to_string(Rgb(204, 51, 153)));  // table entry 1
  EXPECT_TRUE(t.Item(1).checked);
  EXPECT_EQ(t.Item(1).colour, Rgb(1, 2, 3));
  EXPECT_EQ(t.form.ClickedItem, 1);

  // Cancel: unchecked again and hidden.
  t.ui.ExpectColour(std::nullopt);
  ClickTimeSeriesViewerItem(t.form, t.ui, 3);
  EXPECT_FALSE(t.Item(3).checked);
  t.ui.VerifyAllShown();

  const std::vector<ViewerPlotView> plots = TimeSeriesViewerPlots(t.form);
  std::vector<bool> visible;
  for (const ViewerPlotView& p : plots) visible.push_back(p.visible);
  EXPECT_EQ(visible, (std::vector<bool>{false, true, true, false}));
  // The vane is drawn as points, the others as lines; plot 2's values are channel 1's.
  EXPECT_TRUE(plots[2].points && !plots[2].line);
  EXPECT_TRUE(plots[1].line && !plots[1].points);
  ASSERT_EQ(plots[1].y.size(), 4u);
  EXPECT_FLOAT_EQ(plots[1].y[3], 13);
}

TEST(TimeSeriesViewerForm, ClicksBeforeTheListIsReadyOrWithoutACurrentItemDoNothing) {
  ViewerFormRun t;
  t.form.viewer.ListReady = false;
  t.form.ListIndex = 1;
  t.form.viewer.items[1].checked = true;
  TimeSeriesViewerList1Click(t.form, t.ui);
  t.form.viewer.ListReady = true;
  for (int index : {-1, 4}) {
    t.form.ListIndex = index;
    TimeSeriesViewerList1Click(t.form, t.ui);
  }
  EXPECT_TRUE(t.ui.shown().empty());
  EXPECT_TRUE(t.Item(1).checked);
}

TEST(TimeSeriesViewerForm, AnItemBeyondTheColourTableIsOfferedTheColourChosenBefore) {
  ViewerFormRun t(12, 12, 12);  // 37 channels
  ASSERT_EQ(t.form.viewer.items.size(), 37u);
  EXPECT_FALSE(t.Item(33).colour.has_value());  // plot 34: the graph's default colour
  t.ui.ExpectColour(Rgb(9, 9, 9)).ExpectColour(Rgb(7, 7, 7));
  ClickTimeSeriesViewerItem(t.form, t.ui, 5);
  ClickTimeSeriesViewerItem(t.form, t.ui, 33);
  ASSERT_EQ(t.ui.shown().size(), 2u);
  EXPECT_EQ(t.ui.shown()[1].text, std::to_string(Rgb(9, 9, 9)));
  EXPECT_EQ(t.Item(33).colour, Rgb(7, 7, 7));
}

TEST(TimeSeriesViewerForm, ViewModeButtonsSetTheirInteractionModes) {
  ViewerFormRun t;
  EXPECT_EQ(t.form.viewer.interaction_mode, 7);
  const std::pair<ViewModeButton, int> cases[] = {
      {ViewModeButton::Zoom, 6}, {ViewModeButton::Pan, 3}, {ViewModeButton::PanX, 4}, {ViewModeButton::ZoomX, 7}};
  for (const auto& [button, mode] : cases) {
    ChooseTimeSeriesViewerViewMode(t.form, button);
    EXPECT_EQ(t.form.viewer.interaction_mode, mode);
    ChooseTimeSeriesViewerViewMode(t.form, button);  // chosen again: the same
    EXPECT_EQ(t.form.viewer.interaction_mode, mode);
  }
  // The Click of a button that is not chosen changes nothing.
  TimeSeriesViewerViewModeClick(t.form, ViewModeButton::Pan, false);
  EXPECT_EQ(t.form.viewer.interaction_mode, 7);
}

TEST(TimeSeriesViewerForm, DragsZoomAndPanByTheModeAndReplotShowsEverythingAgain) {
  ViewerFormRun t;
  auto& axes = t.form.viewer.axes;
  ASSERT_GE(axes.size(), 4u);
  // Zoom X: the middle half of the three hours; the value axes stay.
  EXPECT_TRUE(TimeSeriesViewerDrag(t.form, 0.25, 0.9, 0.75, 0.1));
  EXPECT_NEAR(axes[0].minimum, kStart + 0.75 * kHour, 1e-9);
  EXPECT_NEAR(axes[0].maximum, kStart + 2.25 * kHour, 1e-9);
  EXPECT_TRUE(axes[1].automatic);
  EXPECT_DOUBLE_EQ(axes[2].maximum, 360);

  // Pan X and Y: the view moves against the drag on every axis.
  ChooseTimeSeriesViewerViewMode(t.form, ViewModeButton::Pan);
  EXPECT_TRUE(TimeSeriesViewerDrag(t.form, 0.5, 0.5, 0.6, 0.25));
  EXPECT_NEAR(axes[0].minimum, kStart + 0.6 * kHour, 1e-9);
  EXPECT_NEAR(axes[2].minimum, 90, 1e-9);
  EXPECT_NEAR(axes[2].maximum, 450, 1e-9);
  // The speed axis showed its visible data (0..3, plot 1 only) and is fixed from now on.
  EXPECT_FALSE(axes[1].automatic);
  EXPECT_NEAR(axes[1].minimum, 0.75, 1e-9);
  EXPECT_NEAR(axes[1].maximum, 3.75, 1e-9);

  // Zoom X and Y to an empty height changes only the time axis.
  ChooseTimeSeriesViewerViewMode(t.form, ViewModeButton::Zoom);
  EXPECT_TRUE(TimeSeriesViewerDrag(t.form, 0, 0.5, 0.5, 0.5));
  EXPECT_NEAR(axes[2].minimum, 90, 1e-9);

  TimeSeriesViewerReplotClick(t.form);
  EXPECT_DOUBLE_EQ(axes[0].minimum, kStart);
  EXPECT_NEAR(axes[0].maximum, kStart + 3 * kHour, 1e-9);
  EXPECT_DOUBLE_EQ(axes[2].minimum, 0);
  EXPECT_DOUBLE_EQ(axes[2].maximum, 360);
  EXPECT_DOUBLE_EQ(axes[1].minimum, 0);  // rescaled to the anemometer's data
  EXPECT_DOUBLE_EQ(axes[1].maximum, 3);
}

TEST(TimeSeriesViewerForm, CloseDeletesTheSeriesFileAndUnloads) {
  ViewerFormRun t;
  t.form.viewer.close_enabled = false;  // still loading: Terminate does nothing
  TimeSeriesViewerTerminate(t.form);
  EXPECT_TRUE(t.form.Loaded);
  EXPECT_TRUE(std::filesystem::exists(t.dir / "Velantis.tsv"));

  t.form.viewer.close_enabled = true;
  TimeSeriesViewerTerminate(t.form);
  EXPECT_FALSE(t.form.Loaded);
  EXPECT_FALSE(std::filesystem::exists(t.dir / "Velantis.tsv"));
  EXPECT_TRUE(t.form.viewer.items.empty());
  EXPECT_TRUE(t.form.viewer.SignalTimes.empty());
  // A second close finds no file and still ends quietly.
  TimeSeriesViewerCloseClick(t.form);
  EXPECT_FALSE(t.form.Loaded);
}

TEST(TimeSeriesViewerForm, TheViewIsWrittenAsAPicture) {
  ViewerFormRun t;
  const std::filesystem::path file = t.dir / "view.png";
  WriteTimeSeriesViewerPicture(t.form, file);
  const auto picture = testing::PngPixels::Read(file);
  ASSERT_TRUE(picture.has_value());
  EXPECT_EQ(picture->width(), 1600);
  EXPECT_EQ(picture->height(), 900);
  // The anemometer's line is drawn in its table colour (0, 204, 0) somewhere.
  bool green = false;
  for (int y = 0; y < picture->height() && !green; ++y) {
    for (int x = 0; x < picture->width() && !green; ++x) green = picture->At(x, y) == 0x00CC00;
  }
  EXPECT_TRUE(green);
}

}  // namespace
}  // namespace velantis
