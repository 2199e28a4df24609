// The desktop's windows on screens of common sizes (the tests' X server has one X screen of each
// size beside its first): the main window, the two viewers and Advanced Options open within the
// screen they are shown on, with their buttons on it, and on a large screen as large as they are
// made. VELANTIS_SCREENSHOTS=FOLDER keeps a picture of each screen with its windows.

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <cstdlib>
#include <memory>
#include <string>

#include "addin/adv_options_form.h"
#include "display/xcb_app.h"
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

// The window's place on its screen, frame included, lies within the screen's free area, and so
// do the buttons that matter to the user; as large as made where the screen has room for it.
void ExpectWithin(QWidget* window, QScreen* screen, QSize made, const std::vector<QPushButton*>& buttons) {
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  EXPECT_EQ(window->screen(), screen);
  const QRect free = screen->availableGeometry();
  const QRect frame = window->frameGeometry();
  EXPECT_TRUE(free.contains(frame)) << "window at " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                    << frame.height() << " on a screen of " << free.width() << "x" << free.height();
  for (QPushButton* button : buttons) {
    const QRect on_screen(button->mapToGlobal(QPoint(0, 0)), button->size());
    EXPECT_TRUE(button->isVisible() && free.contains(on_screen)) << button->text().toStdString() << " off the screen";
  }
  if (free.width() >= made.width() + 100 && free.height() >= made.height() + 100) {
    EXPECT_EQ(window->size(), made);
  }
}

TEST(DesktopWindowsOnScreens, EachWindowOpensWithinTheScreenItIsShownOn) {
  XcbApp();
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  TempFolder config;
  SettingsStore settings(config / "settings.json");
  ScriptedUi colours;
  const char* keep = std::getenv("VELANTIS_SCREENSHOTS");
  for (const QSize size : {QSize(1024, 768), QSize(1366, 768), QSize(1920, 1080)}) {
    SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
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
      ExpectWithin(viewer, screen, QSize(1400, 860), {viewer->replot_button(), viewer->close_button()});
      if (keep != nullptr && *keep != '\0' && size.width() == 1366) {
        QApplication::processEvents();
        screen->grabWindow(0).save(QString(keep) + (correlation ? "/screen_1366_correlation_viewer.png"
                                                                : "/screen_1366_time_series_viewer.png"));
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
      if (keep != nullptr && *keep != '\0' && size.width() == 1366) {
        QApplication::processEvents();
        screen->grabWindow(0).save(QString(keep) + "/screen_1366_advanced_options.png");
      }
      options.reject();
    }
    QApplication::processEvents();
  }
}

}  // namespace
}  // namespace velantis::testing
