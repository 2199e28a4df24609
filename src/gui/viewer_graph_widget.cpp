/*
 * Caches one rendered picture and paints from that cache, so a repaint or a drag step does not
 * call the renderer; Redraw does, on request and at each resize. Redraw also records the plot
 * area, which decides where a drag may begin and scales its end points to fractions. The mouse
 * handlers share the drag state, and the release hands the fractions to the drag handler.
 */
#include "gui/viewer_graph_widget.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <exception>

namespace velantis::gui {

ViewerGraphWidget::ViewerGraphWidget(Renderer renderer, DragHandler on_drag, QWidget* parent)
    : QWidget(parent), renderer_(std::move(renderer)), on_drag_(std::move(on_drag)) {
  setMinimumSize(400, 250);
  setMouseTracking(false);
  setCursor(Qt::CrossCursor);
}

void ViewerGraphWidget::Redraw() {
  error_.clear();
  try {
    // A widget can be zero pixels wide or high; the renderer is asked for at least 1 x 1.
    const GraphImage image = renderer_(std::max(1, width()), std::max(1, height()));
    QImage picture(reinterpret_cast<const uchar*>(image.pixels.data()), image.width, image.height,
                   image.width * 4, QImage::Format_RGB32);
    picture_ = picture.copy();  // the buffer goes with `image`
    plot_area_ = QRectF(image.plot_x, image.plot_y, image.plot_width, image.plot_height);
  } catch (const std::exception& e) {
    // The null picture makes paintEvent show the message, and the empty plot area lets no press
    // start a drag.
    picture_ = QImage();
    plot_area_ = QRectF();
    error_ = QString::fromUtf8(e.what());
  }
  update();
}

// With left 50 and width 200, x 100 gives 0.25, and x 300 gives 1.25, clamped to 1.
QPointF ViewerGraphWidget::FractionAt(QPoint p) const {
  if (plot_area_.width() <= 0 || plot_area_.height() <= 0) return {};
  const double x = (p.x() - plot_area_.left()) / plot_area_.width();
  const double y = (plot_area_.bottom() - p.y()) / plot_area_.height();
  return {std::clamp(x, 0.0, 1.0), std::clamp(y, 0.0, 1.0)};
}

void ViewerGraphWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (picture_.isNull()) {
    painter.fillRect(rect(), Qt::white);
    painter.drawText(rect(), Qt::AlignCenter, error_);
    return;
  }
  painter.drawImage(0, 0, picture_);
  if (dragging_ && drag_now_ != drag_start_) {
    painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
    painter.drawRect(QRect(drag_start_, drag_now_).normalized());
  }
}

void ViewerGraphWidget::resizeEvent(QResizeEvent*) { Redraw(); }

void ViewerGraphWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !plot_area_.contains(event->position())) return;
  dragging_ = true;
  drag_start_ = drag_now_ = event->position().toPoint();
}

void ViewerGraphWidget::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) return;
  drag_now_ = event->position().toPoint();
  update();
}

void ViewerGraphWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (!dragging_ || event->button() != Qt::LeftButton) return;
  dragging_ = false;
  drag_now_ = event->position().toPoint();
  const QPointF a = FractionAt(drag_start_), b = FractionAt(drag_now_);
  // A click without movement is no drag.
  if (drag_now_ != drag_start_) on_drag_(a.x(), a.y(), b.x(), b.y());
  update();
}

}  // namespace velantis::gui
