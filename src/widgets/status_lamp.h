#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

namespace tv {

// A round status lamp: one colour when lit, another when out.
class StatusLamp : public QWidget {
  Q_OBJECT
 public:
  explicit StatusLamp(QColor litColor, QColor unlitColor, QWidget* parent = nullptr);

  void setLit(bool lit);
  bool isLit() const { return lit_; }
  // Nothing known of the state it shows (no reply for a while): grey, whatever it was.
  void setUnknown(bool unknown);
  bool isUnknown() const { return unknown_; }
  QSize sizeHint() const override { return {16, 16}; }

  static QColor Green() { return {40, 190, 70}; }
  static QColor Grey() { return {175, 178, 182}; }
  static QColor Red() { return {215, 45, 40}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  const QPixmap& Glyph();

  QColor lit_color_;
  QColor unlit_color_;
  bool lit_ = false;
  bool unknown_ = false;
  QPixmap glyphs_[3];  // out, lit, unknown
};

}  // namespace tv
