#include "gui/screen_fit.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace velantis::gui {
namespace {

// Room for the frame a window manager draws around a window (a title bar and borders), which is
// known only once the window is on the screen: as much as common desktops draw.
constexpr QMargins kFrameAllowance(8, 38, 8, 8);

// The size a window was made to have before it was fitted (kept for the correction once framed).
constexpr const char* kMadeSize = "velantis_made_size";
// Set on a window whose frame was looked at once it was known.
constexpr const char* kFrameChecked = "velantis_frame_checked";
// The screen a window was fitted to (the correction once framed keeps to it).
constexpr const char* kFittedScreen = "velantis_fitted_screen";

QScreen* ScreenShownOn(QWidget* window) {
  if (QWidget* parent = window->parentWidget()) {
    if (QScreen* screen = parent->window()->screen()) return screen;
  }
  if (QScreen* screen = window->screen()) return screen;
  return QGuiApplication::primaryScreen();
}

// The frame the window manager drew around `window`; null while it drew none (yet).
QMargins KnownFrame(const QWidget* window) {
  if (!window->testAttribute(Qt::WA_WState_Created) || window->windowHandle() == nullptr) return {};
  return window->windowHandle()->frameMargins();
}

// The frame rectangle of a window of `content` size (within `minimum`.. the free area's room)
// with `frame`, centred on `centre` and moved inside `free`; the window's own rectangle in it.
QRect ContentRect(QSize content, QSize minimum, QMargins frame, QRect free, QPoint centre) {
  const QSize room = free.marginsRemoved(frame).size();
  const QSize size = content.boundedTo(room).expandedTo(minimum);
  const QSize outer = size.grownBy(frame);
  QPoint corner(centre.x() - outer.width() / 2, centre.y() - outer.height() / 2);
  corner.setX(std::max(free.left(), std::min(corner.x(), free.right() + 1 - outer.width())));
  corner.setY(std::max(free.top(), std::min(corner.y(), free.bottom() + 1 - outer.height())));
  return QRect(corner + QPoint(frame.left(), frame.top()), size);
}

void FitNow(QWidget* window) {
  QScreen* screen = ScreenShownOn(window);
  if (screen == nullptr) return;
  const QRect free = screen->availableGeometry();
  const QMargins known = KnownFrame(window);
  const QMargins frame = known.isNull() ? kFrameAllowance : known;
  window->setProperty(kMadeSize, window->size());
  window->setProperty(kFittedScreen, QVariant::fromValue(static_cast<QObject*>(screen)));
  // Over the window it belongs to, else in the middle of the free area; then inside that area.
  QWidget* parent = window->parentWidget() != nullptr ? window->parentWidget()->window() : nullptr;
  const QPoint centre = parent != nullptr && parent->isVisible() && free.intersects(parent->frameGeometry())
                            ? parent->frameGeometry().center()
                            : free.center();
  // The window's own corner, where the window manager puts it (the frame goes around it).
  window->setGeometry(ContentRect(window->size(), window->minimumSize(), frame, free, centre));
}

// Once the window manager drew the frame of `window`: the frame within the free area of its
// screen, the window as large as it was made where there is room for it.
void CorrectFramed(QWidget* window, QMargins frame) {
  // The screen it was fitted to: while the window manager maps it, Qt may name another screen for
  // a moment (with screens of their own coordinates), whose room is no room on this one.
  QScreen* screen = window->screen();
  auto* fitted = qobject_cast<QScreen*>(window->property(kFittedScreen).value<QObject*>());
  if (fitted != nullptr && QGuiApplication::screens().contains(fitted)) screen = fitted;
  if (screen == nullptr) return;
  const QRect free = screen->availableGeometry();
  const QRect outer = window->geometry().marginsAdded(frame);
  const QVariant made = window->property(kMadeSize);
  const QSize wanted = made.isValid() ? made.toSize() : window->size();
  if (free.contains(outer) && window->size() == wanted) return;
  const QRect placed = ContentRect(wanted, window->minimumSize(), frame, free, outer.center());
  // A window that fits where it stands, as large as the frame lets it be, is left there; one made
  // smaller for a larger frame than the one drawn gets its size back.
  if (placed.size() != window->size() || !free.contains(outer)) window->setGeometry(placed);
}

// Looks at the frame of `window` until the window manager has drawn one (a few seconds at most:
// without a window manager there is none).
void WatchForFrame(QPointer<QWidget> window, int tries_left) {
  QTimer::singleShot(50, window, [window, tries_left] {
    if (window == nullptr || window->windowHandle() == nullptr || !window->windowHandle()->isVisible()) return;
    const QMargins frame = KnownFrame(window);
    if (!frame.isNull()) return CorrectFramed(window, frame);
    if (tries_left > 0) WatchForFrame(window, tries_left - 1);
  });
}

class FrameWatch : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    const Qt::WindowType type = widget->windowType();
    if (!widget->isWindow() || (type != Qt::Window && type != Qt::Dialog) ||
        widget->property(kFrameChecked).toBool()) {
      return false;
    }
    widget->setProperty(kFrameChecked, true);
    WatchForFrame(widget, 60);
    return false;
  }
};

class FitOnFirstShow : public QObject {
 public:
  explicit FitOnFirstShow(QWidget* window) : QObject(window) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    // Sent before the window is mapped: it appears where and as large as fitted.
    if (event->type() == QEvent::Show && watched == parent()) {
      auto* window = static_cast<QWidget*>(watched);
      window->removeEventFilter(this);
      FitNow(window);
      deleteLater();
    }
    return false;
  }
};

}  // namespace

void KeepFramesWithinScreens() {
  static QPointer<QObject> watch;
  if (watch != nullptr || QCoreApplication::instance() == nullptr) return;
  watch = new FrameWatch(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(watch);
}

void OpenOnScreenOfParent(QWidget* window) {
  if (QWidget* parent = window->parentWidget()) {
    QScreen* screen = parent->window()->screen();
    if (screen != nullptr && !window->testAttribute(Qt::WA_WState_Created)) {
      window->setScreen(screen);
    }
  }
}

void OpenWithinScreen(QWidget* window) {
  KeepFramesWithinScreens();
  OpenOnScreenOfParent(window);
  for (QObject* child : window->children()) {
    if (auto* fit = dynamic_cast<FitOnFirstShow*>(child)) {
      window->removeEventFilter(fit);
      delete fit;
    }
  }
  window->installEventFilter(new FitOnFirstShow(window));
}

}  // namespace velantis::gui
