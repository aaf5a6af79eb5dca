#pragma once

#include <QChartView>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

class QCategoryAxis;
class QLineSeries;
class QScatterSeries;

namespace tv {

// The echo profile's chart: the received signal over the measuring range (Series1, red), the
// echo the sensor chose (Series2, a green downward triangle), and two silver one-point series
// (Series3, Series4) that only stretch the axes. No legend; the left axis ends at 240.
class ProfileChart : public QChartView {
  Q_OBJECT

 public:
  static constexpr int kLeftAxisMax = 240;
  static constexpr int kLeftAnchor = 80;
  static constexpr int kPointsPerLabel = 5;
  enum class Axis { Left, Bottom };

  explicit ProfileChart(QWidget* parent = nullptr);

  // (0, 80) on Series3 and (maxPoints, 240) on Series4. Each keeps its one point.
  void Set_Anchors(int maxPoints);
  // The curve and the echo marker (on the top edge when the echo is stronger than 240); the
  // bottom axis is labelled again.
  void Plot(const QList<QPointF>& curve, QPointF echo);
  // No curve, no marker, the plain title.
  void Clear();
  void Set_Title(const QString& title);
  QString Title() const;

  // The label a point of the curve carries: its number for every fifth point, none otherwise.
  static QString Point_Label(int i);
  // An axis label as shown: on the bottom axis the first "," goes, and a negative number shows
  // as "0"; every number is rounded to a whole one, halves to even. Text that is no number is
  // shown as it is.
  static QString Chart1GetAxisLabel(Axis axis, const QString& text);
  // Every how many points the bottom axis shows a label, so that neighbouring labels `labelWidth`
  // pixels wide do not touch: a multiple of five.
  static int Label_Step(double pixelsPerPoint, int labelWidth);

  // The labels of the bottom axis as it is drawn now, left to right.
  QStringList Bottom_Axis_Labels() const;
  QString Axis_Title(Axis axis) const;

  QChart* const Chart1;
  QLineSeries* const Series1;
  QScatterSeries* const Series2;
  QLineSeries* const Series3;
  QLineSeries* const Series4;

 private:
  void Fit_Bottom_Axis();
  void Label_Bottom_Axis();

  QCategoryAxis* const FBottom;
  QCategoryAxis* const FLeft;
};

}  // namespace tv
