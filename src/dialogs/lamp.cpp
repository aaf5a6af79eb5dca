/*
 * Paints a fixed-size round lamp, filled green when lit and gray when out, with a thin gray rim.
 */
#include "dialogs/lamp.h"

#include <QPainter>

namespace tv {

TLamp::TLamp(QWidget* parent) : QWidget(parent) {
  setFixedSize(sizeHint());
}

void TLamp::Set_Lit(bool lit) {
  // Setting the same state again skips the repaint.
  if (FLit == lit) return;
  FLit = lit;
  update();
}

void TLamp::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(80, 80, 80), 1));
  p.setBrush(FLit ? QColor(0, 200, 0) : QColor(160, 160, 160));
  p.drawEllipse(rect().adjusted(1, 1, -1, -1));
}

}  // namespace tv
