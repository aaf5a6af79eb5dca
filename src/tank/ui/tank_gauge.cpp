#include "tank/ui/tank_gauge.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace tv {
namespace {

constexpr int kScaleWidth = 34;

void DrawScale(QPainter& p, const QRectF& body, const QFont& font) {
  QFont small = font;
  small.setPointSizeF(std::max(7.0, font.pointSizeF() - 1));
  p.setFont(small);
  p.setPen(QColor(90, 96, 104));
  const QFontMetricsF fm(small);
  for (int pct = 0; pct <= 100; pct += 25) {
    const double y = body.bottom() - body.height() * pct / 100.0;
    p.drawLine(QPointF(body.right() + 3, y), QPointF(body.right() + 9, y));
    const QString label = QString::number(pct);
    p.drawText(QPointF(body.right() + 11, y + fm.ascent() / 2 - 1), label);
  }
}

void DrawPercent(QPainter& p, const QRectF& body, int value, const QFont& font) {
  QFont big = font;
  big.setPointSizeF(font.pointSizeF() + 5);
  big.setBold(true);
  p.setFont(big);
  const QString text = QString::number(value) + " %";
  const QFontMetricsF fm(big);
  QRectF box(0, 0, fm.horizontalAdvance(text) + 12, fm.height() + 4);
  box.moveCenter(body.center());
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 210));
  p.drawRoundedRect(box, 5, 5);
  p.setPen(QColor(20, 45, 80));
  p.drawText(box, Qt::AlignCenter, text);
}

}  // namespace

TankGauge::TankGauge(QWidget* parent) : QWidget(parent) {
  setMinimumSize(minimumSizeHint());
}

void TankGauge::setValue(int percent) {
  const int v = std::clamp(percent, 0, 100);
  if (v == value_) return;
  value_ = v;
  update();
}

void TankGauge::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF area = QRectF(rect()).adjusted(4, 4, -kScaleWidth, -4);
  const double radius = std::min(area.width() / 4, 18.0);

  // Shell: brushed steel.
  QPainterPath shell;
  shell.addRoundedRect(area, radius, radius);
  QLinearGradient steel(area.topLeft(), area.topRight());
  steel.setColorAt(0, QColor(150, 156, 164));
  steel.setColorAt(0.35, QColor(232, 235, 239));
  steel.setColorAt(1, QColor(135, 141, 150));
  p.setPen(QPen(QColor(80, 86, 95), 1.5));
  p.setBrush(steel);
  p.drawPath(shell);

  // Inside, and the liquid up to the level.
  const QRectF body = area.adjusted(7, 7, -7, -7);
  QPainterPath inside;
  inside.addRoundedRect(body, radius * 0.7, radius * 0.7);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(246, 248, 250));
  p.drawPath(inside);

  const double level = body.height() * value_ / 100.0;
  if (level > 0) {
    const QRectF liquid(body.left(), body.bottom() - level, body.width(), level);
    QPainterPath fill;
    fill.addRect(liquid);
    QLinearGradient water(liquid.topLeft(), liquid.topRight());
    water.setColorAt(0, QColor(30, 100, 185));
    water.setColorAt(0.4, QColor(70, 150, 225));
    water.setColorAt(1, QColor(25, 90, 170));
    p.setBrush(water);
    p.drawPath(inside.intersected(fill));
    p.setPen(QPen(QColor(150, 200, 245), 2));
    p.drawLine(QPointF(body.left() + 2, liquid.top()), QPointF(body.right() - 2, liquid.top()));
  }
  p.setPen(QPen(QColor(110, 116, 125), 1));
  p.setBrush(Qt::NoBrush);
  p.drawPath(inside);

  DrawScale(p, body, font());
  DrawPercent(p, body, value_, font());
}

}  // namespace tv
