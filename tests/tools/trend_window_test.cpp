/*
 * Tests the trend window that plots one tank's kept readings as distance and loop-current lines
 * over a fixed span of seconds. Each Trend bundle has a tank frame polling a simulated radar, a
 * TankHistory recording that frame's controller with a scheduler-driven clock, and a TrendWindow
 * drawing that history. Advancing the scheduler both polls the sensor and time-stamps the
 * readings. The tests cover following, pausing and scrolling the view, alarm bands, and saving as
 * PNG and CSV. Separate tests check the tick helper RoundTicks and the CSV text under a comma
 * locale.
 */
#include "tools/trend_window.h"

#include <gtest/gtest.h>

#include <QCategoryAxis>
#include <QChartView>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QScrollBar>
#include <QValueAxis>
#include <cmath>

#include "history/tank_history.h"
#include "support/comma_locale.h"
#include "support/wall_time.h"
#include "tank/ui/tank_frame.h"
#include "tools/trend_export.h"
#include "tools/trend_series.h"
#include "ui_fixture.h"

namespace tv::test {
namespace {

// Fixed start instant in Unix milliseconds, so every run records the same seconds.
constexpr std::int64_t kT0 = 1'797'000'000'000;

// One radar's panel polling, its history kept, and its trend window.
struct Trend {
  Trend() : f({Radar()}) {
    // Called before Get_Tank and Get_Device, whose records the frame is built from.
    f.store->Get_First_Device();
    frame =
        std::make_unique<TTankFrame>(f.store->Get_Tank(), f.store->Get_Device(), 0, f.Context());
    history = std::make_unique<TankHistory>(frame->Controller(),
                                            SchedulerWallClock(f.scheduler, FromUnixMs(kT0)));
    window = std::make_unique<TrendWindow>(*history, 0, f.prompter);
    // Replaces the save dialog: each save records the suggested file name and returns saveAs, so a
    // test picks the target by setting saveAs; an empty saveAs acts as a cancelled dialog.
    window->chooseSaveFile = [this](QWidget*, const QString&, const QString& suggested,
                                    const QString&) {
      suggestions.push_back(suggested);
      return saveAs;
    };
    // Polling starts last, after the history and window exist, so the first reading is already
    // recorded.
    frame->Start_Communication();
  }
  const ReadingHistory& kept() const { return history->readings(); }
  // The points of every line of one kind, in order.
  static QList<QPointF> Points(const QList<QList<QPointF>>& lines) {
    QList<QPointF> all;
    for (const auto& l : lines)
      all += l;
    return all;
  }

  UiFixture f;
  std::unique_ptr<TTankFrame> frame;
  std::unique_ptr<TankHistory> history;
  std::unique_ptr<TrendWindow> window;
  QString saveAs;
  QStringList suggestions;
};

TEST(TrendWindow, DrawsEveryReadingOfTheLastTenMinutesAsItArrives) {
  Trend t;
  t.window->show();
  t.f.scheduler.advance(120'000);
  const ReadingHistory& h = t.kept();
  // Two minutes of polling must yield more than 90 kept readings.
  ASSERT_GT(h.size(), 90u);
  // Following: the view ends at the newest second.
  EXPECT_TRUE(t.window->Following());
  // The view spans kShownSeconds whole seconds, with both ends included: with a span of 600 and a
  // newest second of 1000, ShownFrom is 401.
  EXPECT_EQ(t.window->ShownFrom() + TrendWindow::kShownSeconds - 1, h.newest().second);
  const QList<QPointF> distance = Trend::Points(t.window->Shown().distance);
  const QList<QPointF> current = Trend::Points(t.window->Shown().current);
  std::size_t withDistance = 0;
  std::size_t withCurrent = 0;
  // Readings with a non-finite distance or current are not drawn, so each line's point count
  // equals the count of finite values of that kind.
  for (std::size_t i = 0; i < h.size(); ++i) {
    withDistance += std::isfinite(h[i].distance);
    withCurrent += std::isfinite(h[i].currentMa);
  }
  EXPECT_EQ(static_cast<std::size_t>(distance.size()), withDistance);
  EXPECT_EQ(static_cast<std::size_t>(current.size()), withCurrent);
  // Points use milliseconds since the epoch on x (second times 1000) and the raw value on y.
  EXPECT_EQ(distance.last(), QPointF(h.newest().second * 1000.0, h.newest().distance));
  EXPECT_EQ(current.last().y(), h.newest().currentMa);
  // The chart draws the same points, the axes in the sensor's unit.
  QList<QPointF> drawn;
  // The cast relies on every chart series being a QLineSeries; distance lines are told apart from
  // current lines by the axis they are attached to.
  for (QAbstractSeries* s : t.window->view->chart()->series()) {
    auto* line = static_cast<QLineSeries*>(s);
    if (line->attachedAxes().contains(t.window->distanceAxis)) drawn += line->points();
  }
  EXPECT_EQ(drawn, distance);
  EXPECT_EQ(t.window->distanceAxis->titleText(), "Distance to target (Feet)");
  EXPECT_LE(t.window->distanceAxis->min(), t.window->Shown().distanceMin);
  EXPECT_GE(t.window->distanceAxis->max(), t.window->Shown().distanceMax);
  // The time axis ends one second past the newest reading, in milliseconds, so the newest second
  // has its full width.
  EXPECT_EQ(t.window->timeAxis->max(), (h.newest().second + 1) * 1000.0);
}

// Wherever the view starts, the time axis's ticks fall on whole two minutes, each labelled with
// its time of day.
TEST(TrendWindow, TimeTicksFallOnRoundTimes) {
  Trend t;
  t.window->show();
  t.f.scheduler.advance(700'000);
  // The scroll bar counts in seconds, so each value steps the view back by that many seconds from
  // the end.
  for (const int back : {0, 1, 37, 61}) {
    t.window->scroll->setValue(t.window->scroll->maximum() - back);
    QCategoryAxis& axis = *t.window->timeAxis;
    const QStringList labels = axis.categoriesLabels();
    // Ten minutes hold five or six whole two minutes.
    ASSERT_GE(labels.size(), 5) << back;
    ASSERT_LE(labels.size(), 6) << back;
    EXPECT_EQ(axis.min(), t.window->ShownFrom() * 1000.0);
    for (const QString& label : labels) {
      const double ms = axis.endValue(label);
      // Each tick value in milliseconds is a whole multiple of kTickSeconds, independent of where
      // the view starts.
      EXPECT_EQ(std::fmod(ms, TrendWindow::kTickSeconds * 1000.0), 0) << label.toStdString();
      EXPECT_GE(ms, axis.min());
      EXPECT_LE(ms, axis.max());
      // Labels show the tick's local time of day as hh:mm:ss.
      EXPECT_EQ(label, QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(ms))
                           .toString(QStringLiteral("hh:mm:ss")));
    }
  }
}

TEST(RoundTicks, MultiplesWithinTheSpan) {
  // RoundTicks returns the multiples of the step between from and to, both ends included. In the
  // first case, the first multiple of 120 at or above 1001 is 1080 and the last at or below 1600
  // is 1560. The second case shows both ends count, and the third returns an empty list when no
  // multiple fits.
  EXPECT_EQ(RoundTicks(1001, 1600, 120), (QList<std::uint32_t>{1080, 1200, 1320, 1440, 1560}));
  EXPECT_EQ(RoundTicks(1080, 1200, 120), (QList<std::uint32_t>{1080, 1200}));
  EXPECT_EQ(RoundTicks(1081, 1199, 120), QList<std::uint32_t>{});
  // Near the top of uint32, the next step past 4294967280 would exceed 4294967295, so the loop has
  // to end there without wrapping round.
  EXPECT_EQ(RoundTicks(4294967000u, 4294967295u, 120),
            (QList<std::uint32_t>{4294967040u, 4294967160u, 4294967280u}));
}

TEST(TrendWindow, PauseHoldsTheViewWhileReadingsAreStillKept) {
  Trend t;
  t.window->show();
  t.f.scheduler.advance(60'000);
  // The same button toggles pause, and its text switches to Resume while paused.
  t.window->pauseButton->click();
  ASSERT_TRUE(t.window->Paused());
  EXPECT_EQ(t.window->pauseButton->text(), "Resume");
  const TrendLines held = t.window->Shown();
  const std::uint32_t from = t.window->ShownFrom();
  const std::size_t kept = t.kept().size();
  t.f.scheduler.advance(30'000);
  // While paused, the history keeps recording: more than 20 new readings in 30 seconds, none of
  // them drawn.
  EXPECT_GT(t.kept().size(), kept + 20);
  EXPECT_EQ(Trend::Points(t.window->Shown().distance), Trend::Points(held.distance));
  EXPECT_EQ(Trend::Points(t.window->Shown().current), Trend::Points(held.current));
  EXPECT_EQ(t.window->ShownFrom(), from);

  t.window->pauseButton->click();
  EXPECT_FALSE(t.window->Paused());
  // Resuming redraws straight away up to the newest kept second.
  EXPECT_EQ(Trend::Points(t.window->Shown().distance).last().x(),
            t.kept().newest().second * 1000.0);
}

// A tank alarm shows as a band along the top for as long as it is active, and the status line
// names it: "since" while active, from and to once over.
TEST(TrendWindow, TankAlarmsShowAsBandsAndAreNamedInTheStatusLine) {
  Trend t;
  t.window->show();
  TTank_Record tank = t.f.store->Get_Tank();
  tank.Height = 30;
  tank.Units = 44;
  tank.Level_Alarm_On = true;
  // A maximum level of 5 in a tank 30 high lets the high-level alarm raise within the next 20
  // seconds.
  tank.Alarm_Max_Level = 5;
  t.frame->Controller().Set_Tank(tank, {});
  t.f.scheduler.advance(20'000);
  ASSERT_EQ(t.window->ShownAlarms().size(), 1u);
  const AlarmPeriod raised = t.window->ShownAlarms()[0];
  EXPECT_EQ(raised.alarm, TankAlarm::HighLevel);
  // A to of 0 marks a period that is still active.
  EXPECT_EQ(raised.to, 0u);
  const QString since = QDateTime::fromSecsSinceEpoch(raised.from).toString("hh:mm:ss");
  EXPECT_TRUE(t.window->status->text().endsWith("; High level alarm since " + since))
      << t.window->status->text().toStdString();

  // Raising the limit ends the alarm; the same period is closed rather than a second one added, so
  // the count stays 1.
  tank.Alarm_Max_Level = 29;
  t.frame->Controller().Set_Tank(tank, {});
  t.f.scheduler.advance(5'000);
  ASSERT_EQ(t.window->ShownAlarms().size(), 1u);
  const AlarmPeriod over = t.window->ShownAlarms()[0];
  EXPECT_GT(over.to, over.from);
  EXPECT_TRUE(t.window->status->text().endsWith(
      "; High level alarm " + since + " to " +
      QDateTime::fromSecsSinceEpoch(over.to).toString("hh:mm:ss")))
      << t.window->status->text().toStdString();
}

TEST(TrendWindow, ScrolledBackItStaysThereUntilScrolledToTheEnd) {
  Trend t;
  t.window->show();
  t.f.scheduler.advance(15 * 60'000);
  QScrollBar* bar = t.window->scroll;
  // The scroll range runs from the oldest kept second to the newest minus kShownSeconds plus one,
  // so the last position shows a view ending at the newest second.
  ASSERT_EQ(bar->minimum(), static_cast<int>(t.kept()[0].second));
  ASSERT_EQ(bar->maximum(),
            static_cast<int>(t.kept().newest().second) - TrendWindow::kShownSeconds + 1);
  // Fifteen minutes kept leaves more than 200 seconds of scrolling beyond one view.
  ASSERT_GT(bar->maximum(), bar->minimum() + 200);
  bar->setValue(bar->minimum());
  EXPECT_FALSE(t.window->Following());
  EXPECT_EQ(t.window->ShownFrom(), t.kept()[0].second);
  EXPECT_EQ(Trend::Points(t.window->Shown().distance).first().x(), t.kept()[0].second * 1000.0);
  t.f.scheduler.advance(10'000);
  // Scrolled back, new readings do not move the view.
  EXPECT_EQ(t.window->ShownFrom(), t.kept()[0].second);
  bar->setValue(bar->maximum());
  // Returning to the maximum puts the window back into following.
  EXPECT_TRUE(t.window->Following());
  t.f.scheduler.advance(10'000);
  EXPECT_EQ(t.window->ShownFrom() + TrendWindow::kShownSeconds - 1, t.kept().newest().second);
}

TEST(TrendWindow, ClosedItIsNotCalledAndDrawsNothing) {
  Trend t;
  t.f.scheduler.advance(20'000);
  // A hidden window leaves onRecorded unset, and closing clears it again, so the history does not
  // call a window that is not shown.
  EXPECT_FALSE(t.history->onRecorded);
  EXPECT_TRUE(t.window->Shown().distance.isEmpty());
  t.window->show();
  t.f.scheduler.advance(20'000);
  t.window->close();
  EXPECT_FALSE(t.history->onRecorded);
  const QList<QPointF> before = Trend::Points(t.window->Shown().distance);
  const std::size_t kept = t.kept().size();
  t.f.scheduler.advance(20'000);
  EXPECT_GT(t.kept().size(), kept);
  // After closing, the history still grows while the drawn points stay as they were.
  EXPECT_EQ(Trend::Points(t.window->Shown().distance), before);
}

TEST(TrendWindow, SavesThePictureAndEveryReadingKept) {
  Trend t;
  t.window->show();
  t.f.scheduler.advance(90'000);
  // f.dir is the fixture's folder for test files.
  t.saveAs = QString::fromStdString((t.f.dir / "trend.png").string());
  t.window->savePngButton->click();
  QFile png(t.saveAs);
  ASSERT_TRUE(png.open(QIODevice::ReadOnly));
  // Checks only the start of the PNG file signature.
  EXPECT_TRUE(png.readAll().startsWith("\x89PNG\r\n"));

  t.saveAs = QString::fromStdString((t.f.dir / "trend.csv").string());
  t.window->saveCsvButton->click();
  QFile csv(t.saveAs);
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = csv.readAll().split('\n');
  const ReadingHistory& h = t.kept();
  ASSERT_EQ(static_cast<std::size_t>(lines.size()), h.size() + 2);  // header, rows, last newline
  EXPECT_EQ(lines[0], "time,distance,unit,current_mA");
  EXPECT_TRUE(lines.last().isEmpty());
  for (std::size_t i = 0; i < h.size(); ++i) {
    const QList<QByteArray> cells = lines[static_cast<int>(i) + 1].split(',');
    ASSERT_EQ(cells.size(), 4) << lines[static_cast<int>(i) + 1].toStdString();
    // The time column is an ISO date-time that parses back to the reading's second.
    EXPECT_EQ(QDateTime::fromString(QString::fromLatin1(cells[0]), Qt::ISODate).toSecsSinceEpoch(),
              h[i].second);
    if (std::isfinite(h[i].distance)) {
      EXPECT_NEAR(cells[1].toDouble(), h[i].distance, 0.0005);
      EXPECT_EQ(cells[2], "Feet");
    } else {
      // A non-finite distance leaves the distance cell empty.
      EXPECT_TRUE(cells[1].isEmpty());
    }
    if (std::isfinite(h[i].currentMa)) {
      EXPECT_NEAR(cells[3].toDouble(), h[i].currentMa, 0.0005);
    }
  }
  // One suggested name per save, tagged with the tank's index; the CSV suggestion takes the .csv
  // extension.
  EXPECT_EQ(t.suggestions.size(), 2);
  EXPECT_TRUE(t.suggestions[0].startsWith("Trend_Tank0_"));
  EXPECT_TRUE(t.suggestions[1].endsWith(".csv"));
  EXPECT_TRUE(t.f.Messages().empty());
}

TEST(TrendCsv, NumbersKeepTheirPointUnderACommaLocale) {
  CommaLocale comma;
  // CommaLocale sets a locale whose decimal separator is a comma; where none is available, ok() is
  // false and the test is skipped.
  if (!comma.ok()) GTEST_SKIP() << CommaLocale::kMissing;
  ReadingHistory h;
  // Unit code 45 is written as Meters in the unit column.
  h.RecordDistance(kT0, 12.5f, 45);
  // A current 300 ms later falls in the same second and joins that row; the next row repeats 8.25
  // because its distance has no current of its own.
  h.RecordCurrent(kT0 + 300, 8.25f);
  h.RecordDistance(kT0 + 1000, std::nanf(""), 45);
  EXPECT_EQ(TrendCsv(h),
            "time,distance,unit,current_mA\n"
            "2026-12-11T14:40:00Z,12.5,Meters,8.25\n"
            "2026-12-11T14:40:01Z,,Meters,8.25\n");
}

TEST(TrendWindow, ASaveThatFailsIsToldAndACancelWritesNothing) {
  Trend t;
  t.window->show();
  t.f.scheduler.advance(5'000);
  t.saveAs.clear();
  t.window->saveCsvButton->click();
  // A cancelled save, shown by an empty saveAs, writes nothing and shows no message.
  EXPECT_TRUE(t.f.Messages().empty());
  t.saveAs = QString::fromStdString((t.f.dir / "no-such-folder" / "trend.csv").string());
  t.window->saveCsvButton->click();
  ASSERT_EQ(t.f.Messages().size(), 1u);
  // Error messages go through the prompter with an E: prefix, followed by the path that could not
  // be written.
  EXPECT_TRUE(t.f.Messages()[0].startsWith("E:Could not save " + t.saveAs))
      << t.f.Messages()[0].toStdString();
}

}  // namespace
}  // namespace tv::test
