#pragma once

#include <QWidget>

#include "inventory/tank_shape.h"

namespace tv {

// A small outline of the tank's shape beside its dimensions, with the dimension the shape needs
// marked (D, L, W, the cone's height c) so the fields read at a glance.
class TankShapePicture : public QWidget {
 public:
  explicit TankShapePicture(QWidget* parent = nullptr);

  void setShape(TankShapeCode shape);
  TankShapeCode shape() const { return shape_; }
  QSize sizeHint() const override { return {132, 112}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TankShapeCode shape_ = TankShapeCode::None;
};

}  // namespace tv
