#include "gui/screen_fit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QObject>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace velantis::gui {
namespace {

// Room for the frame a window manager draws around a window (a title bar and borders), which is
// known only once the window is on the screen: as much as common desktops draw.
constexpr QMargins kFrameAllowance(8, 38, 8, 8);

QScreen* ScreenShownOn(QWidget* window) {
  if (QWidget* parent = window->parentWidget()) {
    if (QScreen* screen = parent->window()->screen()) return screen;
  }
  if (QScreen* screen = window->screen()) return screen;
  return QGuiApplication::primaryScreen();
}

// The frame of `window` where the window manager drew one already, else the allowance.
QMargins FrameOf(QWidget* window) {
  const QRect inner = window->geometry(), outer = window->frameGeometry();
  if (window->testAttribute(Qt::WA_WState_Created) && outer != inner && outer.contains(inner)) {
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
  }
  return kFrameAllowance;
}

void FitNow(QWidget* window) {
  QScreen* screen = ScreenShownOn(window);
  if (screen == nullptr) return;
  const QRect free = screen->availableGeometry();
  const QMargins frame = FrameOf(window);
  const QSize room = free.marginsRemoved(frame).size();
  // As large as it was made where the screen has room; never below what its layout needs.
  const QSize size = window->size().boundedTo(room).expandedTo(window->minimumSize());
  window->resize(size);
  const QSize outer = size.grownBy(frame);
  // Over the window it belongs to, else in the middle of the free area; then inside that area.
  QWidget* parent = window->parentWidget() != nullptr ? window->parentWidget()->window() : nullptr;
  const QPoint centre = parent != nullptr && parent->isVisible() && free.intersects(parent->frameGeometry())
                            ? parent->frameGeometry().center()
                            : free.center();
  QPoint corner(centre.x() - outer.width() / 2, centre.y() - outer.height() / 2);
  corner.setX(std::max(free.left(), std::min(corner.x(), free.right() + 1 - outer.width())));
  corner.setY(std::max(free.top(), std::min(corner.y(), free.bottom() + 1 - outer.height())));
  // A window's position is that of its frame.
  window->move(corner);
}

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

void OpenWithinScreen(QWidget* window) {
  // A window that belongs to another opens on that one's screen (Qt would create it on the first).
  if (QWidget* parent = window->parentWidget()) {
    QScreen* screen = parent->window()->screen();
    if (screen != nullptr && !window->testAttribute(Qt::WA_WState_Created)) {
      window->setScreen(screen);
    }
  }
  for (QObject* child : window->children()) {
    if (auto* fit = dynamic_cast<FitOnFirstShow*>(child)) {
      window->removeEventFilter(fit);
      delete fit;
    }
  }
  window->installEventFilter(new FitOnFirstShow(window));
}

}  // namespace velantis::gui
