/*
 * Draws the toolbar button icons: a small coloured status lamp on the left and an SVG glyph from
 * the resources on the right. ButtonImageIcon registers the resources once, renders the picture at
 * 1x and 2x scale and adds a faded copy of each for the disabled state. ButtonImageSize,
 * ButtonLampCentre and ButtonLampColour expose the geometry and colours the drawing uses.
 */
#include "app/button_images.h"

#include <QPainter>
#include <QPixmap>
#include <QRadialGradient>
#include <QSvgRenderer>

// Outside any namespace, as the resource system asks.
static void Load_Toolbar_Pictures() {
  // The static's initializer runs once, on the first call, even with several threads, so the
  // resource is registered a single time.
  static const bool loaded = [] {
    Q_INIT_RESOURCE(toolbar_icons);
    return true;
  }();
  (void)loaded;
}

namespace tv {
namespace {

constexpr int kLamp = 10;
constexpr int kGap = 4;
constexpr int kGlyph = 24;

void Draw_Lamp(QPainter& p, const QColor& colour) {
  const QPointF c = ButtonLampCentre();
  // The half-pixel offset and one-pixel-smaller box put the 1 px outline on pixel centres.
  const QRectF r(c.x() - kLamp / 2.0 + 0.5, c.y() - kLamp / 2.0 + 0.5, kLamp - 1, kLamp - 1);
  // The gradient centre sits up and to the left for a highlight, with a 6 px radius.
  QRadialGradient g(r.center() - QPointF(kLamp / 6.0, kLamp / 6.0), kLamp * 0.6);
  g.setColorAt(0, colour.lighter(150));
  g.setColorAt(1, colour);
  p.setBrush(g);
  p.setPen(QPen(colour.darker(160), 1));
  p.drawEllipse(r);
}

QPixmap Picture(const QString& glyph, int image, qreal scale) {
  const QSize size = ButtonImageSize();
  // The pixmap has scale times the pixels, and the device pixel ratio keeps drawing coordinates at
  // the logical 38 by 24.
  QPixmap pixmap(size * scale);
  pixmap.setDevicePixelRatio(scale);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  Draw_Lamp(p, ButtonLampColour(image));
  QSvgRenderer drawing(QStringLiteral(":/toolbar/%1.svg").arg(glyph));
  // The glyph starts at x 14, after lamp and gap; with equal heights its y is 0.
  drawing.render(&p, QRectF(kLamp + kGap, (size.height() - kGlyph) / 2.0, kGlyph, kGlyph));
  return pixmap;
}

QPixmap Faded(const QPixmap& picture) {
  QPixmap faded(picture.size());
  faded.setDevicePixelRatio(picture.devicePixelRatio());
  faded.fill(Qt::transparent);
  QPainter p(&faded);
  p.setOpacity(0.35);
  p.drawPixmap(0, 0, picture);
  return faded;
}

}  // namespace

QSize ButtonImageSize() {
  return {kLamp + kGap + kGlyph, kGlyph};
}

QPoint ButtonLampCentre() {
  return {kLamp / 2, kGlyph / 2};
}

QColor ButtonLampColour(int image) {
  switch (image) {
    // Running is green, stopped is red and every other image is grey.
    case kImageRunning:
      return {40, 190, 70};
    case kImageStopped:
      return {215, 45, 40};
    default:
      return {175, 178, 182};
  }
}

QIcon ButtonImageIcon(const QString& glyph, int image) {
  Load_Toolbar_Pictures();
  QIcon icon;
  for (const qreal scale : {1.0, 2.0}) {
    const QPixmap picture = Picture(glyph, image, scale);
    icon.addPixmap(picture, QIcon::Normal);
    // A disabled command keeps its picture, faded, so the toolbar does not change shape.
    icon.addPixmap(Faded(picture), QIcon::Disabled);
  }
  return icon;
}

}  // namespace tv
