#pragma once

// The interactive graph of a viewer window: shows the picture of the current view that the
// viewer model draws at the widget's size, and turns a mouse drag on its plot area into a drag in
// fractions of that area (x 0..1 left to right, y 0..1 bottom to top), showing the dragged
// rectangle (zoom) or line (pan) while the button is held.

#include <QImage>
#include <QPoint>
#include <QRectF>
#include <QWidget>
#include <functional>

#include "pictures/graph_renderer.h"

namespace velantis::gui {

class ViewerGraphWidget : public QWidget {
 public:
  using Renderer = std::function<GraphImage(int width, int height)>;
  using DragHandler = std::function<void(double x0, double y0, double x1, double y1)>;

  ViewerGraphWidget(Renderer renderer, DragHandler on_drag, QWidget* parent = nullptr);

  // Draws the view again (after the model changed).
  void Redraw();
  // The picture shown now and where its plot area lies, in widget pixels.
  const QImage& picture() const { return picture_; }
  QRectF plot_area() const { return plot_area_; }
  // A fraction of the plot area of a widget point.
  QPointF FractionAt(QPoint p) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  Renderer renderer_;
  DragHandler on_drag_;
  QImage picture_;
  QRectF plot_area_;
  QString error_;
  bool dragging_ = false;
  QPoint drag_start_;
  QPoint drag_now_;
};

}  // namespace velantis::gui
