// The viewer windows on a real X display (the tests run under Xvfb): `velantis run` and
// `velantis correlate` leave their viewer open in a window once the command has saved its
// workbook, and the screenshot of that window shows the signals listed and drawn; in a window
// opened on a Run's own signals, a tick, a zoom and Replot given as mouse input change what the
// screen shows.

#include "test_paths.h"
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <thread>

#include "display/x_screen.h"
#include "display/xcb_app.h"
#include "e2e/e2e_sandbox.h"
#include "graphs/viewer_form.h"
#include "gui/viewer_graph_widget.h"
#include "gui/viewer_window.h"
#include "gui/viewer_windows.h"
#include "host/model/application.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "host/files/settings_store.h"
#include "run/run_analysis.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "workbook/new_workbook.h"

namespace velantis::testing {
namespace {


constexpr const char* kViewerTitle = "Velantis Time-Series Viewer";

// The velantis program started in the background, its output going to files.
class BackgroundCommand {
 public:
  BackgroundCommand(const std::vector<std::string>& arguments, const e2e::Sandbox& sandbox)
      : out_(sandbox / "command.out"), err_(sandbox / "command.err") {
    std::vector<std::string> argv{VELANTIS_EXECUTABLE};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const std::vector<std::string> env = sandbox.Environment();
    const std::string folder = sandbox.files().string();
    // Everything the child needs is made before the fork (only system calls after it).
    std::vector<char*> args, vars;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    for (const std::string& v : env) vars.push_back(const_cast<char*>(v.c_str()));
    args.push_back(nullptr);
    vars.push_back(nullptr);
    const std::string out_name = out_.string(), err_name = err_.string();
    pid_ = fork();
    if (pid_ == 0) {
      setpgid(0, 0);
      const int in = open("/dev/null", O_RDONLY);
      const int out = open(out_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int err = open(err_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(in, 0);
      dup2(out, 1);
      dup2(err, 2);
      if (chdir(folder.c_str()) != 0) _exit(127);
      execve(args[0], args.data(), vars.data());
      _exit(127);
    }
  }
  ~BackgroundCommand() { Stop(); }

  bool Running() {
    if (pid_ <= 0) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return false;
    }
    return true;
  }
  void Stop() {
    if (pid_ <= 0) return;
    kill(-pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }
  std::string Output() const { return TempFolder::ReadFile(out_) + TempFolder::ReadFile(err_); }
  std::string StandardOutput() const { return TempFolder::ReadFile(out_); }

 private:
  std::filesystem::path out_, err_;
  pid_t pid_ = -1;
};

// The window's screenshot once its graph is drawn (a window is mapped before it paints).
std::optional<Screenshot> DrawnWindow(XScreen& x, std::uint32_t window, int graph_bottom_margin) {
  std::optional<Screenshot> shot;
  for (int attempt = 0; attempt < 100; ++attempt) {
    shot = x.Grab(window);
    if (shot && shot->Count(0, 0, shot->width, shot->height - graph_bottom_margin, Colourful) > 300) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return shot;
}

// What a person sees in a viewer window: the graph above (most of the window) holds coloured
// lines or points; the signal list at the bottom left holds lines of text and the colour marks of
// the ticked signals.
void ExpectSignalsListedAndDrawn(const Screenshot& shot, const std::filesystem::path& keep_as) {
  shot.WritePng(keep_as);
  const int w = shot.width, h = shot.height;
  const int graph_pixels = shot.Count(0, 0, w, h - 230, Colourful);
  // The list box itself, below its (coloured) heading.
  const int list_text = shot.Count(0, h - 145, w * 45 / 100, h, Dark);
  const int list_marks = shot.Count(0, h - 145, w * 45 / 100, h, Colourful);
  EXPECT_GT(graph_pixels, 1000) << "no signal drawn; see " << keep_as;
  EXPECT_GT(list_text, 400) << "no signal listed; see " << keep_as;
  EXPECT_GT(list_marks, 50) << "no ticked signal listed; see " << keep_as;
}

std::string ScreenshotFolder() {
  const char* keep = std::getenv("VELANTIS_SCREENSHOTS");
  return keep != nullptr && *keep != '\0' ? keep : "";
}

class ViewerOnScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!x.connected()) GTEST_FAIL() << "no X display (these tests run under xvfb-run)";
  }
  std::filesystem::path Shot(const std::string& name) {
    const std::string keep = ScreenshotFolder();
    return keep.empty() ? sandbox / name : std::filesystem::path(keep) / name;
  }
  e2e::Sandbox sandbox;
  XScreen x;
};

TEST_F(ViewerOnScreen, RunLeavesTheTimeSeriesViewerOpenWithTheSignalsOfTheRun) {
  ASSERT_EQ(sandbox.Velantis({"new", "book.xlsx", "--sample"}).exit_code, 0);
  BackgroundCommand run({"--yes", "run", "book.xlsx"}, sandbox);
  const std::vector<std::uint32_t> windows = x.WaitForWindows(kViewerTitle, std::chrono::seconds(300));
  ASSERT_EQ(windows.size(), 1u) << run.Output();
  // The command saved its workbook before the window opened: its path is its last word.
  EXPECT_NE(run.StandardOutput().find((sandbox / "book.xlsx").string()), std::string::npos) << run.Output();
  const std::optional<Screenshot> shot = DrawnWindow(x, windows[0], 230);
  ASSERT_TRUE(shot.has_value());
  ExpectSignalsListedAndDrawn(*shot, Shot("run_viewer.png"));
  EXPECT_TRUE(run.Running()) << "the viewer ended with the command";
  // The workbook is let go while the viewer stays open: another command may work on it.
  EXPECT_FALSE(std::filesystem::exists(sandbox / ".book.xlsx.lock"));
}

// Twenty days of 10-minute records in the text form of a series file.
void WriteSeries(const std::filesystem::path& file, double gain, double turn) {
  std::ofstream out(file, std::ios::binary);
  out << "Date Time U D SD G\n";
  char line[128];
  for (int k = 0; k < 20 * 144; ++k) {
    const double speed = gain * (6 + 4 * std::sin(k / 15.0));
    std::snprintf(line, sizeof line, "%02d/01/2021 %02d:%02d %.3f %.1f %.3f %.3f\n", 1 + k / 144, (k % 144) / 6,
                  (k % 6) * 10, speed, std::fmod(k * 5.0 + turn, 360.0), 0.1 * speed, 1.4 * speed);
    out << line;
  }
}

TEST_F(ViewerOnScreen, CorrelateLeavesTheCorrelationViewerOpenWithBothSeries) {
  ASSERT_EQ(sandbox.Velantis({"new", "book.xlsx"}).exit_code, 0);
  WriteSeries(sandbox / "ref.txt", 1, 0);
  WriteSeries(sandbox / "target.txt", 0.9, 10);
  {
    ScriptedUi ui;
    Application app(ui);
    Workbook& wb = app.OpenWorkbook((sandbox / "book.xlsx").string());
    Worksheet& ws = wb.GetWorksheet("Belvanne");
    ws.SetValue(2, 1, "ref.txt");
    ws.SetValue(4, 1, "target.txt");
    ws.SetValue(100, 1, 1);  // no averaging
    wb.Save();
  }
  BackgroundCommand correlate({"--yes", "correlate", "book.xlsx"}, sandbox);
  const std::vector<std::uint32_t> windows = x.WaitForWindows(kViewerTitle, std::chrono::seconds(300));
  ASSERT_EQ(windows.size(), 1u) << correlate.Output();
  EXPECT_NE(correlate.StandardOutput().find((sandbox / "book.xlsx").string()), std::string::npos)
      << correlate.Output();
  const std::optional<Screenshot> shot = DrawnWindow(x, windows[0], 230);
  ASSERT_TRUE(shot.has_value());
  ExpectSignalsListedAndDrawn(*shot, Shot("correlation_viewer.png"));
}

// ---- mouse input on the window of a Run's own viewer ----

int RedPixels(const QImage& image, QRect box) {
  int n = 0;
  box = box.intersected(image.rect());
  for (int y = box.top(); y <= box.bottom(); ++y) {
    for (int x = box.left(); x <= box.right(); ++x) {
      const QColor p = image.pixelColor(x, y);
      n += p.red() > 200 && p.green() < 60 && p.blue() < 60;
    }
  }
  return n;
}

// The windows of the desktop, keeping a view of the time-series form for the test.
class KeepingPresenter : public gui::WindowViewerPresenter {
 public:
  using gui::WindowViewerPresenter::WindowViewerPresenter;
  void ShowTimeSeriesViewer(std::unique_ptr<TimeSeriesViewerForm> form) override {
    form_ = form.get();
    gui::WindowViewerPresenter::ShowTimeSeriesViewer(std::move(form));
  }
  TimeSeriesViewerForm* form_ = nullptr;
};

TEST(RunViewerInput, TickZoomAndReplotWithTheMouseChangeWhatTheScreenShows) {
  QApplication& qt = XcbApp();
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  const std::filesystem::path saved_folder = std::filesystem::current_path();
  TempFolder folder;
  ScriptedUi ui;
  ASSERT_TRUE(CommandNew(ui, NewWorkbookOptions{(folder / "x.xlsx").string(), true}));
  Application app(ui);
  KeepingPresenter presenter(ui);
  app.viewer_presenter = &presenter;
  app.OpenWorkbook((folder / "x.xlsx").string());
  SettingsStore settings(folder / "settings.json");
  settings.Write("BatchMode", int32_t{1});
  ui.ExpectInput("Define Reference Instrument for Wind Speed", "Which is the Reference Anemometer", "3",
                 TextMatch::StartsWith);
  ui.ExpectInput("Define Reference Instrument for Wind Direction", "Which is the Reference Wind Vane", "1",
                 TextMatch::StartsWith);
  RunState state;
  RunWithEnglishResults(app, settings, state,
                        {folder / "work", std::filesystem::path(VELANTIS_ENGINE_LIBRARY).parent_path()});
  std::filesystem::current_path(saved_folder);

  gui::ViewerWindow* window = presenter.time_series_window();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  gui::ViewerGraphWidget* graph = window->graph();
  QListWidget* list = window->signal_list();
  ASSERT_GE(list->count(), 5);
  ASSERT_NE(presenter.form_, nullptr);
  const TimeSeriesViewer& v = presenter.form_->viewer;
  const QRect plot = graph->plot_area().toRect().translated(graph->mapTo(window, QPoint(0, 0)));

  // A tick on an unticked signal asks its colour and draws it in that colour.
  int unticked = 0;
  while (unticked < list->count() && list->item(unticked)->checkState() == Qt::Checked) ++unticked;
  ASSERT_LT(unticked, list->count());
  const QImage before = OnScreen(window);
  EXPECT_LT(RedPixels(before, plot), 20);
  ui.ExpectColour(0x0000FF);  // red, as the host stores colours
  list->scrollToItem(list->item(unticked));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(unticked)).center());
  ui.VerifyAllShown();
  EXPECT_EQ(list->item(unticked)->checkState(), Qt::Checked);
  const QImage ticked = OnScreen(window);
  EXPECT_GT(RedPixels(ticked, plot), 200);

  // Zoom X: a drag over the middle fifth of the plot shows that stretch of time.
  QTest::mouseClick(window->view_mode_button(ViewModeButton::ZoomX), Qt::LeftButton);
  const double first = v.axes[0].minimum, last = v.axes[0].maximum;
  const QRectF a = graph->plot_area();
  const QPoint from(int(a.left() + 0.4 * a.width()), int(a.center().y()));
  const QPoint to(int(a.left() + 0.6 * a.width()), int(a.center().y()));
  QTest::mousePress(graph, Qt::LeftButton, {}, from);
  QTest::mouseMove(graph, to);
  QTest::mouseRelease(graph, Qt::LeftButton, {}, to);
  const double span = last - first;
  EXPECT_NEAR(v.axes[0].minimum, first + 0.4 * span, 0.01 * span);
  EXPECT_NEAR(v.axes[0].maximum, first + 0.6 * span, 0.01 * span);
  const QImage zoomed = OnScreen(window);
  EXPECT_NE(zoomed.copy(plot), ticked.copy(plot));

  // Replot: the whole time span again, as drawn after the tick.
  QTest::mouseClick(window->replot_button(), Qt::LeftButton);
  EXPECT_DOUBLE_EQ(v.axes[0].minimum, first);
  EXPECT_DOUBLE_EQ(v.axes[0].maximum, last);
  EXPECT_EQ(OnScreen(window).copy(plot), ticked.copy(plot));

  QTest::mouseClick(window->close_button(), Qt::LeftButton);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(presenter.time_series_window(), nullptr);
  (void)qt;
}

}  // namespace
}  // namespace velantis::testing
