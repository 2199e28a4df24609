// The viewer's loader without its window: Velantis.tsv read into times and series, the list,
// axes and plots, the graph methods run after it, and the warning without the file.

#include "test_paths.h"
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "computation/engine_library.h"
#include "graphs/time_series_viewer.h"
#include "host/model/application.h"
#include "results/run_state.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "velantis2_graph_records.h"

namespace velantis {
namespace {

constexpr double kDate2000 = 36526;  // 1 January 2000 as a host date serial

// Run settings and file contents describe the same measurement and must be changed together: the
// instrument counts 2 + 2 + 2 + 1 give the 7 channels that FileBytes writes, and RecordCount is
// the 3 records of each.
struct ViewerRun {
  testing::TempFolder dir;
  testing::ScriptedUi ui;
  Application app{ui};
  RunState run;
  std::unique_ptr<EngineLibrary> engine = EngineLibrary::Open(VELANTIS_ENGINE_LIBRARY);
  std::vector<std::string> calls;
  GraphMethodTable table;

  // Two anemometers, two vanes, two thermometers and a barometer; three records.
  ViewerRun() {
    run.TempDir = dir.path().string() + "/";
    run.QuantityCount = 4;
    run.RecordCount = 3;
    run.InstrumentCount[kWindSpeed] = 2;
    run.InstrumentCount[kWindDirection] = 2;
    run.InstrumentCount[kTemperature] = 2;
    run.InstrumentCount[kAirPressure] = 1;
    // The second anemometer and vane are the references, so the items checked at the start are not
    // simply the first of each kind.
    run.ReferenceInstrument[kWindSpeed] = 2;
    run.ReferenceInstrument[kWindDirection] = 2;
    run.Heights[1] = 40;
    run.Heights[2] = 60.5f;
    run.QuantityNames[kWindSpeed] = "Wind Speed";
    run.QuantityNames[kWindDirection] = "Wind Direction";
    run.QuantityNames[kTemperature] = "Temperature";
    run.QuantityNames[kAirPressure] = "Air Pressure";
    run.QuantityUnits[kTemperature] = "°C";
    run.QuantityUnits[kAirPressure] = "mbar";
    for (const GraphMethodEntry& e : DefaultGraphMethods()) {
      // The real graph methods are replaced by recorders, so the loader can be tested without
      // drawing, while calls keeps the order.
      table.push_back({e.name, [this, name = e.name](GraphForm&) { calls.push_back(name); }});
    }
  }

  // The file as the engine writes it: 7 channels of 3 records, channel c holding 10c + r; cut
  // short, it lacks its trailer.
  std::string FileBytes(bool cut_short = false) const {
    exchange::RecordSeriesFile f;
    f.header.slotQuantity = {kWindSpeed, kWindDirection, kTemperature, kAirPressure};
    f.header.slotInstruments = {2, 2, 2, 1};
    f.header.heights = {40, 60.5f};
    // Seconds from the start of 2000: the last is one day, one hour, one minute and one second.
    f.packedTimes = {0, 600, 86400 + 3661};
    for (int c = 0; c < 7; ++c) {
      f.channels.emplace_back();
      // Each value tells its channel and record, so a mix-up of the two indexes shows: channel 6
      // starts at 60, and record 2 of channel 0 is 2.
      for (int r = 0; r < 3; ++r) f.channels.back().push_back(float(10 * c + r));
    }
    exchange::BinaryWriter w;
    exchange::WriteRecordSeriesFile(w, f);
    return cut_short ? w.bytes().substr(0, w.size() - 4) : w.bytes();
  }

  bool Load(TimeSeriesViewer& v) {
    GraphForm form(app, run);
    const bool loaded = LoadTimeSeriesViewer(v, form, engine->functions(), table);
    // The form ends with this function, so its times are copied out for the test to compare. If
    // loading throws, they stay as they were.
    times = form.ViewerTimes;
    return loaded;
  }
  std::vector<double> times;
};

TEST(TimeSeriesViewerLoader, TimesSeriesListAxesAndPlots) {
  ViewerRun t;
  t.dir.WriteFile("Velantis.tsv", t.FileBytes());
  TimeSeriesViewer v;
  ASSERT_TRUE(t.Load(v));

  ASSERT_EQ(v.SignalTimes.size(), 3u);
  EXPECT_DOUBLE_EQ(v.SignalTimes[0], kDate2000);
  // The serial counts days, so 600 seconds add 600 / 86400. The tolerance of 1e-9 days is less
  // than a tenth of a millisecond.
  EXPECT_NEAR(v.SignalTimes[1], kDate2000 + 600.0 / 86400, 1e-9);
  EXPECT_NEAR(v.SignalTimes[2], kDate2000 + 1 + 3661.0 / 86400, 1e-9);
  // The form must hold the same times as the viewer, for the graph methods that get the form.
  EXPECT_EQ(t.times, v.SignalTimes);
  // The record comes first and the channel second.
  EXPECT_FLOAT_EQ(v.series.Value(2, 0), 2);
  EXPECT_FLOAT_EQ(v.series.Value(0, 6), 60);

  // One list per property lets each check below show all seven items side by side.
  std::vector<std::string> texts;
  std::vector<int> axes, checked, directions;
  for (const TimeSeriesItem& item : v.items) {
    texts.push_back(item.text);
    axes.push_back(item.axis);
    checked.push_back(item.checked);
    directions.push_back(item.direction);
  }
  // As many vanes as anemometers: the vanes are still named by their numbers, not by an
  // anemometer's height (no input states where a vane stands).
  EXPECT_EQ(texts, (std::vector<std::string>{"Wind Speed at 40m height", "Wind Speed at 60.5m height",
                                             "Wind Direction1", "Wind Direction2",
                                             "Temperature1", "Temperature2", "Air Pressure"}));
  // Axis numbers count from 1 and axis 1 is time, so temperature on axis 4 is axes[3] below.
  EXPECT_EQ(axes, (std::vector<int>{2, 2, 3, 3, 4, 4, 5}));
  EXPECT_EQ(checked, (std::vector<int>{0, 1, 0, 1, 0, 0, 0}));  // the reference anemometer and vane
  EXPECT_EQ(directions, (std::vector<int>{0, 0, 1, 1, 0, 0, 0}));
  // Item 2 is the first vane, after the two anemometers.
  EXPECT_EQ(v.items[2].point_style, 19);
  EXPECT_EQ(v.items[2].line_style, 0);
  // Green sits in the second byte, so the value is 204 * 256 = 52224.
  EXPECT_EQ(v.items[0].colour, 0 | (204 << 8));  // entry 0: green 204

  // Time and one axis for each of the four quantities, however many instruments a quantity has.
  ASSERT_EQ(v.axes.size(), 5u);
  EXPECT_EQ(v.axes[0].caption, "Time");
  EXPECT_DOUBLE_EQ(v.axes[0].minimum, v.SignalTimes.front());
  EXPECT_DOUBLE_EQ(v.axes[0].maximum, v.SignalTimes.back());
  EXPECT_EQ(v.axes[3].caption, "Temperature [°C]");
  EXPECT_EQ(v.axes[4].caption, "Air Pressure [mbar]");
  EXPECT_TRUE(v.ListReady);
  EXPECT_TRUE(v.replot_enabled && v.close_enabled);
  EXPECT_EQ(v.caption, "Velantis Time-Series Viewer");

  // The graph methods after the list: the polar driver's, then these two last.
  ASSERT_GE(t.calls.size(), 2u);
  EXPECT_EQ(t.calls[t.calls.size() - 2], "PE_DirSDVvsDir");
  EXPECT_EQ(t.calls.back(), "PE_UminUmaxUsdvUave");
  EXPECT_TRUE(t.ui.StatusShown("Loading Time-Series Viewer...."));
}

TEST(TimeSeriesViewerLoader, MissingFileWarnsAndRunsNoGraphMethod) {
  ViewerRun t;
  // The expected message has to be registered before the load that shows it.
  t.ui.ExpectMessage("Velantis: Warning", "A necessary file was NOT found (Velantis.tsv)");
  TimeSeriesViewer v;
  // A missing file is a warning and a false result, not an exception, and the viewer stays as it
  // was.
  EXPECT_FALSE(t.Load(v));
  EXPECT_TRUE(t.calls.empty());
  EXPECT_TRUE(v.items.empty());
  EXPECT_FALSE(v.ListReady);
}

// Both faults must throw: a file without its last four bytes, and a complete file whose 3 records
// do not match the run's 4.
TEST(TimeSeriesViewerLoader, AShortFileOrOneOfAnotherRunIsAnErrorNamingIt) {
  for (const bool other_run : {false, true}) {
    ViewerRun t;
    // The file is cut only in the first pass, so each pass has a single reason to fail.
    t.dir.WriteFile("Velantis.tsv", t.FileBytes(!other_run));
    if (other_run) t.run.RecordCount = 4;  // the file holds 3 records
    TimeSeriesViewer v;
    try {
      t.Load(v);
      FAIL() << "no error" << (other_run ? " for another run's file" : " for a short file");
    } catch (const std::runtime_error& e) {
      // The message must name the file, so that the user knows which input is meant.
      EXPECT_NE(std::string(e.what()).find("Velantis.tsv"), std::string::npos) << e.what();
    }
    // The file is checked before any graph method starts, so a bad one leaves no graphs half done.
    EXPECT_TRUE(t.calls.empty());
  }
}

// The texts need only a RunState, so no file, form or engine is set up.
TEST(TimeSeriesViewerItems, ControlSignalsAndColourTable) {
  RunState run;
  run.Heights[1] = 10;
  run.ControlAIsDirSdv = true;
  run.ControlBIsUmin = true;
  run.QuantityNames[kControlSignalA] = "Control Signal A";
  // The last argument is the number of instruments of that quantity: with 2 the text gets its
  // number, with 1 it goes without.
  EXPECT_EQ(TimeSeriesItemText(run, {kControlSignalA, 2}, 2), "SDV of Direction-2");
  EXPECT_EQ(TimeSeriesItemText(run, {kControlSignalA, 1}, 1), "SDV of Direction");
  // As minimum wind speed, signal B is named by the height of its anemometer, like the speeds
  // themselves.
  EXPECT_EQ(TimeSeriesItemText(run, {kControlSignalB, 1}, 1), "Min Wind Speed at 10m height");
  // Without the flag, signal A falls back to the plain quantity name.
  run.ControlAIsDirSdv = false;
  EXPECT_EQ(TimeSeriesItemText(run, {kControlSignalA, 1}, 1), "Control Signal A");
  // Vanes are named by their numbers, whatever the count of anemometers.
  run.QuantityNames[kWindDirection] = "Wind Direction";
  run.Heights[2] = 20;
  run.Heights[3] = 30;
  // The pairs cover equal counts, fewer vanes and more vanes than anemometers; only a single vane
  // goes without a number.
  const struct {
    int anemometers, vanes, vane;
    const char* text;
  } vanes[] = {{3, 3, 3, "Wind Direction3"}, {1, 1, 1, "Wind Direction"},
               {3, 2, 2, "Wind Direction2"}, {2, 3, 3, "Wind Direction3"}};
  for (const auto& c : vanes) {
    run.InstrumentCount[kWindSpeed] = c.anemometers;
    run.InstrumentCount[kWindDirection] = c.vanes;
    EXPECT_EQ(TimeSeriesItemText(run, {kWindDirection, c.vane}, c.vanes), c.text) << c.anemometers << "/" << c.vanes;
  }
  const auto colours = TimeSeriesPlotColours();
  // Later entries repeat earlier ones, but not at one fixed distance: here it is 16, 12 and 20. A
  // plain wrap-around of a shorter table would not give these pairs.
  EXPECT_EQ(colours[16], colours[0]);
  EXPECT_EQ(colours[25], colours[13]);
  EXPECT_EQ(colours[29], colours[9]);
  EXPECT_EQ(colours[9], 255 | (255 << 16));
}

}  // namespace
}  // namespace velantis
