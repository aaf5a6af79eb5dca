#include <gtest/gtest.h>

#include <cmath>

#include "inventory/tank_alarms.h"
#include "store/records.h"

namespace tv {
namespace {

Inventory LevelOf(double level, double height = 10) {
  Inventory inventory;
  inventory.Level = UnitValue{level, "m"};
  inventory.Percent = level / height * 100;
  return inventory;
}

// The n-th second of the epoch: the times alarms are stamped with.
WallTime At(int seconds) {
  return WallTime(std::chrono::seconds(seconds));
}

TTank_Record AlarmedTank() {
  TTank_Record tank;
  tank.Height = 10;
  tank.Level_Alarm_On = true;
  tank.Alarm_Max_Level = 8;
  tank.Alarm_Min_Level = 2;
  tank.Alarm_Deadband = 0.2;
  return tank;
}

TEST(TankAlarms, AHighAlarmRisesAtItsLimitAndClearsOnlyADeadbandBelow) {
  TankAlarms alarms(AlarmLimitsFromRecord(AlarmedTank()));
  struct Step {
    double Level;
    bool Active;
  };
  // A rippling surface around the limit raises the alarm once.
  const Step steps[] = {{7.9, false}, {8.0, true},   {7.95, true},  {8.05, true},
                        {7.81, true}, {7.79, false}, {7.95, false}, {8.1, true}};
  int changes = 0;
  for (int i = 0; const auto& s : steps) {
    changes += static_cast<int>(alarms.Update(LevelOf(s.Level), At(++i)).size());
    EXPECT_EQ(alarms.State(TankAlarm::HighLevel).Active, s.Active) << s.Level;
    EXPECT_FALSE(alarms.State(TankAlarm::LowLevel).Active);
  }
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(alarms.State(TankAlarm::HighLevel).RaisedAt, At(8));
  EXPECT_EQ(alarms.State(TankAlarm::HighLevel).ClearedAt, At(6));
}

TEST(TankAlarms, ALowAlarmWorksTheOtherWayAndEachChangeSaysWhatCrossed) {
  TankAlarms alarms(AlarmLimitsFromRecord(AlarmedTank()));
  auto raised = alarms.Update(LevelOf(1.5), At(100));
  ASSERT_EQ(raised.size(), 1u);
  EXPECT_EQ(raised[0].Alarm, TankAlarm::LowLevel);
  EXPECT_TRUE(raised[0].Raised);
  EXPECT_EQ(raised[0].Value, 1.5);
  EXPECT_EQ(raised[0].Limit, 2);
  EXPECT_EQ(raised[0].Time, At(100));
  EXPECT_TRUE(alarms.Update(LevelOf(2.1), At(101)).empty());
  const auto cleared = alarms.Update(LevelOf(2.3), At(102));
  ASSERT_EQ(cleared.size(), 1u);
  EXPECT_FALSE(cleared[0].Raised);
  EXPECT_EQ(alarms.ActiveNames(), std::vector<std::string_view>{});
}

TEST(TankAlarms, PercentAndMaximumHeightFollowTheirOwnSwitches) {
  TTank_Record tank;
  tank.Height = 20;
  tank.Percent_Alarm_On = true;
  tank.Alarm_Max_Percent = 90;
  tank.Alarm_Min_Percent = 10;
  tank.Height_Alarm_On = true;
  tank.Alarm_Max_Height = 19;
  tank.Alarm_Max_Level = 1;  // level alarms are off: this limit is not used
  TankAlarms alarms(AlarmLimitsFromRecord(tank));
  alarms.Update(LevelOf(18.5, 20), At(1));  // 92.5 %
  EXPECT_EQ(alarms.ActiveNames(), (std::vector<std::string_view>{"high-percent"}));
  alarms.Update(LevelOf(19.2, 20), At(2));
  EXPECT_EQ(alarms.ActiveNames(),
            (std::vector<std::string_view>{"high-percent", "maximum-height"}));
  // The default deadband is half a percent of the height: 0.1 of 20.
  alarms.Update(LevelOf(18.95, 20), At(3));
  EXPECT_TRUE(alarms.State(TankAlarm::MaximumHeight).Active);
  alarms.Update(LevelOf(18.85, 20), At(4));
  EXPECT_FALSE(alarms.State(TankAlarm::MaximumHeight).Active);
  alarms.Update(LevelOf(1, 20), At(5));
  EXPECT_EQ(alarms.ActiveNames(), (std::vector<std::string_view>{"low-percent"}));
}

TEST(TankAlarms, AReadingWithoutALevelChangesNothing) {
  TankAlarms alarms(AlarmLimitsFromRecord(AlarmedTank()));
  alarms.Update(LevelOf(9), At(1));
  Inventory none;
  none.Reason = "no distance from the sensor";
  EXPECT_TRUE(alarms.Update(none, At(2)).empty());
  EXPECT_TRUE(alarms.State(TankAlarm::HighLevel).Active);
}

}  // namespace
}  // namespace tv
