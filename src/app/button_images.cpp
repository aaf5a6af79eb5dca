#include "app/button_images.h"

#include <QPainter>
#include <QPixmap>
#include <QRadialGradient>

namespace tv {
namespace {

QColor ImageColour(int image) {
  switch (image) {
    case kImageRunning:
      return {40, 190, 70};
    case kImageStopped:
      return {215, 45, 40};
    default:
      return {175, 178, 182};
  }
}

QPixmap Lamp(const QColor& colour, int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r(1.5, 1.5, size - 3, size - 3);
  QRadialGradient g(r.center() - QPointF(size / 6.0, size / 6.0), size * 0.6);
  g.setColorAt(0, colour.lighter(150));
  g.setColorAt(1, colour);
  p.setBrush(g);
  p.setPen(QPen(colour.darker(160), 1));
  p.drawEllipse(r);
  return pixmap;
}

}  // namespace

QIcon ButtonImageIcon(int image) {
  QIcon icon;
  for (const int size : {16, 24, 32}) {
    const QPixmap lamp = Lamp(ImageColour(image), size);
    icon.addPixmap(lamp, QIcon::Normal);
    // A disabled command keeps its lamp, faded, so the toolbar does not change shape.
    QPixmap faded(lamp.size());
    faded.fill(Qt::transparent);
    QPainter p(&faded);
    p.setOpacity(0.35);
    p.drawPixmap(0, 0, lamp);
    p.end();
    icon.addPixmap(faded, QIcon::Disabled);
  }
  return icon;
}

}  // namespace tv
