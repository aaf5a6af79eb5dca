#pragma once

#include <QWidget>

namespace tv {

// The pipe mounting, drawn: the radar on a tank's roof measuring down a 2 inch pipe that
// stands in the liquid.
class PipePicture : public QWidget {
  Q_OBJECT

 public:
  explicit PipePicture(QWidget* parent = nullptr);
  QSize sizeHint() const override { return {150, 230}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace tv
