/*
 * Draws an echo profile in a chart view. A red line series holds the samples and a scatter series
 * holds the chosen echo, drawn as a custom triangle. Two silver one-point series stretch the axes.
 * Plot, Clear and Set_Anchors replace series contents, then refit the bottom axis to the largest x
 * among the four series. They also relabel that axis with a step chosen from the plot's pixel
 * width, as does every plot-area change. The left axis keeps fixed labels from 0 to kLeftAxisMax.
 */
#include "dialogs/echo_profile_chart.h"

#include <QCategoryAxis>
#include <QFontMetrics>
#include <QImage>
#include <QLineSeries>
#include <QLocale>
#include <QPainter>
#include <QScatterSeries>
#include <algorithm>
#include <array>
#include <cmath>

namespace tv {
namespace {

const QString kTitle = QStringLiteral("Echo Profile");
// Left labels at 0, 40, 80 and so on up to 240: seven in all.
constexpr int kLeftLabelEvery = 40;
// Room between two neighbouring labels of the bottom axis, in pixels.
constexpr int kLabelGap = 12;
constexpr int kMarkerSize = 14;
constexpr int kCurveWidth = 2;
const QColor kSilver(192, 192, 192);
const QColor kMarkerGreen(0, 160, 0);

// The echo marker: a triangle pointing down, centred on the echo, so that it stays in sight even
// on a peak at the top of the chart.
QImage Downward_Triangle(const QColor& colour, int size) {
  // A premultiplied image filled with transparency, so only the triangle covers the chart.
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(colour.darker(160), 1));
  p.setBrush(colour);
  const double s = size;
  // The half-pixel inset keeps the 1 px outline inside the image; at size 14 the corners are
  // (0.5,0.5), (13.5,0.5) and (7,13.5).
  p.drawPolygon(QPolygonF{{0.5, 0.5}, {s - 0.5, 0.5}, {s / 2, s - 0.5}});
  return image;
}

QLineSeries* Anchor_Series() {
  auto* s = new QLineSeries;
  s->setColor(kSilver);
  return s;
}

QCategoryAxis* Category_Axis() {
  auto* a = new QCategoryAxis;
  // Labels sit on their values rather than between category bounds, so label "50" marks sample 50.
  a->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  a->setStartValue(0);
  return a;
}

}  // namespace

ProfileChart::ProfileChart(QWidget* parent)
    : QChartView(parent),
      Chart1(new QChart),
      Series1(new QLineSeries),
      Series2(new QScatterSeries),
      Series3(Anchor_Series()),
      Series4(Anchor_Series()),
      FBottom(Category_Axis()),
      FLeft(Category_Axis()) {
  setChart(Chart1);
  setRenderHint(QPainter::Antialiasing);
  Chart1->setTitle(kTitle);
  Chart1->legend()->hide();
  Chart1->setBackgroundRoundness(0);

  Series1->setPen(QPen(Qt::red, kCurveWidth));
  Series2->setMarkerSize(kMarkerSize);
  Series2->setLightMarker(Downward_Triangle(kMarkerGreen, kMarkerSize));

  // The samples run from the sensor outwards over the measuring range; their values are the
  // received signal's strength as the sensor digitises it (0 to 255).
  FBottom->setTitleText(QStringLiteral("Distance from the sensor (sample number)"));
  FLeft->setTitleText(QStringLiteral("Signal strength (counts, 0\u2013255)"));
  Chart1->addAxis(FBottom, Qt::AlignBottom);
  Chart1->addAxis(FLeft, Qt::AlignLeft);
  // Each series is attached to both axes so all four share one coordinate frame.
  for (QXYSeries* s : std::initializer_list<QXYSeries*>{Series3, Series4, Series1, Series2}) {
    Chart1->addSeries(s);
    s->attachAxis(FBottom);
    s->attachAxis(FLeft);
  }
  // The left range is set once; Plot clamps the echo to it.
  FLeft->setRange(0, kLeftAxisMax);
  for (int v = 0; v <= kLeftAxisMax; v += kLeftLabelEvery)
    FLeft->append(Chart1GetAxisLabel(Axis::Left, QString::number(v)), v);
  Fit_Bottom_Axis();

  // The labels that fit depend on the width the plot gets.
  connect(Chart1, &QChart::plotAreaChanged, this, [this] { Label_Bottom_Axis(); });
}

void ProfileChart::Set_Anchors(int maxPoints) {
  // replace leaves each anchor with exactly one point, however often this is called.
  Series3->replace(QList<QPointF>{QPointF(0, kLeftAnchor)});
  Series4->replace(QList<QPointF>{QPointF(maxPoints, kLeftAxisMax)});
  Fit_Bottom_Axis();
  Label_Bottom_Axis();
}

void ProfileChart::Plot(const QList<QPointF>& curve, QPointF echo) {
  Series1->replace(curve);
  // An echo stronger than the chart is tall is marked on its top edge rather than not at all.
  echo.setY(std::min<qreal>(echo.y(), kLeftAxisMax));
  Series2->replace(QList<QPointF>{echo});
  Fit_Bottom_Axis();
  Label_Bottom_Axis();
}

void ProfileChart::Clear() {
  Series1->clear();
  Series2->clear();
  Set_Title(kTitle);
  Fit_Bottom_Axis();
  Label_Bottom_Axis();
}

void ProfileChart::Set_Title(const QString& title) {
  Chart1->setTitle(title);
}

QString ProfileChart::Title() const {
  return Chart1->title();
}

QString ProfileChart::Point_Label(int i) {
  // For example, 10 gives "10", while 7 and 0 give no label.
  return i > 0 && i % kPointsPerLabel == 0 ? QString::number(i) : QString();
}

QString ProfileChart::Chart1GetAxisLabel(Axis axis, const QString& text) {
  QString number = text;
  if (axis == Axis::Bottom) {
    // Only the first comma goes: "1,234" becomes 1234, but "1,234,567" still fails to parse and is
    // returned unchanged.
    const qsizetype comma = number.indexOf(QLatin1Char(','));
    if (comma >= 0) number.remove(comma, 1);
  }
  bool ok = false;
  // The C locale makes "." the decimal point whatever the system locale is.
  const double x = QLocale::c().toDouble(number.trimmed(), &ok);
  if (!ok || !std::isfinite(x)) return text;
  if (axis == Axis::Bottom && x < 0) return QStringLiteral("0");
  // nearbyint rounds in the default to-nearest mode, so "2.5" becomes "2" and "3.5" becomes "4".
  return QString::number(static_cast<qlonglong>(std::nearbyint(x)));
}

int ProfileChart::Label_Step(double pixelsPerPoint, int labelWidth) {
  constexpr std::array kFactors{1, 2, 5};
  constexpr int kLargest = 1'000'000;
  // Trace with 2 px per point and labels 20 px wide, so 32 px are needed: 5 gives 10 px, 10 gives
  // 20 px, 25 gives 50 px, so the step is 25. A zero pixelsPerPoint matches nothing and returns
  // kLargest.
  for (int decade = 1; decade <= kLargest; decade *= 10) {
    for (int f : kFactors) {
      // 5, 10, 25, 50, 100, 250, ...: a multiple of five that reads well.
      const int step = kPointsPerLabel * f * decade;
      if (step * pixelsPerPoint >= labelWidth + kLabelGap) return step;
    }
  }
  return kLargest;
}

QStringList ProfileChart::Bottom_Axis_Labels() const {
  return FBottom->categoriesLabels();
}

QString ProfileChart::Axis_Title(Axis axis) const {
  return (axis == Axis::Bottom ? FBottom : FLeft)->titleText();
}

void ProfileChart::Fit_Bottom_Axis() {
  // Starts at 1 so an empty chart still gets a range of 0..1, not 0..0.
  double right = 1;
  for (const QXYSeries* s :
       std::initializer_list<const QXYSeries*>{Series1, Series2, Series3, Series4}) {
    for (const QPointF& p : s->points())
      right = std::max(right, p.x());
  }
  FBottom->setRange(0, right);
}

void ProfileChart::Label_Bottom_Axis() {
  const qsizetype points = Series1->count();
  // The last multiple of five within the curve: 203 points give 200.
  const int last = static_cast<int>(points) / kPointsPerLabel * kPointsPerLabel;
  QStringList labels;
  std::vector<int> at;
  if (last > 0) {
    // Before layout the plot area can be zero wide; the viewport's width stands in for it.
    const double width =
        Chart1->plotArea().width() > 0 ? Chart1->plotArea().width() : viewport()->width();
    const double span = FBottom->max() - FBottom->min();
    // The last label is taken as the widest, since labels only grow in digits to the right.
    const int labelWidth = QFontMetrics(FBottom->labelsFont()).horizontalAdvance(Point_Label(last));
    const int step = Label_Step(span > 0 ? width / span : 0, labelWidth);
    for (int i = step; i <= last; i += step) {
      labels.append(Chart1GetAxisLabel(Axis::Bottom, Point_Label(i)));
      at.push_back(i);
    }
  }
  // Identical labels are left alone rather than removed and re-added on each plot-area change.
  if (labels == FBottom->categoriesLabels()) return;
  // Categories are removed by their label text.
  for (const QString& old : FBottom->categoriesLabels())
    FBottom->remove(old);
  for (std::size_t k = 0; k < at.size(); ++k)
    FBottom->append(labels[static_cast<qsizetype>(k)], at[k]);
}

}  // namespace tv
