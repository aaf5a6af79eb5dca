/*
 * Draws a schematic of the tank's shape, scaled to the widget, with letters beside the edges the
 * shape's dimensions belong to. setShape stores the shape, updates the accessible description and
 * asks for a repaint; paintEvent then draws one outline per shape inside an inset box, in the
 * palette's text and base colours. Mark centres each letter on a point.
 */
#include "dialogs/tank_shape_picture.h"

#include <QPainter>
#include <QPainterPath>

namespace tv {
namespace {

// Centres the letter in a 24 by 18 box around `at`, so callers pass the point the letter should
// sit on, not a corner.
void Mark(QPainter& p, const QPointF& at, const QString& text) {
  p.drawText(QRectF(at.x() - 12, at.y() - 9, 24, 18), Qt::AlignCenter, text);
}

}  // namespace

// Never shrinks below the 132 by 112 size hint, since the outlines use fixed offsets that need
// that room.
TankShapePicture::TankShapePicture(QWidget* parent) : QWidget(parent) {
  setMinimumSize(sizeHint());
  setAccessibleName(QStringLiteral("Tank shape"));
}

void TankShapePicture::setShape(TankShapeCode shape) {
  shape_ = shape;
  // Screen readers get the shape's name, because the picture alone says nothing to them.
  setAccessibleDescription(QString::fromLatin1(ShapeName(shape).data()));
  update();
}

void TankShapePicture::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Insets 18 at the sides and 14 at top and bottom, so at the minimum 132 by 112 the drawings get
  // a 96 by 84 box and the letters placed outside an outline still fit.
  const QRectF box = QRectF(rect()).adjusted(18, 14, -18, -14);
  p.setPen(QPen(palette().color(QPalette::WindowText), 1.5));
  p.setBrush(palette().color(QPalette::Base));
  const QPointF c = box.center();
  switch (shape_) {
    case TankShapeCode::VerticalCylinder: {
      const QRectF body(c.x() - 28, box.top(), 56, box.height());
      p.drawRect(body);
      // A 10-high ellipse over the top edge reads as the round lid.
      p.drawEllipse(QRectF(body.left(), body.top() - 5, body.width(), 10));
      Mark(p, {c.x(), body.bottom() - 10}, QStringLiteral("D"));
      break;
    }
    case TankShapeCode::HorizontalCylinder: {
      const QRectF body(box.left(), c.y() - 26, box.width(), 52);
      // A y radius of 26, half the body's height of 52, makes both ends fully rounded.
      p.drawRoundedRect(body, 10, 26);
      Mark(p, {c.x(), body.bottom() + 7}, QStringLiteral("L"));
      Mark(p, {body.right() + 10, c.y()}, QStringLiteral("D"));
      break;
    }
    case TankShapeCode::Rectangular: {
      // The front face gives up 24 of the width and 12 at the top, which the back edges drawn 16
      // right and 12 up then fill exactly: the right edge lands 4 inside the box and the top on
      // the box's top.
      const QRectF front(box.left() + 4, box.top() + 12, box.width() - 24, box.height() - 12);
      p.drawRect(front);
      p.drawLine(front.topLeft(), front.topLeft() + QPointF(16, -12));
      p.drawLine(front.topRight(), front.topRight() + QPointF(16, -12));
      p.drawLine(front.topLeft() + QPointF(16, -12), front.topRight() + QPointF(16, -12));
      p.drawLine(front.topRight() + QPointF(16, -12), front.bottomRight() + QPointF(16, -12));
      p.drawLine(front.bottomRight(), front.bottomRight() + QPointF(16, -12));
      Mark(p, {front.center().x(), front.bottom() - 10}, QStringLiteral("L"));
      Mark(p, {front.right() + 10, front.center().y()}, QStringLiteral("W"));
      break;
    }
    case TankShapeCode::Sphere: {
      // The smaller half of the box keeps the circle whole in a box that is not square.
      const double r = std::min(box.width(), box.height()) / 2;
      p.drawEllipse(c, r, r);
      p.drawLine(QPointF(c.x() - r, c.y()), QPointF(c.x() + r, c.y()));
      Mark(p, {c.x(), c.y() - 9}, QStringLiteral("D"));
      break;
    }
    case TankShapeCode::ConeBottom: {
      const double top = box.top();
      // Straight walls run down 62% of the height and the cone tapers from there to a point on the
      // box's bottom; c is marked beside the cone part.
      const double shoulder = box.top() + box.height() * 0.62;
      QPainterPath outline;
      outline.moveTo(c.x() - 28, top);
      outline.lineTo(c.x() + 28, top);
      outline.lineTo(c.x() + 28, shoulder);
      outline.lineTo(c.x(), box.bottom());
      outline.lineTo(c.x() - 28, shoulder);
      outline.closeSubpath();
      p.drawPath(outline);
      Mark(p, {c.x(), top + 12}, QStringLiteral("D"));
      Mark(p, {c.x() + 38, (shoulder + box.bottom()) / 2}, QStringLiteral("c"));
      break;
    }
    case TankShapeCode::Strapping: {
      p.drawRect(QRectF(c.x() - 30, box.top(), 60, box.height()));
      // Five ticks, at each sixth of the height from 1 to 5, stand for table rows; none is drawn
      // on the top or bottom edge.
      for (int i = 1; i < 6; ++i) {
        const double y = box.top() + box.height() * i / 6;
        p.drawLine(QPointF(c.x() - 30, y), QPointF(c.x() - 20, y));
      }
      break;
    }
    // With no shape, only text is drawn.
    case TankShapeCode::None:
      p.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, QStringLiteral("Level only"));
      break;
  }
}

}  // namespace tv
