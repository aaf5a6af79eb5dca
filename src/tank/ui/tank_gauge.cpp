#include "tank/ui/tank_gauge.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace tv {
namespace {

constexpr int kScaleWidth = 34;

QFont ScaleFont(const QFont& font) {
  QFont small = font;
  small.setPointSizeF(std::max(7.0, font.pointSizeF() - 1));
  return small;
}

// Room right of the shell for the scale: its widest label ("100") after the ticks, however large
// the figures have grown with the panel.
double ScaleWidth(const QFont& font) {
  return std::max<double>(
      kScaleWidth, QFontMetricsF(ScaleFont(font)).horizontalAdvance(QStringLiteral("100")) + 8);
}

void DrawScale(QPainter& p, const QRectF& body, const QFont& font) {
  const QFont small = ScaleFont(font);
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

QFont PercentFont(const QFont& font) {
  QFont big = font;
  big.setPointSizeF(font.pointSizeF() + 5);
  big.setBold(true);
  return big;
}

bool Out_Of_Range(int value) {
  return value < 0 || value > 100;
}

// A level beyond the range says so under its percent, as the level label shows the same number.
QString PercentText(int value) {
  QString text = QString::number(value) + " %";
  if (value > 100) text += QStringLiteral("\nover range");
  if (value < 0) text += QStringLiteral("\nunder range");
  return text;
}

// The label with the percent, in the middle of the inside.
QRectF PercentBox(const QRectF& body, int value, const QFont& font) {
  const QFontMetricsF fm(PercentFont(font));
  const QRectF text = fm.boundingRect(QRectF(), Qt::AlignCenter, PercentText(value));
  QRectF box(0, 0, text.width() + 12, text.height() + 4);
  box.moveCenter(body.center());
  return box;
}

void DrawPercent(QPainter& p, const QRectF& body, int value, const QFont& font) {
  p.setFont(PercentFont(font));
  const QString text = PercentText(value);
  const QRectF box = PercentBox(body, value, font);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 210));
  p.drawRoundedRect(box, 5, 5);
  p.setPen(Out_Of_Range(value) ? QColor(190, 30, 30) : QColor(20, 45, 80));
  p.drawText(box, Qt::AlignCenter, text);
}

// The liquid stops at the vessel's top and bottom.
double Fill_Fraction(int value) {
  return std::clamp(value, 0, 100) / 100.0;
}

}  // namespace

// Where the shell and its inside lie in a widget of this size.
struct TankGauge::Shape {
  Shape(const QRect& r, const QFont& font) {
    area = QRectF(r).adjusted(4, 4, -ScaleWidth(font), -4);
    radius = std::min(area.width() / 4, 18.0);
    body = area.adjusted(7, 7, -7, -7);
    inside.addRoundedRect(body, radius * 0.7, radius * 0.7);
  }
  QRectF area;
  double radius = 0;
  QRectF body;
  QPainterPath inside;
};

TankGauge::TankGauge(QWidget* parent) : QWidget(parent) {
  setMinimumSize(minimumSizeHint());
  // The backdrop covers every pixel: nothing behind the gauge is painted again for it.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TankGauge::setValue(int percent) {
  if (percent == value_) return;
  const QRegion changed = Changed_Area(value_, percent);
  value_ = percent;
  update(changed);
}

void TankGauge::setKnown(bool known) {
  if (known == known_) return;
  known_ = known;
  update();
}

// What a new level changes: the band between the old and the new surface, and the percent.
QRegion TankGauge::Changed_Area(int from, int to) const {
  const QRectF body = Shape(rect(), font()).body;
  const auto surface = [&](int value) {
    return body.bottom() - body.height() * Fill_Fraction(value);
  };
  const double top = std::min(surface(from), surface(to));
  const double bottom = std::max(surface(from), surface(to));
  const QRectF band(body.left(), top - 3, body.width(), bottom - top + 6);
  QRegion changed(band.toAlignedRect());
  changed += PercentBox(body, from, font()).toAlignedRect().adjusted(-1, -1, 1, 1);
  changed += PercentBox(body, to, font()).toAlignedRect().adjusted(-1, -1, 1, 1);
  return changed;
}

// What does not move with the level, drawn once for each size: the window behind, the steel
// shell, the empty inside and the scale.
void TankGauge::Render_Backdrop() {
  const qreal ratio = devicePixelRatioF();
  backdrop_ = QPixmap(size() * ratio);
  backdrop_.setDevicePixelRatio(ratio);
  backdrop_.fill(palette().color(backgroundRole()));
  QPainter p(&backdrop_);
  p.setRenderHint(QPainter::Antialiasing);
  const Shape shape(rect(), font());

  QPainterPath shell;
  shell.addRoundedRect(shape.area, shape.radius, shape.radius);
  QLinearGradient steel(shape.area.topLeft(), shape.area.topRight());
  steel.setColorAt(0, QColor(150, 156, 164));
  steel.setColorAt(0.35, QColor(232, 235, 239));
  steel.setColorAt(1, QColor(135, 141, 150));
  p.setPen(QPen(QColor(80, 86, 95), 1.5));
  p.setBrush(steel);
  p.drawPath(shell);

  p.setPen(Qt::NoPen);
  p.setBrush(QColor(246, 248, 250));
  p.drawPath(shape.inside);
  DrawScale(p, shape.body, font());
}

void TankGauge::paintEvent(QPaintEvent*) {
  if (backdrop_.deviceIndependentSize() != QSizeF(size())) Render_Backdrop();
  QPainter p(this);
  p.drawPixmap(0, 0, backdrop_);
  p.setRenderHint(QPainter::Antialiasing);
  const Shape shape(rect(), font());
  const QRectF& body = shape.body;

  // The liquid up to the level.
  const double level = known_ ? body.height() * Fill_Fraction(value_) : 0;
  if (level > 0) {
    const QRectF liquid(body.left(), body.bottom() - level, body.width(), level);
    QPainterPath fill;
    fill.addRect(liquid);
    QLinearGradient water(liquid.topLeft(), liquid.topRight());
    water.setColorAt(0, QColor(30, 100, 185));
    water.setColorAt(0.4, QColor(70, 150, 225));
    water.setColorAt(1, QColor(25, 90, 170));
    p.setPen(Qt::NoPen);
    p.setBrush(water);
    p.drawPath(shape.inside.intersected(fill));
    p.setPen(QPen(QColor(150, 200, 245), 2));
    p.drawLine(QPointF(body.left() + 2, liquid.top()), QPointF(body.right() - 2, liquid.top()));
  }
  p.setPen(QPen(QColor(110, 116, 125), 1));
  p.setBrush(Qt::NoBrush);
  p.drawPath(shape.inside);
  if (known_) DrawPercent(p, body, value_, font());
}

}  // namespace tv
