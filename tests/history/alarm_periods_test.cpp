/*
 * Tests AlarmPeriods, which turns alarm raises and clearings into periods with a start second and
 * an end second, where an end of 0 means the period is still open. It also finds the periods that
 * overlap a span and closes open periods that EndAllBut is not told to keep. A later record drops
 * periods that ended more than a day before it.
 */
#include "history/alarm_periods.h"

#include <gtest/gtest.h>

#include "store/records.h"

namespace tv {
namespace {

// Only the alarm and its raised flag matter here; the other three fields are left empty or zero.
AlarmChange Change(TankAlarm alarm, bool raised) {
  return AlarmChange{alarm, raised, {}, 0, 0};
}

TEST(AlarmPeriods, ARaiseOpensAPeriodItsClearingEndsAndTheSpanShowsThoseThatOverlapIt) {
  AlarmPeriods periods;
  periods.Record(Change(TankAlarm::HighLevel, true), 100);
  periods.Record(Change(TankAlarm::MaximumHeight, true), 120);
  periods.Record(Change(TankAlarm::HighLevel, false), 150);
  // A clearing without its raise (the history began later) changes nothing.
  periods.Record(Change(TankAlarm::LowLevel, false), 160);
  periods.Record(Change(TankAlarm::HighLevel, true), 200);
  // all() is copied into a vector so that the whole list can be compared in one EXPECT_EQ.
  const std::vector<AlarmPeriod> all(periods.all().begin(), periods.all().end());
  // Periods keep the order of their raises, and the LowLevel clearing at 160 added none.
  EXPECT_EQ(all, (std::vector<AlarmPeriod>{{TankAlarm::HighLevel, 100, 150},
                                           {TankAlarm::MaximumHeight, 120, 0},
                                           {TankAlarm::HighLevel, 200, 0}}));
  // The first HighLevel period ended at 150 and the second starts at 200, so only the open
  // MaximumHeight period from 120 overlaps 151..199.
  EXPECT_EQ(periods.Within(151, 199),
            (std::vector<AlarmPeriod>{{TankAlarm::MaximumHeight, 120, 0}}));
  // The span ends before the first raise at 100.
  EXPECT_EQ(periods.Within(0, 99), std::vector<AlarmPeriod>{});
  // The first HighLevel period ends exactly at 150 and still counts, and the open MaximumHeight
  // period counts too; the period from 200 does not.
  EXPECT_EQ(periods.Within(150, 150).size(), 2u);
}

// New limits start the alarms afresh: what was active and is no longer ends at the next reading.
TEST(AlarmPeriods, AlarmsThatStopWithoutAClearingEndAtTheNextReading) {
  AlarmPeriods periods;
  periods.Record(Change(TankAlarm::HighLevel, true), 100);
  TTank_Record tank;
  tank.Height = 10;
  // This is a set of alarms built from a record with only the height set; passing it as the set to
  // keep closes the open HighLevel period at 130.
  const TankAlarms none(AlarmLimitsFromRecord(tank));
  periods.EndAllBut(none, 130);
  ASSERT_EQ(periods.all().size(), 1u);
  EXPECT_EQ(periods.all().front().to, 130u);
}

TEST(AlarmPeriods, PeriodsOverForADayGoAndAnActiveOneStays) {
  AlarmPeriods periods;
  periods.Record(Change(TankAlarm::LowLevel, true), 1'000);
  periods.Record(Change(TankAlarm::HighLevel, true), 2'000);
  periods.Record(Change(TankAlarm::HighLevel, false), 3'000);
  // The HighLevel period that ended at 3000 is now more than kDaySeconds old and goes. The
  // LowLevel period, still open, stays at the front, and the new HighPercent period makes two.
  periods.Record(Change(TankAlarm::HighPercent, true), 3'000 + AlarmPeriods::kDaySeconds + 1);
  ASSERT_EQ(periods.all().size(), 2u);
  EXPECT_EQ(periods.all().front().alarm, TankAlarm::LowLevel);
}

}  // namespace
}  // namespace tv
