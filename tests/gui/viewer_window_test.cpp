// The viewer windows over the viewer models, on the offscreen platform: what they show after
// opening (the model's own picture of the view), a tick in the signal list with its colour, zoom
// and pan with the mouse, Replot, gaps at missing values, and Close with the form's clean-up.

#include "test_paths.h"
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "computation/engine_library.h"
#include "correlation/corr_viewer_form.h"
#include "graphs/viewer_form.h"
#include "gui/gui_test_support.h"
#include "gui/viewer_graph_widget.h"
#include "gui/viewer_window.h"
#include "gui/viewer_windows.h"
#include "support/corr_series_fixture.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "host/model/palette.h"

namespace velantis::gui {
namespace {

using velantis::testing::ScriptedUi;

constexpr double kStart = 36526;  // 1 January 2000
constexpr int kRecords = 48;
constexpr int kGapFirst = 20, kGapLast = 27;  // records whose speed is missing (-999)

// A loaded time-series viewer of two channels, hourly: a wind speed 5 + 3 sin(k / 5), missing
// from record 20 to 27, drawn as a blue line, and a wind direction, not ticked.
std::unique_ptr<TimeSeriesViewerForm> TwoChannelViewer(const std::filesystem::path& folder) {
  auto form = std::make_unique<TimeSeriesViewerForm>();
  PrepareTimeSeriesViewerForm(*form, folder);
  TimeSeriesViewer& v = form->viewer;
  v.caption = "Velantis Time-Series Viewer";
  v.graph_caption.clear();
  v.series.channels = 2;
  std::vector<float> speed, direction;
  for (int k = 0; k < kRecords; ++k) {
    v.series.packed_times.push_back(3600 * k);
    v.SignalTimes.push_back(kStart + k / 24.0);
    const bool missing = k >= kGapFirst && k <= kGapLast;
    speed.push_back(missing ? -999.0f : float(5 + 3 * std::sin(k / 5.0)));
    direction.push_back(float(std::fmod(20.0 * k, 360.0)));
  }
  v.series.values = speed;
  v.series.values.insert(v.series.values.end(), direction.begin(), direction.end());
  TimeSeriesItem s;
  s.text = "Wind Speed 80m";
  s.quantity = 1;
  s.instrument = 1;
  s.checked = true;
  s.axis = 2;
  s.colour = Rgb(0, 0, 255);
  TimeSeriesItem d;
  d.text = "Wind Direction 78m";
  d.quantity = 2;
  d.instrument = 1;
  d.direction = true;
  d.axis = 3;
  d.line_style = 0;
  d.point_style = 19;
  v.items = {s, d};
  v.axes = {{"Time", false, v.SignalTimes.front(), v.SignalTimes.back(), "d mmm yyyy h:nn:ss", 0, 0},
            {"Wind Speed [m/s]", true, 0, 0, "", 0, 0},
            {"Wind Direction [deg]", false, 0, 360, "", 45, 15}};
  v.PlotColours = TimeSeriesPlotColours();
  v.ListReady = true;
  v.interaction_mode = 7;
  return form;
}

void Mouse(QWidget* w, QEvent::Type type, QPoint at) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton, held, Qt::NoModifier);
  QApplication::sendEvent(w, &event);
}

void ClickListItem(QListWidget* list, int row) {
  const QPoint at = list->visualItemRect(list->item(row)).center();
  Mouse(list->viewport(), QEvent::MouseButtonPress, at);
  Mouse(list->viewport(), QEvent::MouseButtonRelease, at);
}

// A drag on the graph between two fractions of its plot area (x from the left, y from the bottom).
void DragOnGraph(ViewerGraphWidget* graph, QPointF from, QPointF to) {
  const QRectF a = graph->plot_area();
  auto at = [&](QPointF f) {
    return QPoint(int(std::lround(a.left() + f.x() * a.width())), int(std::lround(a.bottom() - f.y() * a.height())));
  };
  Mouse(graph, QEvent::MouseButtonPress, at(from));
  Mouse(graph, QEvent::MouseMove, at(to));
  Mouse(graph, QEvent::MouseButtonRelease, at(to));
}

QImage Screenshot(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// Pixels of the image near a host RGB colour within the box.
int PixelsNear(const QImage& image, std::int32_t host_rgb, QRect box) {
  int n = 0;
  const QColor c(host_rgb & 0xFF, (host_rgb >> 8) & 0xFF, (host_rgb >> 16) & 0xFF);
  box = box.intersected(image.rect());
  for (int y = box.top(); y <= box.bottom(); ++y) {
    for (int x = box.left(); x <= box.right(); ++x) {
      const QColor p = image.pixelColor(x, y);
      n += std::abs(p.red() - c.red()) < 40 && std::abs(p.green() - c.green()) < 40 && std::abs(p.blue() - c.blue()) < 40;
    }
  }
  return n;
}

class ViewerWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    velantis::testing::QtApp();
    dir.WriteFile("Velantis.tsv", "series");
    auto owned = TwoChannelViewer(dir.path());
    form = owned.get();
    window = new ViewerWindow(TimeSeriesViewerModel(std::move(owned)), ui);
    window->resize(1200, 800);
    window->show();
    QApplication::processEvents();
  }
  void TearDown() override { delete window.data(); }

  double TimeSpan() const { return form->viewer.SignalTimes.back() - form->viewer.SignalTimes.front(); }

  velantis::testing::TempFolder dir;
  ScriptedUi ui;
  TimeSeriesViewerForm* form = nullptr;  // owned by the window
  QPointer<ViewerWindow> window;
};

TEST_F(ViewerWindowTest, OpensOnTheModelAndShowsTheModelsPictureOfTheView) {
  EXPECT_EQ(window->windowTitle(), "Velantis Time-Series Viewer");
  QListWidget* list = window->signal_list();
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->item(0)->text(), "Wind Speed 80m");
  EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
  EXPECT_EQ(list->item(1)->checkState(), Qt::Unchecked);
  EXPECT_TRUE(window->view_mode_button(ViewModeButton::ZoomX)->isChecked());
  EXPECT_EQ(window->view_mode_button(ViewModeButton::Zoom)->text(), "Zoom X && Y");
  EXPECT_EQ(window->replot_button()->text(), "R E P L O T");
  EXPECT_EQ(window->lines_and_points(), nullptr);  // only the correlation viewer has it

  // The graph shows exactly the picture the model writes of its view at the graph's size.
  ViewerGraphWidget* graph = window->graph();
  const std::filesystem::path png = dir.path() / "view.png";
  WriteTimeSeriesViewerPicture(*form, png, graph->width(), graph->height());
  QImage picture(QString::fromStdString(png.string()));
  ASSERT_FALSE(picture.isNull());
  const QImage shot = Screenshot(graph);
  ASSERT_EQ(shot.size(), picture.size());
  EXPECT_TRUE(shot == picture.convertToFormat(QImage::Format_RGB32));
  EXPECT_GT(PixelsNear(shot, Rgb(0, 0, 255), graph->plot_area().toRect()), 50);
}

TEST_F(ViewerWindowTest, MissingValuesAreGapsInTheShownLine) {
  ViewerGraphWidget* graph = window->graph();
  const QRectF a = graph->plot_area();
  auto x_of = [&](int record) { return int(a.left() + double(record) / (kRecords - 1) * a.width()); };
  const QImage shot = Screenshot(graph);
  const int top = int(a.top()) + 2, bottom = int(a.bottom()) - 2;
  EXPECT_EQ(PixelsNear(shot, Rgb(0, 0, 255), QRect(QPoint(x_of(kGapFirst - 1) + 3, top), QPoint(x_of(kGapLast + 1) - 3, bottom))), 0);
  EXPECT_GT(PixelsNear(shot, Rgb(0, 0, 255), QRect(QPoint(x_of(2), top), QPoint(x_of(kGapFirst - 2), bottom))), 0);
  EXPECT_GT(PixelsNear(shot, Rgb(0, 0, 255), QRect(QPoint(x_of(kGapLast + 2), top), QPoint(x_of(kRecords - 2), bottom))), 0);
  // The speed axis spans the measured speeds only (2 .. 8 m/s), not the -999 marks.
  const auto range = VisibleAxisRange(form->viewer.axes[1], TimeSeriesViewerPlots(*form), 2);
  EXPECT_GT(range.first, 1.9);
  EXPECT_LT(range.second, 8.1);
}

TEST_F(ViewerWindowTest, TickZoomPanReplotAndClose) {
  // Ticking the direction asks its colour and shows it in that colour.
  ui.ExpectColour(Rgb(255, 0, 0));
  ClickListItem(window->signal_list(), 1);
  ui.VerifyAllShown();
  EXPECT_TRUE(form->viewer.items[1].checked);
  EXPECT_EQ(window->signal_list()->item(1)->checkState(), Qt::Checked);
  ViewerGraphWidget* graph = window->graph();
  EXPECT_GT(PixelsNear(Screenshot(graph), Rgb(255, 0, 0), graph->plot_area().toRect()), 20);

  // Zoom X and Y: the dragged rectangle becomes the view of every axis.
  window->view_mode_button(ViewModeButton::Zoom)->click();
  EXPECT_EQ(form->ViewMode, ViewModeButton::Zoom);
  EXPECT_EQ(form->viewer.interaction_mode, 6);
  const double t0 = form->viewer.SignalTimes.front(), span = TimeSpan();
  const double pixel = span / graph->plot_area().width();
  DragOnGraph(graph, {0.25, 0.1}, {0.75, 0.9});
  EXPECT_NEAR(form->viewer.axes[0].minimum, t0 + 0.25 * span, 2 * pixel);
  EXPECT_NEAR(form->viewer.axes[0].maximum, t0 + 0.75 * span, 2 * pixel);
  EXPECT_FALSE(form->viewer.axes[1].automatic);
  EXPECT_NEAR(form->viewer.axes[2].minimum, 36, 2);  // 0.1 of 0 .. 360
  EXPECT_NEAR(form->viewer.axes[2].maximum, 324, 2);
  // The window shows the zoomed view: again exactly the model's picture.
  const std::filesystem::path png = dir.path() / "zoomed.png";
  WriteTimeSeriesViewerPicture(*form, png, graph->width(), graph->height());
  EXPECT_TRUE(Screenshot(graph) == QImage(QString::fromStdString(png.string())).convertToFormat(QImage::Format_RGB32));

  // Pan X: the time axis moves against the drag, the value axes stay.
  window->view_mode_button(ViewModeButton::PanX)->click();
  const double before_min = form->viewer.axes[0].minimum, before_max = form->viewer.axes[0].maximum;
  const double dir_min = form->viewer.axes[2].minimum;
  DragOnGraph(graph, {0.6, 0.5}, {0.4, 0.5});
  const double moved = 0.2 * (before_max - before_min);
  EXPECT_NEAR(form->viewer.axes[0].minimum, before_min + moved, 2 * pixel);
  EXPECT_DOUBLE_EQ(form->viewer.axes[2].minimum, dir_min);

  // Replot: the whole time span, directions 0 .. 360.
  window->replot_button()->click();
  EXPECT_DOUBLE_EQ(form->viewer.axes[0].minimum, t0);
  EXPECT_DOUBLE_EQ(form->viewer.axes[0].maximum, t0 + span);
  EXPECT_DOUBLE_EQ(form->viewer.axes[2].minimum, 0);
  EXPECT_DOUBLE_EQ(form->viewer.axes[2].maximum, 360);

  // Close: the form's clean-up deletes Velantis.tsv, and the window goes away.
  ASSERT_TRUE(std::filesystem::exists(dir.path() / "Velantis.tsv"));
  window->close_button()->click();
  EXPECT_FALSE(form->Loaded);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "Velantis.tsv"));
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
}

TEST_F(ViewerWindowTest, CancellingTheColourLeavesTheSignalUnticked) {
  ui.ExpectColour(std::nullopt);
  ClickListItem(window->signal_list(), 1);
  EXPECT_FALSE(form->viewer.items[1].checked);
  EXPECT_EQ(window->signal_list()->item(1)->checkState(), Qt::Unchecked);
}

// The correlation viewer in its window: loaded from series files through the engine, with its
// "Draw Lines + Points" box and the maximum captions that a zoom moves.
TEST(CorrViewerWindow, OpensTicksZoomsAndMovesTheMaximumCaptions) {
  velantis::testing::QtApp();
  velantis::testing::TempFolder dir;
  ScriptedUi ui;
  using velantis::testing::RegularSeries;
  velantis::testing::SeriesBlockFixture ref = RegularSeries(12, 0, 600, 5, 0.5f, 30);
  ref.speed[2] = 20;  // the maximum of the whole span
  ref.speed[9] = 15;  // the maximum of the later half
  const auto target = RegularSeries(12, 0, 600, 3, 0.25f, 45);
  dir.WriteFile(kRefIncFile, velantis::testing::RefIncBytes(ref, target));
  dir.WriteFile(kSyncFile, velantis::testing::SyncBytes(RegularSeries(4, 1200, 600, 6, 1, 10),
                                                        RegularSeries(4, 1200, 600, 4, 1, 20)));
  dir.WriteFile(kRef0Inc0File, velantis::testing::Ref0Inc0Bytes(RegularSeries(3, 0, 1200, 5, 1, 10),
                                                                RegularSeries(2, 0, 300, 3, 1, 10)));
  std::shared_ptr<EngineLibrary> engine = EngineLibrary::Open(VELANTIS_ENGINE_LIBRARY);
  auto owned = std::make_unique<CorrViewerForm>();
  CorrViewerForm* form = owned.get();
  PrepareCorrViewerForm(*form, dir.path(), &engine->functions());
  form->random = [] { return 0.5; };
  CorrViewerInputs in;
  in.CommonStep = 10;
  in.RefStep = 10;
  in.TargetStep = 10;
  ASSERT_TRUE(LoadCorrViewer(*form, in, ui));

  WindowViewerPresenter presenter(ui);
  presenter.ShowCorrViewer(std::move(owned), engine);
  ViewerWindow* window = presenter.correlation_window();
  ASSERT_NE(window, nullptr);
  window->resize(1200, 800);
  QApplication::processEvents();
  EXPECT_EQ(window->windowTitle(), "Velantis Time-Series Viewer");
  ASSERT_EQ(window->signal_list()->count(), 24);
  EXPECT_EQ(window->signal_list()->item(4)->checkState(), Qt::Checked);
  ASSERT_NE(window->lines_and_points(), nullptr);
  EXPECT_EQ(window->lines_and_points()->text(), "Draw Lines + Points");

  ViewerGraphWidget* graph = window->graph();
  const std::filesystem::path png = dir.path() / "corr.png";
  WriteCorrViewerPicture(*form, png, graph->width(), graph->height());
  EXPECT_TRUE(Screenshot(graph) == QImage(QString::fromStdString(png.string())).convertToFormat(QImage::Format_RGB32));
  EXPECT_DOUBLE_EQ(form->annotations[0].x, form->groups[0].times[2]);

  window->lines_and_points()->click();
  EXPECT_TRUE(form->DrawLinesAndPoints);
  EXPECT_EQ(form->plots[0].point_style, 15);

  // Zooming into the later half moves the reference caption to the maximum there.
  DragOnGraph(graph, {0.55, 0.5}, {0.95, 0.5});
  EXPECT_DOUBLE_EQ(form->annotations[0].x, form->groups[0].times[9]);
  WriteCorrViewerPicture(*form, png, graph->width(), graph->height());
  EXPECT_TRUE(Screenshot(graph) == QImage(QString::fromStdString(png.string())).convertToFormat(QImage::Format_RGB32));

  // A newer viewer replaces the window; closing runs the form's Close.
  QPointer<ViewerWindow> first = window;
  window->close();
  EXPECT_FALSE(form->Loaded);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(first.isNull());
}

}  // namespace
}  // namespace velantis::gui
