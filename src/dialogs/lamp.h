#pragma once

#include <QWidget>

namespace tv {

// A small status lamp: green when lit, gray when out.
class TLamp : public QWidget {
  Q_OBJECT

 public:
  explicit TLamp(QWidget* parent = nullptr);

  bool Lit() const { return FLit; }
  void Set_Lit(bool lit);

  QSize sizeHint() const override { return {14, 14}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool FLit = false;
};

}  // namespace tv
