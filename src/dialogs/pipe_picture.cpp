#include "dialogs/pipe_picture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace tv {
namespace {

// The drawing is made on a 150 x 230 grid and scaled to the widget.
constexpr double kWidth = 150;
constexpr double kHeight = 230;

const QColor kSteel(110, 118, 128);
const QColor kOutline(60, 64, 70);
const QColor kLiquid(70, 140, 205);
const QColor kHousing(235, 238, 242);

void Draw_Tank(QPainter& p) {
  // Roof and walls, open at the bottom where the picture is cut off.
  p.setPen(QPen(kOutline, 2));
  p.setBrush(QColor(248, 249, 251));
  p.drawRect(QRectF(12, 62, 126, 166));
  // Liquid.
  QLinearGradient water(0, 150, 0, 228);
  water.setColorAt(0, kLiquid.lighter(130));
  water.setColorAt(1, kLiquid);
  p.setPen(Qt::NoPen);
  p.setBrush(water);
  p.drawRect(QRectF(13, 150, 124, 77));
  p.setPen(QPen(kLiquid.darker(130), 1.5));
  p.drawLine(QPointF(13, 150), QPointF(137, 150));
}

void Draw_Pipe(QPainter& p) {
  // The 2 inch pipe from the roof flange down into the liquid, cut away to show the level.
  const QRectF pipe(64, 62, 22, 150);
  p.setPen(QPen(kOutline, 1.5));
  p.setBrush(QColor(225, 229, 235, 170));
  p.drawRect(pipe);
  p.setPen(Qt::NoPen);
  p.setBrush(kLiquid.lighter(115));
  p.drawRect(QRectF(65, 150, 20, 61.5));
  // Vent hole near the top, and the open bottom end.
  p.setPen(QPen(kOutline, 1));
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(75, 80), 2.5, 2.5);
  // Flange on the roof.
  p.setPen(QPen(kOutline, 1.5));
  p.setBrush(kSteel);
  p.drawRect(QRectF(54, 56, 42, 7));
}

void Draw_Sensor(QPainter& p) {
  // The radar's housing and neck above the flange.
  p.setPen(QPen(kOutline, 1.5));
  p.setBrush(kSteel.lighter(120));
  p.drawRect(QRectF(69, 40, 12, 16));
  p.setBrush(kHousing);
  p.drawRoundedRect(QRectF(52, 8, 46, 32), 6, 6);
  p.setBrush(kSteel);
  p.drawRect(QRectF(98, 18, 10, 10));  // cable gland
  p.setPen(QPen(kOutline, 1.2));
  p.drawLine(QPointF(108, 23), QPointF(138, 23));
}

void Draw_Echo(QPainter& p) {
  // The signal going down the pipe and its echo off the surface inside it.
  QPen pen(QColor(210, 60, 40), 1.6);
  pen.setCapStyle(Qt::RoundCap);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  for (double y = 95; y < 140; y += 12) {
    QPainterPath arc;
    arc.moveTo(68, y);
    arc.quadTo(75, y + 6, 82, y);
    p.drawPath(arc);
  }
  p.setBrush(QColor(210, 60, 40));
  QPolygonF head;
  head << QPointF(75, 146) << QPointF(71, 139) << QPointF(79, 139);
  p.setPen(Qt::NoPen);
  p.drawPolygon(head);
}

}  // namespace

PipePicture::PipePicture(QWidget* parent) : QWidget(parent) {
  setMinimumSize(sizeHint());
}

void PipePicture::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double scale = std::min(width() / kWidth, height() / kHeight);
  p.translate((width() - kWidth * scale) / 2, (height() - kHeight * scale) / 2);
  p.scale(scale, scale);
  Draw_Tank(p);
  Draw_Pipe(p);
  Draw_Sensor(p);
  Draw_Echo(p);
}

}  // namespace tv
