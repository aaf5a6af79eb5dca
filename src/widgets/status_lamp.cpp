/*
 * Paints a round lamp from one of three cached pixmaps, chosen by the unknown and lit flags, with
 * unknown taking precedence. The setters ask for a repaint only when a flag changes. Glyph redraws
 * a pixmap only when it is missing or its pixel ratio or size no longer match the widget.
 */
#include "widgets/status_lamp.h"

#include <QPainter>
#include <QRadialGradient>

namespace tv {

StatusLamp::StatusLamp(QColor litColor, QColor unlitColor, QWidget* parent)
    : QWidget(parent), lit_color_(litColor), unlit_color_(unlitColor) {
  setFixedSize(sizeHint());
}

void StatusLamp::setLit(bool lit) {
  if (lit == lit_) return;
  lit_ = lit;
  update();
}

void StatusLamp::setUnknown(bool unknown) {
  if (unknown == unknown_) return;
  unknown_ = unknown;
  update();
}

void StatusLamp::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawPixmap(0, 0, Glyph());
}

// Drawn once for each state (and screen): a lamp that blinks with every request and reply only
// copies it.
const QPixmap& StatusLamp::Glyph() {
  // Index 0 is out, 1 lit and 2 unknown, the order of glyphs_.
  const int state = unknown_ ? 2 : (lit_ ? 1 : 0);
  QPixmap& glyph = glyphs_[state];
  const qreal ratio = devicePixelRatioF();
  if (!glyph.isNull() && glyph.devicePixelRatio() == ratio &&
      glyph.deviceIndependentSize() == QSizeF(size()))
    return glyph;
  const QColor base = unknown_ ? Grey() : (lit_ ? lit_color_ : unlit_color_);
  glyph = QPixmap(size() * ratio);
  glyph.setDevicePixelRatio(ratio);
  glyph.fill(Qt::transparent);
  QPainter p(&glyph);
  p.setRenderHint(QPainter::Antialiasing);
  // The 1.5-pixel inset keeps the 1-pixel outline inside the pixmap. The gradient's bright spot
  // sits up and to the left, and is lighter when lit.
  const QRectF r = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
  QRadialGradient g(r.center() - QPointF(r.width() / 5, r.height() / 5), r.width() * 0.75);
  g.setColorAt(0, base.lighter(state == 1 ? 160 : 125));
  g.setColorAt(1, base);
  p.setBrush(g);
  p.setPen(QPen(base.darker(160), 1));
  p.drawEllipse(r);
  return glyph;
}

}  // namespace tv
