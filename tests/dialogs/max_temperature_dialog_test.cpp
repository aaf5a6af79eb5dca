// The max-temperature dialog's own rules against the simulated ultrasonic sensor: the value's
// text, the reset, the wait and the second read with their exact timing, and a read answered
// late or not at all.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "bound_dialog.h"
#include "dialogs/max_temperature_dialog.h"
#include "widgets/number_text.h"

namespace tv::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(MaxTemperatureDialog, TheValueIsShownWithAtMostTwoDecimals) {
  const struct {
    float celsius;
    const char* text;
  } cases[] = {{23.456f, "Max Temperature: 23.46 C"},
               {23.0f, "Max Temperature: 23 C"},
               {23.4f, "Max Temperature: 23.4 C"},
               {-5.125f, "Max Temperature: -5.13 C"},
               {0.004f, "Max Temperature: 0 C"}};
  for (const auto& c : cases)
    EXPECT_EQ(TfrmReset_Temperature::Temperature_Text(c.celsius), c.text);
}

struct Dialog : Bound_Dialog<TfrmReset_Temperature> {
  Dialog() : Bound_Dialog(sim::Model::Ultrasonic) {}

  // The status line's changes from now until the dialog closes (or `maxMs` pass), with the time
  // of each; the close is the last entry, as "closed".
  struct Change {
    std::int64_t ms;
    QString status;
  };
  std::vector<Change> Record(std::int64_t maxMs = 20000) {
    std::vector<Change> seen{{s.scheduler.nowMs(), d.Status_Text()}};
    s.Advance_Until(
        [&] {
          const QString now = d.Is_Bound() ? d.Status_Text() : QStringLiteral("closed");
          if (now != seen.back().status) seen.push_back({s.scheduler.nowMs(), now});
          return !d.Is_Bound();
        },
        maxMs);
    return seen;
  }
  static std::vector<QString> Texts(const std::vector<Change>& changes) {
    std::vector<QString> t;
    for (const auto& c : changes)
      t.push_back(c.status);
    return t;
  }
};

TEST(MaxTemperatureDialog, OpensWithTheValueLoadedAtStartAndCancelSendsNothing) {
  Dialog t;
  t.s.HART().Set_Ultrasonic_Max_Temperature(23.456f);
  t.s.Open(t.d);
  EXPECT_EQ(t.d.Status_Text(), "Querying Sensor");
  EXPECT_FALSE(t.d.cmdSave->isEnabled());
  t.s.Advance(TTankDialog::kStepIntervalMs);
  EXPECT_EQ(t.d.Status_Text(), " Sensor Data Received");
  EXPECT_EQ(t.d.lblTemperature->text(), "Max Temperature: 23.46 C");
  EXPECT_EQ(t.d.cmdSave->text(), "Reset");
  EXPECT_TRUE(t.d.cmdSave->isEnabled());
  t.d.cmdCancelClick();
  EXPECT_FALSE(t.d.Is_Bound());
  t.s.Advance(3000);
  EXPECT_TRUE(t.s.Sent().empty());
}

// Reset, its answer shown for a second, five seconds of waiting, one read, its value shown for
// four seconds.
TEST(MaxTemperatureDialog, ResetWaitsFiveSecondsReadsAgainAndClosesFourSecondsLater) {
  Dialog t;
  ASSERT_TRUE(t.Open());
  t.d.cmdSaveClick();
  const auto changes = t.Record();
  EXPECT_EQ(Dialog::Texts(changes),
            (std::vector<QString>{" Resetting Max Temperature", "Sensor Updated", "Waiting.... ",
                                  "Querying Sensor", "Sensor Data Received", "closed"}));
  ASSERT_EQ(changes.size(), 6u);
  EXPECT_EQ(changes[2].ms - changes[1].ms, 1000);
  EXPECT_EQ(changes[3].ms - changes[2].ms, 5000);
  EXPECT_LT(changes[4].ms - changes[3].ms, 1000);  // at the read's reply
  EXPECT_EQ(changes[5].ms - changes[4].ms, 4000);
  EXPECT_EQ(t.s.Sent(), (std::vector<int>{137, 137}));
  EXPECT_EQ(t.s.requests[0].data, Bytes{1});
  EXPECT_EQ(t.s.requests[1].data, Bytes{0});
  EXPECT_EQ(t.d.lblTemperature->text(),
            TfrmReset_Temperature::Temperature_Text(t.s.sensor.record().maxTemperatureC));
  EXPECT_EQ(t.d.lblTemperature->text(),
            TfrmReset_Temperature::Temperature_Text(t.s.HART().Get_Ultrasonic_Max_Temperature()));
}

// Once the reset is confirmed the question is not asked again, and the dialog offers no second
// reset; the next showing asks again.
TEST(MaxTemperatureDialog, AfterTheResetTheQuestionGivesWayToWhatWasDone) {
  Dialog t;
  ASSERT_TRUE(t.Open());
  EXPECT_EQ(t.d.lblQuestion->text(), "Reset the maximum temperature?");
  QTest::mouseClick(t.d.cmdSave, Qt::LeftButton);
  ASSERT_TRUE(t.Status_Becomes("Sensor Updated"));
  EXPECT_EQ(t.d.lblQuestion->text(), "The maximum temperature has been reset.");
  EXPECT_FALSE(t.d.cmdSave->isEnabled());
  ASSERT_TRUE(t.Closed(20000));  // after the read that follows the reset
  ASSERT_TRUE(t.Open());
  EXPECT_EQ(t.d.lblQuestion->text(), "Reset the maximum temperature?");
}

// The read is given one second: unanswered, the value in the session is shown; answered later,
// the answer's status is shown (and, as any status does, restarts the step timer) but it moves
// nothing and starts nothing again.
TEST(MaxTemperatureDialog, TheReadIsSentOnceAndGivenOneSecond) {
  for (const bool late : {false, true}) {
    Dialog t;
    ASSERT_TRUE(t.Open());
    t.d.cmdSaveClick();
    ASSERT_TRUE(t.s.Advance_Until([&] { return t.d.Status_Text() == "Waiting.... "; }));
    const QString shown = t.d.lblTemperature->text();
    if (late) {
      t.s.sensor.faults().delayMs = 1500;
    } else {
      t.s.sensor.faults().noReply = sim::FaultCount::always();
    }
    const auto changes = t.Record();
    std::vector<QString> expected{"Waiting.... ", "Querying Sensor", "Sensor Data Received"};
    if (late) expected.push_back("Success");
    expected.push_back("closed");
    EXPECT_EQ(Dialog::Texts(changes), expected) << late;
    ASSERT_EQ(changes.size(), expected.size());
    EXPECT_EQ(changes[2].ms - changes[1].ms, 1000) << late;
    EXPECT_EQ(changes.back().ms - changes[changes.size() - 2].ms, 4000) << late;
    EXPECT_EQ(t.d.lblTemperature->text(), shown) << late;
    t.s.Advance(10000);
    EXPECT_EQ(t.s.Sent(), (std::vector<int>{137, 137})) << late;
  }
}

}  // namespace
}  // namespace tv::test
