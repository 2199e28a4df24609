// The desktop's windows on screens of common sizes (the tests' X server has one X screen of each
// size beside its first), under a window manager (openbox on each screen; on the 1366x768 one with
// a panel's strip kept free): the main window, the two viewers and Advanced Options open with
// their frame (title bar and borders as the window manager drew them) within the screen's free
// area, with their buttons in it, and on a large screen as large as they are made; a workbook of a
// long file name makes the main window no wider, and its message box too fits. The frames are
// read from the X server as a user sees them. Without a window manager the test is skipped, unless
// VELANTIS_TEST_WINDOW_MANAGER=1 says one must be running.
// VELANTIS_SCREENSHOTS=FOLDER keeps a picture of each screen with its windows.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>
#include <QGuiApplication>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "addin/adv_options_form.h"
#include "display/x_screen.h"
#include "display/xcb_app.h"
#include "e2e/e2e_sandbox.h"
#include "gui/desktop_procedures.h"
#include "gui/gui_text.h"
#include "gui/adv_options_view.h"
#include "gui/main_window.h"
#include "gui/viewer_window.h"
#include "gui/viewer_window_model.h"
#include "host/files/settings_store.h"
#include "host/locale/host_locale.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"

namespace velantis::testing {
namespace {

// A viewer's window needs only what its model shows: a few signals and a blank graph. The
// correlation viewer has the "Draw Lines + Points" box besides.
class StillViewer : public gui::ViewerWindowModel {
 public:
  explicit StillViewer(bool correlation) : correlation_(correlation) {}
  std::string Caption() const override { return correlation_ ? "Correlation viewer" : "Time-series viewer"; }
  std::string HelpText() const override { return "Drag on the graph to zoom in.\rReplot shows it all again."; }
  bool Loaded() const override { return true; }
  int ItemCount() const override { return 6; }
  std::string ItemText(int index) const override { return "Wind Speed " + std::to_string(40 + 10 * index) + "m"; }
  bool ItemChecked(int index) const override { return index < 2; }
  std::optional<std::int32_t> ItemColour(int) const override { return 0xFF0000; }
  void ClickItem(int, Ui&) override {}
  ViewModeButton ViewMode() const override { return ViewModeButton::Zoom; }
  void ChooseViewMode(ViewModeButton) override {}
  bool Drag(double, double, double, double) override { return false; }
  void Replot() override {}
  void Close() override {}
  bool HasLinesAndPoints() const override { return correlation_; }
  GraphImage Render(int width, int height) const override {
    GraphImage image;
    image.width = width;
    image.height = height;
    image.pixels.assign(std::size_t(width) * std::size_t(height), 0xFFFFFF);
    image.plot_width = width;
    image.plot_height = height;
    return image;
  }

 private:
  bool correlation_;
};

QScreen* ScreenOfSize(QSize size) {
  for (QScreen* screen : QGuiApplication::screens()) {
    if (screen->geometry().size() == size) return screen;
  }
  return nullptr;
}

bool WindowManagerRequired() {
  const char* required = std::getenv("VELANTIS_TEST_WINDOW_MANAGER");
  return required != nullptr && std::string(required) == "1";
}

// The frame of `window` as the window manager drew it, once it is within the screen's free area
// or after a few seconds (the window is corrected once its frame is known); none without a frame.
struct Framed {
  std::optional<XRect> frame;
  std::optional<XRect> free;
};
Framed WaitForFrame(XScreen& x, QWidget* window) {
  Framed seen;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4);
  do {
    QApplication::processEvents();
    QTest::qWait(50);
    seen = {x.FrameOf(std::uint32_t(window->winId())), x.WorkAreaOf(std::uint32_t(window->winId()))};
    if (seen.frame && seen.free && seen.free->Contains(*seen.frame)) break;
  } while (std::chrono::steady_clock::now() < deadline);
  return seen;
}

// The window's frame on its screen lies within the screen's free area, and so do the buttons
// that matter to the user; as large as made where the screen has room for it with the frame the
// window manager drew, and always when `whole` says so.
void ExpectWithin(QWidget* window, QScreen* screen, QSize made, const std::vector<QPushButton*>& buttons,
                  bool whole = false) {
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  EXPECT_EQ(window->screen(), screen);
  XScreen x;
  Framed seen = WaitForFrame(x, window);
  // Whether the free area holds the window as made with the frame drawn around it.
  const auto room_for_made = [&] {
    return seen.frame && seen.free && seen.free->width >= made.width() + seen.frame->width - window->width() &&
           seen.free->height >= made.height() + seen.frame->height - window->height();
  };
  // A window made smaller before its frame was known gets its size back once it is.
  for (int i = 0; i < 40 && window->size() != made && room_for_made(); ++i) {
    QTest::qWait(50);
    seen = WaitForFrame(x, window);
  }
  ASSERT_TRUE(seen.frame.has_value()) << "the window manager drew no frame around the window";
  ASSERT_TRUE(seen.free.has_value()) << "the window manager keeps no free area (_NET_WORKAREA)";
  const XRect& free = *seen.free;
  EXPECT_TRUE(free.Contains(*seen.frame)) << "frame " << seen.frame->Text() << " in a free area of " << free.Text();
  // The title bar is drawn: the window manager's frame is more than its borders.
  EXPECT_GE(window->geometry().top() - seen.frame->y, 10) << "frame " << seen.frame->Text();
  const QRect area(free.x, free.y, free.width, free.height);
  for (QPushButton* button : buttons) {
    const QRect on_screen(button->mapToGlobal(QPoint(0, 0)), button->size());
    EXPECT_TRUE(button->isVisible() && area.contains(on_screen)) << button->text().toStdString() << " off the screen";
  }
  if (whole || room_for_made()) {
    EXPECT_EQ(window->size(), made) << "frame " << seen.frame->Text() << " in a free area of " << free.Text();
  }
}

class DesktopWindowsOnScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    XcbApp();
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    // Each screen's window manager is up (it was started with the X server).
    QWidget probe;
    probe.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&probe));
    XScreen x;
    if (!x.ManagedScreenOf(std::uint32_t(probe.winId()))) {
      if (WindowManagerRequired()) FAIL() << "no window manager runs on the X display";
      GTEST_SKIP() << "no window manager runs on the X display: no frames to read";
    }
  }
};

TEST_F(DesktopWindowsOnScreens, EachWindowOpensWithItsFrameWithinTheFreeAreaOfItsScreen) {
  TempFolder config;
  SettingsStore settings(config / "settings.json");
  ScriptedUi colours;
  const char* keep = std::getenv("VELANTIS_SCREENSHOTS");
  // 1366x768 has a panel's strip: its free area is smaller than the screen. On 1440x900 the
  // viewers are as large as made only with the frame the window manager draws, smaller than the
  // room kept for one before it is known.
  const struct {
    QSize size;
    bool viewers_whole;
  } screens[] = {{QSize(1024, 768), false}, {QSize(1280, 720), false}, {QSize(1366, 768), false},
                 {QSize(1440, 900), true},  {QSize(1920, 1080), true}};
  for (const auto& row : screens) {
    const QSize size = row.size;
    const std::string name = std::to_string(size.width()) + "x" + std::to_string(size.height());
    SCOPED_TRACE(name);
    QScreen* screen = ScreenOfSize(size);
    ASSERT_NE(screen, nullptr) << "the X server has no screen of this size (xvfb-run -s \"-screen 1 ...\")";
    gui::MainWindow window(settings);
    window.setScreen(screen);
    window.show();
    {
      SCOPED_TRACE("main window");
      ExpectWithin(&window, screen, QSize(1000, 640), {});
    }
    for (const bool correlation : {false, true}) {
      SCOPED_TRACE(correlation ? "correlation viewer" : "time-series viewer");
      auto* viewer = new gui::ViewerWindow(std::make_unique<StillViewer>(correlation), colours, &window);
      viewer->show();
      ExpectWithin(viewer, screen, QSize(1400, 860), {viewer->replot_button(), viewer->close_button()}, row.viewers_whole);
      if (keep != nullptr && *keep != '\0') {
        QApplication::processEvents();
        screen->grabWindow(0).save(QString(keep) + "/screen_" + gui::Q(name) +
                                   (correlation ? "_correlation_viewer.png" : "_time_series_viewer.png"));
      }
      viewer->close();  // deletes itself
    }
    {
      SCOPED_TRACE("Advanced Options");
      AdvOptionsForm form(ControlParameterContext{window.session().app(), settings,
                                                  LocaleOf(window.session().app()), false, 0.0f});
      form.Load(false);
      gui::AdvOptionsView options(form, &window);
      options.show();
      ExpectWithin(&options, screen, QSize(620, 560), {options.ok_button(), options.cancel_button()});
      if (keep != nullptr && *keep != '\0') {
        QApplication::processEvents();
        screen->grabWindow(0).save(QString(keep) + "/screen_" + gui::Q(name) + "_advanced_options.png");
      }
      options.reject();
    }
    QApplication::processEvents();
  }
}

TEST_F(DesktopWindowsOnScreens, AWorkbookOfALongFileNameMakesNoWindowWiderThanTheScreen) {
  QScreen* screen = ScreenOfSize(QSize(1024, 768));
  ASSERT_NE(screen, nullptr);
  // 245 letters without a space, and ".xlsx": a read-only workbook, so that Run is refused with a
  // message naming it.
  e2e::Sandbox sandbox;
  const std::string file = std::string(245, 'w') + ".xlsx";
  ASSERT_EQ(sandbox.Velantis({"new", "book.xlsx", "--sample"}).exit_code, 0);
  std::filesystem::rename(sandbox / "book.xlsx", sandbox / file);
  std::filesystem::permissions(sandbox / file, std::filesystem::perms(0444));
  TempFolder config;
  SettingsStore settings(config / "settings.json");
  gui::MainWindow window(settings);
  gui::RegisterDesktopProcedures(&window);
  window.setScreen(screen);
  ASSERT_TRUE(window.OpenWorkbook((sandbox / file).string()));
  window.show();
  {
    SCOPED_TRACE("main window");
    ExpectWithin(&window, screen, QSize(1000, 640), {});
  }
  // Run: the box that says the workbook is read-only, looked at while it is open.
  std::string text;
  bool looked = false;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || box->windowHandle() == nullptr || !box->windowHandle()->isVisible() || looked) return;
    looked = true;
    text = gui::S(box->text());
    SCOPED_TRACE("message box");
    ExpectWithin(box, screen, box->size(), {});
    if (const char* keep = std::getenv("VELANTIS_SCREENSHOTS"); keep != nullptr && *keep != '\0') {
      screen->grabWindow(0).save(QString(keep) + "/screen_1024x768_long_file_name.png");
    }
    box->done(QMessageBox::Ok);
  });
  timer.start(50);
  window.RefreshMenu();
  for (QAction* action : window.addin_menu()->actions()) {
    if (gui::S(action->text()) == "&Run") action->trigger();
  }
  timer.stop();
  std::filesystem::permissions(sandbox / file, std::filesystem::perms(0644));
  EXPECT_TRUE(looked) << "Run showed no message";
  EXPECT_NE(text.find("is read-only"), std::string::npos) << text;
}

}  // namespace
}  // namespace velantis::testing
