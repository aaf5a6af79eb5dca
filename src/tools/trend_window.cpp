/*
 * Draws a tank's distance and loop current against time in a Qt chart, with alarm periods as thick
 * bands on a hidden axis along the top. New readings arrive through the history's onRecorded
 * callback, which is set only between show and hide. Each call runs Refresh, which widens the
 * scroll range and redraws the ten-minute span. Draw rebuilds the lines with BuildTrendLines and
 * reuses series kept in a pool for each axis. Pausing makes Refresh return early; scrolling back
 * clears following_ until the bar reaches its maximum again.
 */
#include "tools/trend_window.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

#include "hart/encodings.h"
#include "history/tank_history.h"
#include "tools/trend_export.h"

namespace tv {
namespace {

const QColor kDistanceColor(0x1f, 0x77, 0xb4);
const QColor kCurrentColor(0xd6, 0x5f, 0x00);
// Alpha 0xa0 makes the bands partly transparent, so lines under them still show.
const QColor kAlarmColor(0xc6, 0x28, 0x28, 0xa0);
constexpr int kAlarmBandWidth = 8;
// The alarm bands run along the top of the plot, above the readings' lines.
constexpr double kAlarmBandHeight = 0.97;
// Alarm periods named in the status line; more are counted.
constexpr std::size_t kAlarmsNamed = 2;
constexpr double kCurrentAxisMax = 24;  // above the 22 mA alarm current

QString TimeOfDay(std::uint32_t second) {
  // Local time, since fromSecsSinceEpoch is given no time spec here.
  return QDateTime::fromSecsSinceEpoch(second).toString(QStringLiteral("hh:mm:ss"));
}

QString Unit(int code) {
  const std::string name = UnitName(code);
  // A code that UnitName cannot name shows as "unit N" rather than blank.
  return name.empty() ? QStringLiteral("unit %1").arg(code) : QString::fromStdString(name);
}

// One band per period within the span, to its end while the alarm is still active.
QList<QList<QPointF>> AlarmBands(const std::vector<AlarmPeriod>& periods, std::uint32_t fromSecond,
                                 std::uint32_t toSecond) {
  QList<QList<QPointF>> bands;
  for (const AlarmPeriod& p : periods) {
    // Each period is clipped to the span shown.
    const std::uint32_t from = std::max(p.from, fromSecond);
    const std::uint32_t to = p.to == 0 ? toSecond : std::min(p.to, toSecond);
    // A period within one second still shows.
    bands.append(
        {QPointF(from * 1000.0, kAlarmBandHeight), QPointF(to * 1000.0 + 999, kAlarmBandHeight)});
  }
  return bands;
}

// "; High level alarm 14:02:10 to 14:05:33; Maximum height alarm since 14:04:01"
QString AlarmsText(const std::vector<AlarmPeriod>& periods) {
  QString text;
  // Only the first kAlarmsNamed periods are named: with 5 periods, 2 are named and "; 3 more"
  // follows.
  for (std::size_t i = 0; i < periods.size() && i < kAlarmsNamed; ++i) {
    const AlarmPeriod& p = periods[i];
    text += QStringLiteral("; %1 alarm ").arg(QString::fromUtf8(AlarmTitle(p.alarm)));
    text += p.to == 0 ? QStringLiteral("since %1").arg(TimeOfDay(p.from))
                      : QStringLiteral("%1 to %2").arg(TimeOfDay(p.from), TimeOfDay(p.to));
  }
  if (periods.size() > kAlarmsNamed)
    text += QStringLiteral("; %1 more").arg(periods.size() - kAlarmsNamed);
  return text;
}

}  // namespace

TrendWindow::TrendWindow(TankHistory& history, int tankId, Prompter& prompter, QWidget* parent)
    : QWidget(parent, Qt::Window), history_(history), tankId_(tankId), prompter_(prompter) {
  setObjectName(QStringLiteral("TrendWindow%1").arg(tankId));
  setWindowTitle(QStringLiteral("Trend - Tank %1").arg(tankId));
  // Closing the main window ends the program even while a trend is open.
  setAttribute(Qt::WA_QuitOnClose, false);
  Build();
  resize(900, 520);
}

TrendWindow::~TrendWindow() {
  // Clearing the callback keeps the history from calling into a destroyed window.
  history_.onRecorded = nullptr;
}

void TrendWindow::Build() {
  // The chart takes the axes and series and the view takes the chart, so none of them is deleted
  // here.
  chart_ = new QChart;
  chart_->legend()->hide();
  // Milliseconds since 1970, labelled at round times.
  timeAxis = new QCategoryAxis;
  timeAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  timeAxis->setTitleText(QStringLiteral("Time"));
  distanceAxis = new QValueAxis;
  distanceAxis->setLabelFormat(QStringLiteral("%.2f"));
  distanceAxis->setTitleBrush(kDistanceColor);
  distanceAxis->setLabelsColor(kDistanceColor);
  currentAxis = new QValueAxis;
  currentAxis->setRange(0, kCurrentAxisMax);
  currentAxis->setTickCount(7);
  currentAxis->setLabelFormat(QStringLiteral("%.0f"));
  currentAxis->setTitleText(QStringLiteral("Current (mA)"));
  currentAxis->setTitleBrush(kCurrentColor);
  currentAxis->setLabelsColor(kCurrentColor);
  chart_->addAxis(timeAxis, Qt::AlignBottom);
  chart_->addAxis(distanceAxis, Qt::AlignLeft);
  chart_->addAxis(currentAxis, Qt::AlignRight);
  // A hidden axis from 0 to 1 gives the bands a fixed height of 0.97, whatever the distance range
  // is.
  alarmAxis = new QValueAxis;
  alarmAxis->setRange(0, 1);
  chart_->addAxis(alarmAxis, Qt::AlignLeft);
  alarmAxis->setVisible(false);
  // An axis that gets its first line once the chart is shown is never drawn: each starts with one.
  New_Line(distanceLines_, distanceAxis, QPen(kDistanceColor, 2));
  New_Line(currentLines_, currentAxis, QPen(kCurrentColor, 2));
  view = new QChartView(chart_);
  view->setRenderHint(QPainter::Antialiasing);

  scroll = new QScrollBar(Qt::Horizontal);
  scroll->setObjectName(QStringLiteral("scroll"));
  // A page step of 600 makes the handle one shown span wide; the arrows move one minute.
  scroll->setPageStep(kShownSeconds);
  scroll->setSingleStep(60);
  // Dragging or clicking the bar reaches Scrolled; Refresh blocks this signal while it sets the
  // range and value itself.
  connect(scroll, &QScrollBar::valueChanged, this, [this](int v) { Scrolled(v); });

  pauseButton = new QPushButton(QStringLiteral("Pause"));
  pauseButton->setObjectName(QStringLiteral("pause"));
  connect(pauseButton, &QPushButton::clicked, this, [this] { Pause(!paused_); });
  savePngButton = new QPushButton(QStringLiteral("Save as PNG"));
  connect(savePngButton, &QPushButton::clicked, this, [this] { SavePng(); });
  saveCsvButton = new QPushButton(QStringLiteral("Save as CSV"));
  saveCsvButton->setToolTip(QStringLiteral("Every reading kept, up to the last 24 hours"));
  connect(saveCsvButton, &QPushButton::clicked, this, [this] { SaveCsv(); });
  status = new QLabel;
  status->setObjectName(QStringLiteral("status"));

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(status, 1);
  buttons->addWidget(pauseButton);
  buttons->addWidget(savePngButton);
  buttons->addWidget(saveCsvButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(view, 1);
  layout->addWidget(scroll);
  layout->addLayout(buttons);
}

void TrendWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Drawing starts on show and catches up with readings recorded while the window was hidden.
  history_.onRecorded = [this] { Refresh(); };
  Refresh();
}

void TrendWindow::hideEvent(QHideEvent* event) {
  // While hidden, the window takes no callbacks, so the history keeps recording without redraws.
  history_.onRecorded = nullptr;
  QWidget::hideEvent(event);
}

void TrendWindow::Pause(bool paused) {
  paused_ = paused;
  pauseButton->setText(paused ? QStringLiteral("Resume") : QStringLiteral("Pause"));
  // Resuming jumps back to the newest readings even if the view had been scrolled back.
  if (!paused) {
    following_ = true;
    Refresh();
  }
  Show_Status();
}

void TrendWindow::Refresh() {
  // While paused, new readings only grow the history; the view and the scroll range stay as they
  // are until Pause(false).
  if (paused_) return;
  const ReadingHistory& h = history_.readings();
  if (h.empty()) {
    // With no readings, the span starting at second 0 is drawn empty.
    Draw(0);
    return;
  }
  // The newest reading on the right edge; back as far as the oldest kept.
  const int last = static_cast<int>(h.newest().second) - kShownSeconds + 1;
  {
    const QSignalBlocker quiet(scroll);
    // The minimum is the earlier of the oldest reading and last, so a history shorter than ten
    // minutes leaves a single position.
    scroll->setRange(std::min(static_cast<int>(h[0].second), last), last);
    // The blocker keeps setValue from reaching Scrolled, which would recompute following_ and draw
    // a second time.
    if (following_) scroll->setValue(scroll->maximum());
  }
  // When not following, the bar keeps its value, which setRange clamps into the new range, and
  // that value is drawn.
  Draw(static_cast<std::uint32_t>(scroll->value()));
}

void TrendWindow::Scrolled(int value) {
  // Reaching the right end resumes following; any position to the left of it holds the view where
  // it is.
  following_ = value >= scroll->maximum();
  Draw(static_cast<std::uint32_t>(value));
}

void TrendWindow::Draw(std::uint32_t fromSecond) {
  shownFrom_ = fromSecond;
  // The span is inclusive: starting at 9401, it ends at 10000.
  const std::uint32_t to = fromSecond + kShownSeconds - 1;
  shown_ = BuildTrendLines(history_.readings(), fromSecond, to, kGapSeconds);
  // The axis ends at fromSecond + 600, one second past the last second read, so the span is 600
  // seconds wide.
  Set_Time_Axis(fromSecond, fromSecond + kShownSeconds);
  distanceAxis->setTitleText(QStringLiteral("Distance to target (%1)").arg(Unit(shown_.unit)));
  // Without any distance, the previous range stays.
  if (shown_.distanceMin <= shown_.distanceMax) {
    // The margin is at least 0.05 units, or 10% of the spread: 2.0 to 3.0 gives 1.9 to 3.1 before
    // the rounding to nice numbers.
    const double margin = std::max(0.05, (shown_.distanceMax - shown_.distanceMin) * 0.1);
    distanceAxis->setRange(shown_.distanceMin - margin, shown_.distanceMax + margin);
    distanceAxis->applyNiceNumbers();
  }
  Fill(distanceLines_, shown_.distance, distanceAxis, QPen(kDistanceColor, 2));
  Fill(currentLines_, shown_.current, currentAxis, QPen(kCurrentColor, 2));
  // Alarms are fetched on every draw, so Show_Status names the ones in the span just drawn.
  shownAlarms_ = history_.alarms().Within(fromSecond, to);
  Fill(alarmLines_, AlarmBands(shownAlarms_, fromSecond, to), alarmAxis,
       QPen(kAlarmColor, kAlarmBandWidth));
  Show_Status();
}

// The span shown, with a tick and its time at every whole two minutes.
void TrendWindow::Set_Time_Axis(std::uint32_t fromSecond, std::uint32_t toSecond) {
  // Old tick labels are removed first; otherwise each draw would add to the categories already on
  // the axis.
  for (const QString& label : timeAxis->categoriesLabels())
    timeAxis->remove(label);
  // The start value makes the first category begin at the span's left edge.
  timeAxis->setStartValue(fromSecond * 1000.0);
  for (const std::uint32_t tick : RoundTicks(fromSecond, toSecond, kTickSeconds))
    timeAxis->append(TimeOfDay(tick), tick * 1000.0);
  timeAxis->setRange(fromSecond * 1000.0, toSecond * 1000.0);
}

void TrendWindow::New_Line(std::vector<QLineSeries*>& pool, QValueAxis* axis, const QPen& pen) {
  auto* series = new QLineSeries;
  series->setPen(pen);
  chart_->addSeries(series);
  series->attachAxis(timeAxis);
  series->attachAxis(axis);
  pool.push_back(series);
}

// Lines kept from one drawing to the next: only their points change.
void TrendWindow::Fill(std::vector<QLineSeries*>& pool, const QList<QList<QPointF>>& lines,
                       QValueAxis* axis, const QPen& pen) {
  // The pool only grows: series beyond the lines needed are emptied rather than removed, so later
  // draws reuse them.
  while (pool.size() < static_cast<std::size_t>(lines.size()))
    New_Line(pool, axis, pen);
  for (std::size_t i = 0; i < pool.size(); ++i)
    pool[i]->replace(i < static_cast<std::size_t>(lines.size()) ? lines[static_cast<int>(i)]
                                                                : QList<QPointF>());
}

void TrendWindow::Show_Status() {
  const ReadingHistory& h = history_.readings();
  QString text = h.empty()
                     ? QStringLiteral("No readings yet")
                     : QStringLiteral("%1 to %2, readings kept since %3")
                           .arg(TimeOfDay(shownFrom_), TimeOfDay(shownFrom_ + kShownSeconds - 1),
                                QDateTime::fromSecsSinceEpoch(h[0].second)
                                    .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
  if (paused_) text += QStringLiteral(" (paused)");
  // The alarm names follow the span and the pause note, each led by "; ".
  text += AlarmsText(shownAlarms_);
  status->setText(text);
}

void TrendWindow::SavePng() {
  // The PNG holds the chart view alone, without the scroll bar and buttons.
  SaveWithChooser(this, prompter_, chooseSaveFile, QStringLiteral("Save as PNG"),
                  SuggestedName(QStringLiteral("Trend"), tankId_, QStringLiteral("png")),
                  QStringLiteral("PNG images (*.png)"), PngOf(*view));
}

void TrendWindow::SaveCsv() {
  // The CSV takes every reading kept, not just the span shown.
  SaveWithChooser(this, prompter_, chooseSaveFile, QStringLiteral("Save as CSV"),
                  SuggestedName(QStringLiteral("Trend"), tankId_, QStringLiteral("csv")),
                  QStringLiteral("CSV files (*.csv)"), TrendCsv(history_.readings()));
}

}  // namespace tv
