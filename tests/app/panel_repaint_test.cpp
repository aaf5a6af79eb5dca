// The panel while it polls: a reply repaints only the readings, texts and lamps it changed and
// lays nothing out again; the lamps going out repaint the two lamps alone.

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPaintEvent>
#include <set>
#include <vector>

#include "tank/ui/click_label.h"
#include "tank/ui/tank_frame.h"
#include "tank/ui/tank_gauge.h"
#include "ui_fixture.h"
#include "widgets/status_lamp.h"

namespace tv::test {
namespace {

// Paint events and layout requests of a widget and everything in it.
class Watch : public QObject {
 public:
  explicit Watch(QWidget& root) {
    root.installEventFilter(this);
    for (QWidget* w : root.findChildren<QWidget*>())
      w->installEventFilter(this);
  }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint) painted.insert(o);
    if (e->type() == QEvent::LayoutRequest) ++layouts;
    return false;
  }
  std::set<QObject*> painted;
  int layouts = 0;
};

TEST(PanelRepaint, AReplyRepaintsWhatItChangedAndLampsGoingOutRepaintTheLamps) {
  UiFixture f({Radar()});
  f.store->Get_First_Device();
  TTankFrame frame(f.store->Get_Tank(), f.store->Get_Device(), 0, f.Context());
  frame.show();
  frame.Start_Communication();
  ASSERT_TRUE(f.RunUntil([&] { return frame.Controller().Get_Allow_Direct_Edit(); }));
  f.scheduler.advance(3000);
  QApplication::processEvents();
  QApplication::processEvents();

  const std::set<QObject*> changing{frame.edPV,
                                    frame.edCurrent,
                                    frame.edRange,
                                    frame.lblOperation,
                                    frame.lblStatus_Success,
                                    frame.FTank_ProgressBar,
                                    frame.LED_Send_Indicator,
                                    frame.LED_Receive_Indicator};
  const std::set<QObject*> lamps{frame.LED_Send_Indicator, frame.LED_Receive_Indicator};
  std::set<QObject*> all;
  int lampsAlone = 0;
  for (int step = 0; step < 80; ++step) {
    Watch watch(frame);
    f.scheduler.advance(50);
    QApplication::processEvents();
    EXPECT_EQ(watch.layouts, 0) << "at " << f.scheduler.nowMs() << " ms";
    for (QObject* o : watch.painted) {
      EXPECT_TRUE(changing.count(o) != 0)
          << o->metaObject()->className() << " " << o->objectName().toStdString()
          << " repainted at " << f.scheduler.nowMs() << " ms";
      all.insert(o);
    }
    lampsAlone += watch.painted == lamps;
  }
  // Four seconds of polling showed distance, current and operation, and put the lamps out.
  for (QObject* o : {static_cast<QObject*>(frame.edPV), static_cast<QObject*>(frame.edCurrent),
                     static_cast<QObject*>(frame.lblOperation)})
    EXPECT_TRUE(all.count(o) != 0) << o->metaObject()->className();
  EXPECT_GE(lampsAlone, 3);
}

// A distance keeps to one line in every unit: never wrapped onto a second line nor cut off (a
// text too long for its place is drawn smaller), so its place never changes.
TEST(PanelRepaint, ADistanceKeepsToOneLineInEveryUnit) {
  UiFixture f({Radar()});
  f.store->Get_First_Device();
  TTankFrame frame(f.store->Get_Tank(), f.store->Get_Device(), 0, f.Context());
  frame.show();
  frame.Start_Communication();
  ASSERT_TRUE(f.RunUntil([&] { return frame.Controller().Get_Allow_Direct_Edit(); }));
  const int oneLine = frame.edCurrent->height();
  ASSERT_EQ(frame.edPV->height(), oneLine);

  const std::pair<std::uint8_t, const char*> units[] = {
      {45, " m"}, {48, " cm"}, {47, "Inches"}, {44, "Feet"}};
  for (const auto& [code, name] : units) {
    SCOPED_TRACE(name);
    f.sensors[1]->record().pvUnit = code;
    ASSERT_TRUE(f.RunUntil([&] { return frame.edPV->text().contains(name); }, 5));
    QApplication::processEvents();
    EXPECT_EQ(frame.edPV->height(), oneLine) << frame.edPV->text().toStdString();
    EXPECT_FALSE(frame.edPV->wordWrap());
    EXPECT_LE(QFontMetrics(frame.edPV->font()).horizontalAdvance(frame.edPV->text()),
              frame.edPV->contentsRect().width())
        << frame.edPV->text().toStdString();
  }
}

// A new level repaints the band between the old and the new surface and the percent label, not
// the whole tank.
TEST(PanelRepaint, TheGaugeRepaintsTheBandBetweenTheLevelsAndThePercent) {
  TankGauge gauge;
  gauge.resize(150, 330);
  gauge.setValue(40);
  gauge.show();
  QApplication::processEvents();
  struct Regions : QObject {
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(e)->region();
      return false;
    }
    QRegion painted;
  } regions;
  gauge.installEventFilter(&regions);
  gauge.setValue(43);
  QApplication::processEvents();
  const QRect bounds = regions.painted.boundingRect();
  ASSERT_FALSE(regions.painted.isEmpty());
  EXPECT_LT(bounds.height(), gauge.height() / 4) << bounds.height();
  EXPECT_TRUE(regions.painted.contains(QPoint(gauge.width() / 2 - 17, gauge.height() / 2)));
  regions.painted = QRegion();
  gauge.setValue(43);
  QApplication::processEvents();
  EXPECT_TRUE(regions.painted.isEmpty());
}

}  // namespace
}  // namespace tv::test
