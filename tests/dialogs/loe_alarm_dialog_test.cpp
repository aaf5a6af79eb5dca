// The loss-of-echo dialog's own rules: what it opens with, what each choice writes, the time's
// range and the No Alarm question, and how it reads a sensor's replies.

#include <gtest/gtest.h>

#include <algorithm>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "dialog_scenario.h"
#include "dialogs/loe_alarm_dialog.h"
#include "widgets/number_field.h"

namespace tv::test {
namespace {

using Kind = RecordingPrompter::Message::Kind;
using Sensor_Setup = std::function<void(sim::DeviceRecord&)>;

// The status line that every successful Save ends on; Updated_And_Closed waits for this exact text
// and then for the dialog to hide.
const QString kUpdated = QStringLiteral("Sensor Updated");
// The confirm box text is compared exactly, both when the edit is left at 0 and when Save meets a
// time of 0 with an alarm current checked.
const QString kQuestion = QStringLiteral(
    "A loss of echo time of 0 is the same as selecting No Alarm.\n"
    "Would you like to change loss of echo current to No Alarm?");

// Seeds the simulated record before the dialog reads it. The revision is part of the setup because
// the cases below show a revision 2 radar captioning the low current "3.8 mA" and revision 1
// sensors "3.5 mA".
Sensor_Setup Alarm(std::uint8_t current, std::uint8_t minutes, int softwareRevision = 2) {
  return [=](sim::DeviceRecord& r) {
    r.loeCurrent = current;
    r.loeMinutes = minutes;
    r.softwareRevision = static_cast<std::uint8_t>(softwareRevision);
  };
}

// Members are initialised in declaration order, so s exists before d's constructor takes its
// scheduler and prompter. The constructor returns once Save is enabled, that is, once the dialog
// has finished reading the sensor.
struct LossOfEcho {
  LossOfEcho(sim::Model model, const Sensor_Setup& setup)
      : s(model, setup), d(s.scheduler, s.prompter) {
    s.Open(d);
    s.Advance_Until([this] { return d.cmdSave->isEnabled(); });
  }
  // Qualified with test:: so the call reaches the shared helper rather than recursing into this
  // member.
  void Type(const QString& text) { test::Type(d.edLOE_Time, text); }
  // Returns the first of the three alarm choices that is checked, or nullptr when none is, so a
  // test expecting a button fails visibly on an empty group.
  QRadioButton* Checked() const {
    for (QRadioButton* b : {d.rb3mA, d.rb22mA, d.rbNoAlarm})
      if (b->isChecked()) return b;
    return nullptr;
  }
  // The writes the sensor received, each with its data byte.
  std::vector<std::pair<int, int>> Writes() const {
    // A request without data is recorded with -1, so it cannot be mistaken for a write of 0, as No
    // Alarm's time write of 129 is.
    std::vector<std::pair<int, int>> w;
    for (const auto& r : s.requests)
      w.emplace_back(r.command, r.data.empty() ? -1 : r.data[0]);
    return w;
  }
  // Cases check Writes and the record only after this returns true, so every write has been
  // answered.
  bool Updated_And_Closed() { return s.Shows_Then_Closes(d, kUpdated); }
  DialogScenario s;
  TfrmLOE_Alarm d;
};

TEST(LossOfEchoDialog, OpensWithTheSensorsCurrentAndMinutes) {
  const struct {
    const char* name;
    sim::Model model;
    Sensor_Setup setup;
    QRadioButton* const TfrmLOE_Alarm::*checked;
    QString minutes;
    bool timeEnabled;
    QString lowCaption;
    QString timeLabel;
  } cases[] = {
      // The radar reports two minutes as 160.
      {"radar, low current, 2 minutes", sim::Model::Radar, Alarm(sim::kLoeLow, 2),
       &TfrmLOE_Alarm::rb3mA, "2", true, "3.8 mA",
       "Enter loss of echo time in range 0 to 3 (minutes)"},
      {"radar of revision 1, 22 mA, 3 minutes", sim::Model::Radar, Alarm(sim::kLoeHigh, 3, 1),
       &TfrmLOE_Alarm::rb22mA, "3", true, "3.5 mA",
       "Enter loss of echo time in range 0 to 3 (minutes)"},
      {"ultrasonic, low current, 4 minutes", sim::Model::Ultrasonic, Alarm(sim::kLoeLow, 4, 1),
       &TfrmLOE_Alarm::rb3mA, "4", true, "3.5 mA",
       "Enter loss of echo time in range 0 to 4 (minutes)"},
      {"ultrasonic, no alarm", sim::Model::Ultrasonic, Alarm(sim::kLoeNone, 0, 1),
       &TfrmLOE_Alarm::rbNoAlarm, "0", false, "3.5 mA",
       "Enter loss of echo time in range 0 to 4 (minutes)"},
  };
  for (const auto& c : cases) {
    LossOfEcho l(c.model, c.setup);
    // The pointer to member picks this fixture's button for the case, for example rb22mA for the
    // revision 1 radar at 22 mA.
    EXPECT_EQ(l.Checked(), l.d.*c.checked) << c.name;
    EXPECT_EQ(l.d.edLOE_Time->text(), c.minutes) << c.name;
    EXPECT_EQ(l.d.edLOE_Time->isEnabled(), c.timeEnabled) << c.name;
    EXPECT_EQ(l.d.rb3mA->text(), c.lowCaption) << c.name;
    EXPECT_EQ(l.d.Label1->text(), c.timeLabel) << c.name;
    EXPECT_EQ(l.d.Status_Text(), "Sensor Data Received") << c.name;
    EXPECT_TRUE(l.s.Sent().empty()) << c.name;
  }
}

// Small codes 0 to 4 read as themselves and multiples of 80 as minutes (160 / 80 = 2). 251 reads
// as 3, while 5, 79 and 255 read as 0.
TEST(LossOfEchoDialog, ReportedTimesAreReadAsMinutes) {
  const std::pair<int, int> table[] = {{0, 0},  {1, 1},   {4, 4},   {5, 0},   {79, 0},
                                       {80, 1}, {160, 2}, {240, 3}, {251, 3}, {255, 0}};
  // Minutes is static, so the table is checked without a sensor or a dialog.
  for (const auto& [reported, minutes] : table)
    EXPECT_EQ(TfrmLOE_Alarm::Minutes(static_cast<std::uint8_t>(reported)), minutes) << reported;
}

// Each choice writes the current first, then the time; each reply confirms its write.
TEST(LossOfEchoDialog, EachChoiceWritesWhatItChanges) {
  // The expected bytes show the current codes as they go out: 22 mA as 0, the low current as 1 and
  // No Alarm as 240. When both change, the current is always written before the time.
  const struct {
    const char* name;
    sim::Model model;
    Sensor_Setup setup;
    std::function<void(LossOfEcho&)> change;
    std::vector<std::pair<int, int>> writes;
    std::uint8_t current;
    std::uint8_t minutes;
  } cases[] = {
      {"No Alarm",
       sim::Model::Radar,
       Alarm(sim::kLoeHigh, 2),
       [](LossOfEcho& l) { l.d.rbNoAlarm->click(); },
       {{127, 240}, {129, 0}},
       sim::kLoeNone,
       0},
      {"22 mA from no alarm sets a minute",
       sim::Model::Ultrasonic,
       Alarm(sim::kLoeNone, 0),
       [](LossOfEcho& l) {
         // Leaving No Alarm for a current fills in one minute and enables the edit, so the time
         // write carries 1 rather than the 0 that No Alarm stood for.
         l.d.rb22mA->click();
         EXPECT_EQ(l.d.edLOE_Time->text(), "1");
         EXPECT_TRUE(l.d.edLOE_Time->isEnabled());
       },
       {{127, 0}, {129, 1}},
       sim::kLoeHigh,
       1},
      {"the low current alone",
       sim::Model::Radar,
       Alarm(sim::kLoeHigh, 2),
       [](LossOfEcho& l) { l.d.rb3mA->click(); },
       {{127, 1}},
       sim::kLoeLow,
       2},
      // The radar answers 3 minutes with 240.
      {"the radar's time alone",
       sim::Model::Radar,
       Alarm(sim::kLoeHigh, 2),
       [](LossOfEcho& l) { l.Type("3"); },
       {{129, 3}},
       sim::kLoeHigh,
       3},
      {"the ultrasonic's time alone",
       sim::Model::Ultrasonic,
       Alarm(sim::kLoeLow, 2),
       [](LossOfEcho& l) { l.Type("4"); },
       {{129, 4}},
       sim::kLoeLow,
       4},
  };
  // Each case builds a fresh scenario, so no fault or record value carries over between cases.
  for (const auto& c : cases) {
    LossOfEcho l(c.model, c.setup);
    c.change(l);
    l.d.cmdSaveClick();
    EXPECT_TRUE(l.Updated_And_Closed()) << c.name;
    EXPECT_EQ(l.Writes(), c.writes) << c.name;
    EXPECT_EQ(l.s.sensor.record().loeCurrent, c.current) << c.name;
    EXPECT_EQ(l.s.sensor.record().loeMinutes, c.minutes) << c.name;
  }
}

TEST(LossOfEchoDialog, StatusLinesOfTheTwoWrites) {
  LossOfEcho l(sim::Model::Radar, Alarm(sim::kLoeHigh, 2));
  std::vector<QString> lines;
  // The trace hook runs at each request the sensor receives, so it captures the status line that
  // was showing when each write went out.
  l.s.sensor.onTrace = [&](const sim::Request&, const sim::wire::Bytes*) {
    lines.push_back(l.d.Status_Text());
  };
  l.d.rbNoAlarm->click();
  l.d.cmdSaveClick();
  ASSERT_TRUE(l.Updated_And_Closed());
  EXPECT_EQ(lines,
            (std::vector<QString>{"Writing Loss of Echo Current", "Writing Loss of Echo Time"}));
}

TEST(LossOfEchoDialog, LeavingTheTimeAtZeroAsksForNoAlarm) {
  for (const bool yes : {true, false}) {
    LossOfEcho l(sim::Model::Radar, Alarm(sim::kLoeHigh, 2));
    // The answer is queued before leaving the edit, so the confirm box already has the operator's
    // reply when it appears.
    l.s.prompter.answers.push_back(yes);
    l.Type("0");
    l.d.edLOE_TimeExit();
    ASSERT_EQ(l.s.prompter.shown.size(), 1u);
    EXPECT_EQ(l.s.prompter.shown[0].kind, Kind::ConfirmBox);
    EXPECT_EQ(l.s.prompter.shown[0].text, kQuestion);
    // Yes moves the choice to No Alarm and disables the edit. No keeps 22 mA with the edit
    // enabled. In both cases the text stays "0" and nothing is sent.
    EXPECT_EQ(l.Checked(), yes ? l.d.rbNoAlarm : l.d.rb22mA) << yes;
    EXPECT_EQ(l.d.edLOE_Time->isEnabled(), !yes) << yes;
    EXPECT_EQ(l.d.edLOE_Time->text(), "0");
    EXPECT_TRUE(l.s.Sent().empty());
  }
}

// Leaving the edit, and Save (Enter in the edit leaves nothing), refuse more minutes than the
// sensor takes, and a time that is none (an emptied edit once meant 0 minutes: no alarm); nothing
// is sent.
TEST(LossOfEchoDialog, ATimeAboveTheSensorsMaximumOrNoneIsRefused) {
  const struct {
    const char* name;
    sim::Model model;
    QString entered;
    std::function<void(LossOfEcho&)> act;
    QString message;
  } cases[] = {
      {"radar, leaving the edit", sim::Model::Radar, "4",
       [](LossOfEcho& l) { l.d.edLOE_TimeExit(); }, "Loss of echo time must be in range 0 to 3"},
      {"radar, Enter in the edit", sim::Model::Radar, "9",
       [](LossOfEcho& l) { QTest::keyClick(l.d.edLOE_Time, Qt::Key_Return); },
       "Loss of echo time must be in range 0 to 3"},
      {"ultrasonic, Save", sim::Model::Ultrasonic, "5", [](LossOfEcho& l) { l.d.cmdSaveClick(); },
       "Loss of echo time must be in range 0 to 4"},
      {"two digits", sim::Model::Ultrasonic, "12", [](LossOfEcho& l) { l.d.cmdSaveClick(); },
       "Loss of echo time must be in range 0 to 4"},
      {"emptied, Enter in the edit", sim::Model::Radar, "",
       [](LossOfEcho& l) { QTest::keyClick(l.d.edLOE_Time, Qt::Key_Return); },
       "Loss of echo time is empty: enter a number."},
      {"emptied, leaving the edit", sim::Model::Radar, "",
       [](LossOfEcho& l) { l.d.edLOE_TimeExit(); }, "Loss of echo time is empty: enter a number."},
      {"a fraction", sim::Model::Radar, "1,5", [](LossOfEcho& l) { l.d.cmdSaveClick(); },
       "Loss of echo time: \"1,5\" is not a whole number."},
  };
  // Every case starts from the low current at 2 minutes, so a loeMinutes still at 2 proves that
  // nothing was written.
  for (const auto& c : cases) {
    LossOfEcho l(c.model, Alarm(sim::kLoeLow, 2));
    l.d.activateWindow();
    l.Type(c.entered);
    c.act(l);
    // Three simulated seconds leave ample time for any write that was wrongly started to show up
    // in Sent.
    l.s.Advance(3000);
    ASSERT_EQ(l.s.prompter.shown.size(), 1u) << c.name;
    EXPECT_EQ(l.s.prompter.shown[0].kind, Kind::ErrorBox) << c.name;
    EXPECT_EQ(l.s.prompter.shown[0].text, c.message) << c.name;
    // The refused text is left selected for retyping. In the emptied cases both the selection and
    // the text are empty.
    EXPECT_EQ(l.d.edLOE_Time->selectedText(), c.entered) << c.name;
    EXPECT_TRUE(l.s.Sent().empty()) << c.name;
    EXPECT_TRUE(l.d.isVisible()) << c.name;
    EXPECT_EQ(l.s.sensor.record().loeMinutes, 2) << c.name;
  }
}

// A sensor may answer "no alarm" with 251 rather than the 240 written.
TEST(LossOfEchoDialog, NoAlarmReadBackAs251IsConfirmed) {
  LossOfEcho l(sim::Model::Ultrasonic, Alarm(sim::kLoeLow, 2));
  // Only the reply to the No Alarm current write is changed, and 240 becomes 251. Confirmation
  // must accept either code, and the writes themselves are unchanged.
  l.s.port->tamper = [](int command, std::vector<std::uint8_t>& data) {
    if (command == 127 && data[0] == sim::kLoeNone) data[0] = 251;
  };
  l.d.rbNoAlarm->click();
  l.d.cmdSaveClick();
  EXPECT_TRUE(l.Updated_And_Closed());
  EXPECT_EQ(l.Writes(), (std::vector<std::pair<int, int>>{{127, 240}, {129, 0}}));
}

// Save (Enter in the edit) asks what leaving the edit asks: an alarm current with a time of 0
// would leave the sensor without an alarm although a current is shown.
TEST(LossOfEchoDialog, SaveWithNoTimeForAnAlarmCurrentAsksForNoAlarm) {
  const struct {
    const char* name;
    Sensor_Setup setup;
    std::function<void(LossOfEcho&)> choose;
    QString typed;
    bool yes;
    std::vector<std::pair<int, int>> writes;
    std::uint8_t current;
  } cases[] = {
      {"22 mA, 0, Yes",
       Alarm(sim::kLoeHigh, 2),
       [](LossOfEcho&) {},
       "0",
       true,
       {{127, 240}, {129, 0}},
       sim::kLoeNone},
      {"22 mA, 0, No", Alarm(sim::kLoeHigh, 2), [](LossOfEcho&) {}, "0", false, {}, sim::kLoeHigh},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LossOfEcho l(sim::Model::Radar, c.setup);
    l.d.activateWindow();
    c.choose(l);
    l.Type(c.typed);
    l.s.prompter.answers.push_back(c.yes);
    QTest::keyClick(l.d.edLOE_Time, Qt::Key_Return);
    ASSERT_EQ(l.s.prompter.shown.size(), 1u);
    EXPECT_EQ(l.s.prompter.shown[0].kind, Kind::ConfirmBox);
    EXPECT_EQ(l.s.prompter.shown[0].text, kQuestion);
    if (c.yes) {
      EXPECT_TRUE(l.Updated_And_Closed());
    } else {
      l.s.Advance(3000);
      EXPECT_TRUE(l.d.isVisible());
      EXPECT_EQ(l.d.edLOE_Time->selectedText(), c.typed);
    }
    EXPECT_EQ(l.Writes(), c.writes);
    EXPECT_EQ(l.s.sensor.record().loeCurrent, c.current);
  }
}

// Only a reported time that stands for the minutes written confirms them: a code the sensor
// has no minutes for is not 0 minutes.
TEST(LossOfEchoDialog, AnUnlistedTimeCodeConfirmsNoWrite) {
  LossOfEcho l(sim::Model::Ultrasonic, Alarm(sim::kLoeLow, 2));
  // Every reply to 129 is turned into 5. Minutes(5) gives 0, which matches the 0 written for No
  // Alarm, yet the dialog must not confirm. It keeps resending 129, hence at least two in five
  // seconds.
  l.s.port->tamper = [](int command, std::vector<std::uint8_t>& data) {
    if (command == 129) data[0] = 5;
  };
  l.d.rbNoAlarm->click();
  l.d.cmdSaveClick();
  l.s.Advance(5000);
  EXPECT_NE(l.d.Status_Text(), kUpdated);
  EXPECT_TRUE(l.d.isVisible());
  const std::vector<int> sent = l.s.Sent();
  EXPECT_GE(std::count(sent.begin(), sent.end(), 129), 2);
}

// A reply that differs from the current written has it written again; meanwhile the status line
// says what is being written, not the reply's "Success".
TEST(LossOfEchoDialog, ADifferingReplyIsWrittenAgainWithoutClaimingSuccess) {
  LossOfEcho l(sim::Model::Radar, Alarm(sim::kLoeHigh, 2));
  // Post-decrement lets only the first reply to 127 claim 22 mA. The second passes untouched, so
  // exactly two writes of 1 are expected before the dialog closes.
  int differ = 1;
  l.s.port->tamper = [&differ](int command, std::vector<std::uint8_t>& data) {
    if (command == 127 && differ-- > 0) data[0] = sim::kLoeHigh;
  };
  l.d.rb3mA->click();
  l.d.cmdSaveClick();
  std::vector<QString> texts;
  // Records each change of status text until the dialog hides. Between the writing line and
  // kUpdated there must be no other text, such as the reply's "Success".
  ASSERT_TRUE(l.s.Advance_Until([&] {
    if (texts.empty() || texts.back() != l.d.Status_Text()) texts.push_back(l.d.Status_Text());
    return !l.d.isVisible();
  }));
  EXPECT_EQ(texts, (std::vector<QString>{"Writing Loss of Echo Current", kUpdated}));
  EXPECT_EQ(l.Writes(), (std::vector<std::pair<int, int>>{{127, 1}, {127, 1}}));
  EXPECT_EQ(l.s.sensor.record().loeCurrent, sim::kLoeLow);
}

// A reply still on its way when the operator is back at the choice starts no write.
TEST(LossOfEchoDialog, AStrayReplyWhileTheOperatorChoosesSendsNothing) {
  LossOfEcho l(sim::Model::Radar, Alarm(sim::kLoeHigh, 2));
  l.d.rbNoAlarm->click();
  // A 127 request is sent through the session's HART object, not by the dialog, while the operator
  // is still choosing. Its reply arrives with no Save pending and must not start a write.
  l.s.HART().SendCommand_byValue(127, {}, {}, 0, 240, 0, 0);
  l.s.Advance(3000);
  // Only the hand-sent 127 appears, so the dialog added no request of its own after that reply.
  EXPECT_EQ(l.s.Sent(), std::vector<int>{127});
  EXPECT_TRUE(l.d.isVisible());
  EXPECT_EQ(l.d.Get_State(), -1);  // still waiting for the operator
}

}  // namespace
}  // namespace tv::test
