// A Run of the sample workbook with a front end that shows viewers in windows: the time-series
// viewer it hands over must still hold its signals, their times and values once the Run's step
// has ended, since the window draws from that form long after the Run is over.

#include "test_paths.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "computation/engine_library.h"
#include "correlation/corr_viewer_form.h"
#include "graphs/viewer_form.h"
#include "host/model/application.h"
#include "host/files/settings_store.h"
#include "host/ui/viewer_presenter.h"
#include "run/run_analysis.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "workbook/new_workbook.h"

namespace velantis::testing {
namespace {

// Keeps every form handed over, as a window would.
class RecordingPresenter : public ViewerPresenter {
 public:
  void ShowTimeSeriesViewer(std::unique_ptr<TimeSeriesViewerForm> form) override {
    time_series.push_back(std::move(form));
  }
  void ShowCorrViewer(std::unique_ptr<CorrViewerForm> form, std::shared_ptr<EngineLibrary>) override {
    correlation.push_back(std::move(form));
  }
  std::vector<std::unique_ptr<TimeSeriesViewerForm>> time_series;
  std::vector<std::unique_ptr<CorrViewerForm>> correlation;
};

TEST(RunViewerHandOff, TheHandedOverTimeSeriesViewerKeepsItsSignalsAfterTheRun) {
  const std::filesystem::path saved_folder = std::filesystem::current_path();
  TempFolder folder;
  ScriptedUi ui;
  ASSERT_TRUE(CommandNew(ui, NewWorkbookOptions{(folder / "x.xlsx").string(), true}));
  Application app(ui);
  RecordingPresenter presenter;
  app.viewer_presenter = &presenter;
  app.OpenWorkbook((folder / "x.xlsx").string());
  SettingsStore settings(folder / "settings.json");
  settings.Write("BatchMode", int32_t{1});
  ui.ExpectInput("Define Reference Instrument for Wind Speed", "Which is the Reference Anemometer\r\n\r\n"
                 "1:  40m\r\n2:  60m\r\n3:  80m", "3");
  ui.ExpectInput("Define Reference Instrument for Wind Direction",
                 "Which is the Reference Wind Vane\r\n\r\n(2 available instruments )", "1");
  RunState state;
  const RunFolders folders{folder / "work", std::filesystem::path(VELANTIS_ENGINE_LIBRARY).parent_path()};
  RunWithEnglishResults(app, settings, state, folders);
  std::filesystem::current_path(saved_folder);

  ASSERT_EQ(presenter.time_series.size(), 1u);
  const TimeSeriesViewerForm& form = *presenter.time_series.front();
  const TimeSeriesViewer& v = form.viewer;
  EXPECT_TRUE(form.Loaded);
  // The sample mast: three anemometers, two vanes and more; each listed, one ticked at least.
  EXPECT_GE(v.items.size(), 5u);
  EXPECT_TRUE(std::any_of(v.items.begin(), v.items.end(), [](const TimeSeriesItem& i) { return i.checked; }));
  EXPECT_GT(v.series.records(), 1000);
  EXPECT_EQ(v.SignalTimes.size(), std::size_t(v.series.records()));
  EXPECT_EQ(v.series.values.size(), std::size_t(v.series.records()) * std::size_t(v.series.channels));
  EXPECT_GE(v.series.channels, 5);
}

}  // namespace
}  // namespace velantis::testing
