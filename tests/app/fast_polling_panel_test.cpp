// "Fast polling" in the panel's context menu: it switches the tank's controller, is kept per
// tank with the user's settings, and a panel made later for the same tank starts with it.

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>

#include "comm/communication_base.h"
#include "tank/ui/click_label.h"
#include "tank/ui/tank_frame.h"
#include "ui_fixture.h"

namespace tv::test {
namespace {

std::unique_ptr<TTankFrame> Panel(UiFixture& f, int index) {
  f.store->Get_First_Device();
  for (int i = 0; i < index; ++i)
    f.store->Get_Next_Device();
  return std::make_unique<TTankFrame>(f.store->Get_Tank(), f.store->Get_Device(), index,
                                      f.Context());
}

TEST(FastPollingPanel, TheContextMenuSwitchesTheTankAndTheChoiceIsKeptPerTank) {
  UiFixture f({Radar(), Ultrasonic()});
  auto first = Panel(f, 0);
  auto second = Panel(f, 1);
  EXPECT_EQ(first->contextMenuPolicy(), Qt::ActionsContextMenu);
  ASSERT_TRUE(first->actions().contains(first->actFastPolling));
  EXPECT_EQ(first->actFastPolling->text(), "Fast polling");
  EXPECT_TRUE(first->actFastPolling->isCheckable());
  EXPECT_FALSE(first->actFastPolling->isChecked());
  EXPECT_FALSE(first->Controller().Get_Fast_Polling());

  first->actFastPolling->trigger();
  EXPECT_TRUE(first->Controller().Get_Fast_Polling());
  EXPECT_TRUE(first->Comm_Channel().frameCompleteDelivery());
  EXPECT_FALSE(second->Controller().Get_Fast_Polling());

  // Made again (the program started again): tank 0 polls fast, tank 1 does not.
  first.reset();
  second.reset();
  first = Panel(f, 0);
  second = Panel(f, 1);
  EXPECT_TRUE(first->actFastPolling->isChecked());
  EXPECT_TRUE(first->Controller().Get_Fast_Polling());
  EXPECT_FALSE(second->actFastPolling->isChecked());
  EXPECT_FALSE(second->Controller().Get_Fast_Polling());

  first->actFastPolling->trigger();
  EXPECT_FALSE(first->Controller().Get_Fast_Polling());
  first = Panel(f, 0);
  EXPECT_FALSE(first->Controller().Get_Fast_Polling());
}

// Fast, the panel loads the sensor at the line's pace and shows its readings from command 3.
TEST(FastPollingPanel, AFastPanelLoadsAndShowsTheReadings) {
  UiFixture f({Radar()});
  auto panel = Panel(f, 0);
  panel->actFastPolling->trigger();
  panel->Start_Communication();
  ASSERT_TRUE(f.RunUntil([&] { return panel->Controller().Get_Allow_Direct_Edit(); }, 8, 100));
  // Command 3 brings distance and current together.
  ASSERT_TRUE(f.RunUntil(
      [&] { return panel->lblOperation->text() == "Reading Distance and Current"; }, 2, 10));
  EXPECT_TRUE(panel->edPV->text().startsWith("Distance to target: "))
      << panel->edPV->text().toStdString();
  EXPECT_NE(panel->edPV->text(), "Distance to target: No Echo");
  EXPECT_TRUE(panel->edCurrent->text().endsWith(" mA")) << panel->edCurrent->text().toStdString();
}

}  // namespace
}  // namespace tv::test
