/*
 * Tests how the tool windows attach to the main window. They check that a reading history is kept
 * for each tank, and that each tank panel's context menu and the Tools menu gain Trend and
 * Communication actions. They also check that these actions open trend windows and the frame
 * monitor. Each test builds a Tools bundle: the UI fixture, a main window made from the fixture's
 * context, and the tool windows installed with a wall clock driven by the fixture's scheduler.
 * Advancing the scheduler therefore moves both the sensor polling and the reading time stamps.
 */
#include "app/tool_windows.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include "app/main_window.h"
#include "hart/hart_base.h"
#include "history/tank_history.h"
#include "support/wall_time.h"
#include "tank/ui/tank_frame.h"
#include "tools/frame_monitor.h"
#include "tools/trend_window.h"
#include "ui_fixture.h"

namespace tv::test {
namespace {

// Fixed start instant in Unix milliseconds for the scheduler-driven wall clock, so recorded
// seconds are the same on every run.
constexpr std::int64_t kT0 = 1'797'000'000'000;

// Scans the panel's own actions, which the tool windows add for its context menu, and returns the
// first whose visible text matches exactly, or nullptr so a test can assert the action was added.
QAction* PanelAction(TTankFrame& frame, const QString& text) {
  for (QAction* a : frame.actions())
    if (a->text() == text) return a;
  return nullptr;
}

struct Tools {
  // Member order matters here: f is declared before main, so the fixture is built before main asks
  // it for its context.
  explicit Tools(const std::vector<sim::SensorConfig>& sensors) : f(sensors), main(f.Context()) {
    tools =
        Install_Tool_Windows(main, f.prompter, SchedulerWallClock(f.scheduler, FromUnixMs(kT0)));
    main.show();
  }
  ~Tools() { tools.reset(); }  // before the main window, as the program does
  // No bounds check on k; callers pass indexes below the number of sensors given to the
  // constructor.
  TTankFrame& Panel(int k) const { return *main.TankFrames()[static_cast<std::size_t>(k)]; }

  UiFixture f;
  TfrmMain main;
  std::unique_ptr<ToolWindows> tools;
};

TEST(ToolWindows, EveryTanksReadingsAreKeptAndItsPanelOpensItsTrend) {
  Tools t({Radar(), Ultrasonic()});
  t.main.cmdStartDataLinkClick();
  // Thirty seconds of scheduler time, enough for more than ten readings per tank once the link is
  // started.
  t.f.scheduler.advance(30'000);
  for (int k = 0; k < 2; ++k) {
    EXPECT_GT(t.tools->History(k).readings().size(), 10u) << k;
    EXPECT_EQ(t.Panel(k).contextMenuPolicy(), Qt::ActionsContextMenu);
  }
  // Trend windows are made lazily, so none exists for tank 1 until its panel's Trend action is
  // triggered.
  EXPECT_EQ(t.tools->Trend(1), nullptr);
  QAction* trend = PanelAction(t.Panel(1), "Trend");
  ASSERT_NE(trend, nullptr);
  trend->trigger();
  TrendWindow* window = t.tools->Trend(1);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle(), "Trend - Tank 1");
  EXPECT_FALSE(window->Shown().current.isEmpty());
  // Opened again, the same window.
  trend->trigger();
  EXPECT_EQ(t.tools->Trend(1), window);
}

TEST(ToolWindows, TheToolsTrendServesTheTankInEditMode) {
  Tools t({Radar()});
  // The Tools menu's Trend action serves only the tank in edit mode, so it stays disabled until an
  // edit frame exists.
  EXPECT_FALSE(t.tools->mnuTrend->isEnabled());
  EXPECT_TRUE(t.main.mnuTools->actions().contains(t.tools->mnuTrend));
  EXPECT_TRUE(t.main.mnuTools->actions().contains(t.tools->mnuCommunication));
  t.main.cmdStartDataLinkClick();
  // RunUntil keeps the scheduler running until the condition holds; the ASSERT stops the test if
  // edit mode is never reached.
  ASSERT_TRUE(t.f.RunUntil([&] { return t.main.Edit_Frame() != nullptr; }));
  EXPECT_TRUE(t.tools->mnuTrend->isEnabled());
  t.tools->mnuTrend->trigger();
  ASSERT_NE(t.tools->Trend(0), nullptr);
  EXPECT_TRUE(t.tools->Trend(0)->isVisible());
  t.main.cmdStopDataLinkClick();
  EXPECT_FALSE(t.tools->mnuTrend->isEnabled());
}

TEST(ToolWindows, TheMonitorOpensOnAPanelsLineAndKeepsRecordingAcrossEditModeAndRestarts) {
  Tools t({Radar()});
  FrameMonitor& monitor = t.tools->Monitor();
  EXPECT_FALSE(monitor.isVisible());
  QAction* communication = PanelAction(t.Panel(0), "Communication");
  ASSERT_NE(communication, nullptr);
  communication->trigger();
  EXPECT_TRUE(monitor.isVisible());
  EXPECT_TRUE(t.tools->mnuCommunication->isChecked());
  // Opening from panel 0's menu selects that panel's tank in the monitor and starts recording at
  // once.
  EXPECT_EQ(monitor.Selected_Tank(), 0);
  EXPECT_TRUE(monitor.Recording());

  t.main.cmdStartDataLinkClick();
  ASSERT_TRUE(t.f.RunUntil([&] { return t.main.Edit_Frame() != nullptr; }));
  // Leaving edit mode clears the session's debug event; the monitor hooks it again.
  t.main.cmdStopDataLinkClick();
  ASSERT_FALSE(t.Panel(0).HART().On_Debug == nullptr);
  t.main.cmdStartDataLinkClick();
  // Rows are counted before advancing, so only frames recorded after the restart are counted as
  // replies.
  const int rows = monitor.model->rowCount();
  t.f.scheduler.advance(10'000);
  int replies = 0;
  for (int i = rows; i < monitor.model->rowCount(); ++i)
    replies += monitor.model->Row(i).frame.direction == Transaction::Direction::Reply;
  // At least eight replies in ten seconds shows the monitor is still hooked to the restarted
  // session, not just holding old rows.
  EXPECT_GE(replies, 8);

  t.tools->mnuCommunication->trigger();  // closes it
  EXPECT_FALSE(monitor.isVisible());
  EXPECT_FALSE(monitor.Recording());
  // Opened again from the Tools menu: recording from the start.
  t.tools->mnuCommunication->trigger();
  EXPECT_TRUE(monitor.isVisible());
  EXPECT_TRUE(monitor.Recording());
  // Reopening starts a fresh recording, so the rows from before the close are gone.
  EXPECT_EQ(monitor.model->rowCount(), 0);
  t.f.scheduler.advance(3'000);
  EXPECT_GE(monitor.model->rowCount(), 5);
}

}  // namespace
}  // namespace tv::test
