#pragma once

#include <QPixmap>
#include <QRegion>
#include <QWidget>

namespace tv {

// The tank picture and its level meter in one: a vessel whose liquid follows the level, with a
// 0..100 % scale and the percent written on it; a percent beyond 0..100 is written as it is and
// marked over or under range, the liquid stopping at the vessel's top or bottom.
class TankGauge : public QWidget {
  Q_OBJECT
 public:
  explicit TankGauge(QWidget* parent = nullptr);

  // Percent of range.
  void setValue(int percent);
  int value() const { return value_; }
  // No level known yet (before the first reading): an empty vessel without a percent.
  void setKnown(bool known);
  bool isKnown() const { return known_; }

  QSize sizeHint() const override { return {150, 250}; }
  QSize minimumSizeHint() const override { return {110, 160}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  struct Shape;
  void Render_Backdrop();
  QRegion Changed_Area(int from, int to) const;

  int value_ = 0;
  bool known_ = false;
  QPixmap backdrop_;
};

}  // namespace tv
