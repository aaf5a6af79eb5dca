#pragma once

#include <QWidget>
#include <cstdint>
#include <vector>

#include "history/alarm_periods.h"
#include "tools/save_file.h"
#include "tools/trend_series.h"

class QChart;
class QChartView;
class QCategoryAxis;
class QLabel;
class QLineSeries;
class QPushButton;
class QScrollBar;
class QValueAxis;

namespace tv {

class Prompter;
class TankHistory;

// A tank's "Trend": distance and loop current over the last ten minutes, scrollable back over
// the day its history keeps. It follows the newest readings until paused or scrolled back; it
// draws only while open and asks nothing of the history while closed.
class TrendWindow : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kShownSeconds = 10 * 60;
  // Readings further apart than this are not joined by a line.
  static constexpr int kGapSeconds = 5;
  // The time axis's ticks fall on whole multiples of this, in seconds.
  static constexpr std::uint32_t kTickSeconds = 120;

  TrendWindow(TankHistory& history, int tankId, Prompter& prompter, QWidget* parent = nullptr);
  ~TrendWindow() override;

  // Holds the view as it is (readings are still kept), or follows the newest again.
  void Pause(bool paused);
  bool Paused() const { return paused_; }
  // Whether the view moves on with every new reading.
  bool Following() const { return following_ && !paused_; }
  // The lines drawn now and the first second shown.
  const TrendLines& Shown() const { return shown_; }
  std::uint32_t ShownFrom() const { return shownFrom_; }
  // The tank's alarm periods in the span shown, drawn as red bands along the top.
  const std::vector<AlarmPeriod>& ShownAlarms() const { return shownAlarms_; }

  void SavePng();
  void SaveCsv();

  QChartView* view = nullptr;
  QScrollBar* scroll = nullptr;
  QPushButton* pauseButton = nullptr;
  QPushButton* savePngButton = nullptr;
  QPushButton* saveCsvButton = nullptr;
  QLabel* status = nullptr;
  QValueAxis* distanceAxis = nullptr;
  QValueAxis* currentAxis = nullptr;
  QCategoryAxis* timeAxis = nullptr;
  QValueAxis* alarmAxis = nullptr;  // hidden: the bands' height
  SaveFileChooser chooseSaveFile = FileDialogChooser();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void Build();
  // New readings: the scroll range grows and, when following, the view moves on.
  void Refresh();
  void Draw(std::uint32_t fromSecond);
  void Scrolled(int value);
  void Set_Time_Axis(std::uint32_t fromSecond, std::uint32_t toSecond);
  void New_Line(std::vector<QLineSeries*>& pool, QValueAxis* axis, const QPen& pen);
  void Fill(std::vector<QLineSeries*>& pool, const QList<QList<QPointF>>& lines, QValueAxis* axis,
            const QPen& pen);
  void Show_Status();

  TankHistory& history_;
  int tankId_;
  Prompter& prompter_;
  QChart* chart_ = nullptr;
  std::vector<QLineSeries*> distanceLines_;
  std::vector<QLineSeries*> currentLines_;
  std::vector<QLineSeries*> alarmLines_;
  std::vector<AlarmPeriod> shownAlarms_;
  TrendLines shown_;
  std::uint32_t shownFrom_ = 0;
  bool paused_ = false;
  bool following_ = true;
};

}  // namespace tv
