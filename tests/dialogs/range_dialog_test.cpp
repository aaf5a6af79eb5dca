// The range dialog's own rules: what it shows, the unit switch, the limit and span checks with
// their messages, and the input filtering.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <optional>

#include "dialog_scenario.h"
#include "dialogs/range_dialog.h"
#include "support/comma_locale.h"
#include "widgets/number_field.h"

namespace tv::test {
namespace {

using Kind = RecordingPrompter::Message::Kind;

// Selects the whole input first, so the keys replace the old text instead of adding to it. For an
// empty text, typing nothing would leave the selection in place, so a Backspace is needed to clear
// it.
void Type(QLineEdit* edit, const QString& text) {
  edit->selectAll();
  if (text.isEmpty()) {
    QTest::keyClick(edit, Qt::Key_Backspace);
  } else {
    QTest::keyClicks(edit, text);
  }
}

// Leaves the input empty through a real key press, so the dialog sees the same edit an operator
// would make.
void Erase(QLineEdit* edit) {
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Backspace);
}

// Opens the dialog on a fresh scenario and waits until Save is enabled, which in these tests marks
// the end of the first read. The result of Advance_Until is ignored, so a read that never
// completes shows up later as failed expectations rather than here.
struct Range {
  explicit Range(sim::Model model, const std::function<void(sim::DeviceRecord&)>& setup = {})
      : s(model, setup), d(s.scheduler, s.prompter) {
    s.Open(d);
    s.Advance_Until([this] { return d.cmdSave->isEnabled(); });
  }
  // 20 mA and 4 mA distances, whole part and sub-unit part.
  void Enter(const QString& h20, const QString& l20, const QString& h4, const QString& l4) {
    Type(d.Ed20maDistanceH, h20);
    Type(d.Ed20maDistanceL, l20);
    Type(d.Ed4maDistanceH, h4);
    Type(d.Ed4maDistanceL, l4);
  }
  // Calls the change handler right after setting the index, so the conversion and any refusal
  // happen within this call and the test can check the result at once.
  void Switch_To(int units) {
    d.combo420_Units->setCurrentIndex(units);
    d.combo420_UnitsChange();
  }
  // What the operator sees: column labels, then 20 mA and 4 mA inputs; meters have no sub-unit.
  std::vector<QString> Shown() const {
    // Uses isVisibleTo with the dialog itself, so hidden sub-unit inputs drop out. In Feet this
    // gives two labels and four numbers, for example Feet, Inches, 2, 0, 20, 0. In Meters it gives
    // one label and two numbers.
    std::vector<QString> shown;
    for (const QLabel* l : {d.lblDistanceH, d.lblDistanceL})
      if (l->isVisibleTo(&d)) shown.push_back(l->text());
    for (const QLineEdit* e :
         {d.Ed20maDistanceH, d.Ed20maDistanceL, d.Ed4maDistanceH, d.Ed4maDistanceL})
      if (e->isVisibleTo(&d)) shown.push_back(e->text());
    return shown;
  }
  // Clicks through the mouse instead of calling cmdSaveClick, so a disabled Save button would do
  // nothing, as it would for the operator.
  void Press_Save() { QTest::mouseClick(d.cmdSave, Qt::LeftButton); }
  // The range the sensor holds, in inches.
  std::pair<double, double> Sensor_Range() const {
    return {s.sensor.record().urvInches, s.sensor.record().lrvInches};
  }
  // Looks for command 35, which these tests see as the range write, anywhere in what was sent.
  bool Wrote() const {
    const auto sent = s.Sent();
    return std::find(sent.begin(), sent.end(), 35) != sent.end();
  }

  // The scenario must be declared before the dialog: members are built in declaration order, and
  // the dialog's constructor takes the scenario's scheduler and prompter.
  DialogScenario s;
  TfrmRange d;
};

// The record holds 24 and 240 inches, shown as 2 ft 0 in and 20 ft 0 in. In meters the same values
// are 24 × 0.0254 = 0.6096 and 240 × 0.0254 = 6.096.
TEST(RangeDialog, OpensWithTheRangeOfTheRecordInItsUnit) {
  Range feet(sim::Model::Radar);
  EXPECT_EQ(feet.d.combo420_Units->currentText(), "Feet");
  EXPECT_EQ(feet.Shown(), (std::vector<QString>{"Feet", "Inches", "2", "0", "20", "0"}));

  // A metric range is one number in meters, whichever metric unit the sensor keeps it in.
  for (const std::uint8_t unit : {sim::kMetres, sim::kCentimetres}) {
    Range metres(sim::Model::Ultrasonic, [unit](sim::DeviceRecord& r) { r.rangeUnit = unit; });
    EXPECT_EQ(metres.d.combo420_Units->currentText(), "Meters");
    EXPECT_EQ(metres.Shown(), (std::vector<QString>{"Meters", "0.6096", "6.096"}));
  }
}

// QApplication gives the C library the user's locale; a German technician still sees "9.6" and
// can save it.
TEST(RangeDialog, UnderACommaLocaleTheFieldsShowAPointAndASaveGoesThrough) {
  // Puts the C library into a locale that uses a comma as the decimal mark. The test is skipped
  // where no such locale is installed.
  CommaLocale comma;
  if (!comma.ok()) GTEST_SKIP() << CommaLocale::kMissing;
  Range metres(sim::Model::Ultrasonic, [](sim::DeviceRecord& r) { r.rangeUnit = sim::kMetres; });
  EXPECT_EQ(metres.Shown(), (std::vector<QString>{"Meters", "0.6096", "6.096"}));
  Type(metres.d.Ed4maDistanceH, "6,125");
  metres.Press_Save();
  EXPECT_TRUE(metres.s.Messages().empty());
  ASSERT_TRUE(metres.s.Advance_Until([&] { return metres.d.Status_Text() == "Data Saved"; }));
  // 6,125 m is 612.5 cm, and 612.5 / 2.54 ≈ 241.14 inches. The tolerance allows for the rounding
  // of the stored value.
  EXPECT_NEAR(metres.s.sensor.record().lrvInches, 612.5 / 2.54, 0.05);
}

TEST(RangeDialog, SwitchingUnitsConvertsTheDistancesBothWays) {
  Range r(sim::Model::Radar);
  // 3 ft 4 in is 40 in, which is 1.016 m, and 20 ft is 240 in, which is 6.096 m. Converting back
  // from meters gives the same feet and inches, with nothing lost.
  r.Enter("3", "4", "20", "0");
  r.Switch_To(1);
  EXPECT_EQ(r.Shown(), (std::vector<QString>{"Meters", "1.016", "6.096"}));
  r.Switch_To(0);
  EXPECT_EQ(r.Shown(), (std::vector<QString>{"Feet", "Inches", "3", "4", "20", "0"}));
}

TEST(RangeDialog, AUnitSwitchOverAnEmptyInputKeepsTheUnitTheInputsHold) {
  Range r(sim::Model::Radar);
  // With the 4 mA feet empty, the switch is refused with a message. Both the combo box and the
  // column label stay in Feet.
  Erase(r.d.Ed4maDistanceH);
  r.Switch_To(1);
  EXPECT_EQ(r.s.Messages(), std::vector<QString>{"4 mA Feet is empty: enter a number."});
  EXPECT_EQ(r.d.combo420_Units->currentIndex(), 0);
  EXPECT_EQ(r.d.lblDistanceH->text(), "Feet");
}

TEST(RangeDialog, ChangingOnlyTheUnitWritesTheNewUnitAndTheConvertedDistances) {
  Range r(sim::Model::Radar);
  // The distances in inches are unchanged (24 and 240), so only the unit field differs in what the
  // sensor then holds.
  r.Switch_To(1);
  r.d.cmdSaveClick();
  ASSERT_TRUE(r.s.Advance_Until([&] { return r.d.Status_Text() == "Data Saved"; }));
  EXPECT_EQ(r.s.Sent().front(), 35);
  EXPECT_EQ(r.s.sensor.record().rangeUnit, sim::kMetres);
  EXPECT_NEAR(r.s.sensor.record().urvInches, 24.0, 0.01);
  EXPECT_NEAR(r.s.sensor.record().lrvInches, 240.0, 0.01);
}

// After the digit is deleted, the text matches what was read, so Save reports Data Saved at once,
// sends nothing, and the dialog closes after one step interval.
TEST(RangeDialog, TypingADigitAndDeletingItSavesNothingAndCloses) {
  Range r(sim::Model::Radar);
  QTest::keyClick(r.d.Ed20maDistanceL, Qt::Key_End);
  QTest::keyClicks(r.d.Ed20maDistanceL, "5");
  QTest::keyClick(r.d.Ed20maDistanceL, Qt::Key_Backspace);
  r.d.cmdSaveClick();
  EXPECT_EQ(r.d.Status_Text(), "Data Saved");
  r.s.Advance(TTankDialog::kStepIntervalMs);
  EXPECT_FALSE(r.d.isVisible());
  EXPECT_TRUE(r.s.Sent().empty());
}

TEST(RangeDialog, OnlyTheFirstNegativeDistanceIsCleared) {
  Range r(sim::Model::Radar);
  r.d.Ed20maDistanceH->setText("-2");
  r.d.Ed4maDistanceL->setText("-1");
  // Of the two negative inputs, only the 4 mA inches is set to 0, and the 20 mA feet keeps -2.
  r.d.Clear_Negative_Distance();
  EXPECT_EQ(r.d.Ed4maDistanceL->text(), "0");
  EXPECT_EQ(r.d.Ed20maDistanceH->text(), "-2");
}

// A frame received while 40 ft sits unchecked in an input must not trigger Save's checks or a
// write. Only the session's own command 1 goes out, and no message is shown.
TEST(RangeDialog, AFrameArrivingWhileTheOperatorTypesStartsNoWrite) {
  Range r(sim::Model::Radar);
  Type(r.d.Ed4maDistanceH, "40");  // beyond the sensor's limit, not yet checked
  r.s.HART().SendCommand_byValue(1, {}, {}, FixedNow(), 0, 0, 0);
  r.s.Advance(5000);
  EXPECT_EQ(r.s.Sent(), std::vector<int>{1});
  EXPECT_TRUE(r.d.isVisible());
  EXPECT_TRUE(r.s.Messages().empty());
}

TEST(RangeDialog, EveryReceivedFrameRestartsTheStepInterval) {
  Range r(sim::Model::Radar);
  // The answer to the write carries another sensor's address: the session drops it, but the
  // frame was received.
  r.s.sensor.faults().wrongAddress = sim::FaultCount::times(1);
  // Stays at -1 until a frame is received, so the ASSERT_GT below also fails when no frame arrives
  // at all.
  int receivedAt = -1;
  auto& channel = r.s.tank->Get_Comm_Channel();
  // The previous handler is captured by value before it is replaced and is still called, so the
  // dialog keeps receiving the frame. Without the capture, the wrapper would cut the dialog off.
  channel.OnReceive_CalibrationForm = [&, lamp = channel.OnReceive_CalibrationForm] {
    receivedAt = static_cast<int>(r.s.scheduler.nowMs());
    lamp();
  };
  Type(r.d.Ed4maDistanceL, "6");
  r.d.cmdSaveClick();
  const std::int64_t saved = r.s.scheduler.nowMs();
  ASSERT_TRUE(r.s.Advance_Until([&] { return r.s.requests.size() == 2; }));
  ASSERT_GT(receivedAt, saved);
  EXPECT_EQ(r.s.Sent(), (std::vector<int>{35, 35}));
  // The write went out again one interval after the frame, not one after the first write.
  EXPECT_EQ(r.s.requests[1].ms - r.s.requests[0].ms,
            receivedAt + TTankDialog::kStepIntervalMs - saved);
}

// Nothing typed is dropped (as a filter did, merging "3,5" into 35), and an input left empty stays
// empty: it is no distance, not 0.
TEST(RangeDialog, InputsKeepWhatIsTypedAndShowTheNumberWhenLeft) {
  Range r(sim::Model::Radar);
  // Focus changes and Tab only take effect in an active window. Without this wait, hasFocus would
  // be false whatever the input did.
  r.d.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&r.d));
  const struct {
    QLineEdit* edit;
    QString typed, left;
  } cases[] = {
      {r.d.Ed20maDistanceH, "a1.5x", "a1.5x"},
      {r.d.Ed20maDistanceL, "3,5", "3.5"},
      {r.d.Ed4maDistanceH, "123456789012", "123456789012"},
      {r.d.Ed4maDistanceL, "", ""},
  };
  // Each input keeps the text exactly as typed. After focus leaves, only a valid number is
  // rewritten: "3,5" becomes "3.5". Invalid text and an empty input are left as they are.
  for (const auto& c : cases) {
    c.edit->setFocus(Qt::OtherFocusReason);
    Type(c.edit, c.typed);
    EXPECT_EQ(c.edit->text(), c.typed) << c.typed.toStdString();
    QTest::keyClick(c.edit, Qt::Key_Tab);
    // Confirms that Tab really moved focus, so the next check sees the text after focus left the
    // input.
    EXPECT_FALSE(c.edit->hasFocus());
    EXPECT_EQ(c.edit->text(), c.left) << c.typed.toStdString();
  }
}

// Typed into the real inputs, Save pressed: what reaches the sensor, and what is refused.
struct SaveCase {
  const char* name;
  std::function<void(TfrmRange&)> enter;
  std::vector<QString> messages;
  // The range the sensor then holds in inches (20 mA, 4 mA), or nothing written.
  std::optional<std::pair<double, double>> written;
  // Replies handed to the prompter for its confirm boxes, in order. The default is empty for cases
  // where no question is expected.
  std::deque<bool> answers = {};
};

class RangeSave : public ::testing::TestWithParam<SaveCase> {};

TEST_P(RangeSave, WhatReachesTheSensor) {
  const SaveCase& c = GetParam();
  Range r(sim::Model::Radar);
  r.s.prompter.answers = c.answers;
  // Taken before any typing, so a refused case can show that the sensor's range did not change.
  const auto before = r.Sensor_Range();
  c.enter(r.d);
  r.Press_Save();
  // Gives a write, and the reply to it, time to finish before the sensor's range is read.
  r.s.Advance(3000);
  EXPECT_EQ(r.s.Messages(), c.messages);
  if (c.written) {
    EXPECT_EQ(r.s.Sent().front(), 35);
    EXPECT_NEAR(r.Sensor_Range().first, c.written->first, 0.01);
    EXPECT_NEAR(r.Sensor_Range().second, c.written->second, 0.01);
  } else {
    EXPECT_FALSE(r.Wrote());
    EXPECT_EQ(r.Sensor_Range(), before);
    EXPECT_TRUE(r.d.isVisible());
  }
}

// Each case's name becomes the test's name. In the comma case, 20 ft 3.5 in is 243.5 in, while the
// 20 mA point stays at 24 in. In the equal-points case, 12 ft to 12 ft is a span of zero, below
// the 12 inch minimum.
INSTANTIATE_TEST_SUITE_P(
    RangeDialog, RangeSave,
    ::testing::Values(
        // Clearing the 4 mA feet used to write 0 ft and the inches.
        SaveCase{"AnEmptiedFourMilliampFeetIsRefused",
                 [](TfrmRange& d) { Erase(d.Ed4maDistanceH); },
                 {"4 mA Feet is empty: enter a number."},
                 std::nullopt},
        SaveCase{"AnEmptiedInchesIsRefused",
                 [](TfrmRange& d) { Erase(d.Ed20maDistanceL); },
                 {"20 mA Inches is empty: enter a number."},
                 std::nullopt},
        // "3,5" used to become 35 inches.
        SaveCase{"ACommaMarksTheInchesDecimals",
                 [](TfrmRange& d) { Type(d.Ed4maDistanceL, "3,5"); },
                 {},
                 std::pair{24.0, 243.5}},
        SaveCase{"APointToo",
                 [](TfrmRange& d) { Type(d.Ed4maDistanceL, "3.5"); },
                 {},
                 std::pair{24.0, 243.5}},
        SaveCase{"WholeFeetOnly",
                 [](TfrmRange& d) { Type(d.Ed4maDistanceH, "19,5"); },
                 {"4 mA Feet: \"19,5\" is not a whole number."},
                 std::nullopt},
        SaveCase{"TwoMarksAreNoNumber",
                 [](TfrmRange& d) { Type(d.Ed4maDistanceL, "1.000,5"); },
                 {"4 mA Inches: \"1.000,5\" is not a number. Use digits and one decimal mark, "
                  "\".\" or \",\"."},
                 std::nullopt},
        // The inverted output is named; No writes nothing.
        SaveCase{"AFourMilliampPointNearerThanTheTwentyIsAsked",
                 [](TfrmRange& d) {
                   Type(d.Ed20maDistanceH, "20");
                   Type(d.Ed4maDistanceH, "3");
                 },
                 {"The 4 mA distance (3 Feet 0 Inches) is not beyond the 20 mA distance (20 Feet "
                  "0 Inches).\nThe output would be inverted: the loop current would rise as the "
                  "level falls.\n\nWrite this inverted range?"},
                 std::nullopt,
                 {false}},
        SaveCase{"EqualPointsAreNoSpan",
                 [](TfrmRange& d) {
                   Type(d.Ed20maDistanceH, "12");
                   Type(d.Ed4maDistanceH, "12");
                 },
                 {"Error: the sensor's minimum span is:\n    12 Inches or\n    1 Feet or\n    "
                  "0.305 Meters"},
                 std::nullopt}),
    [](const auto& p) { return std::string(p.param.name); });

// Yes to the inverted output writes it as entered.
TEST(RangeDialog, AnInvertedRangeConfirmedIsWritten) {
  Range r(sim::Model::Radar);
  // A single Yes answers the inverted-range question. The 20 mA point is written as 20 ft (240 in)
  // and the 4 mA point as 3 ft (36 in).
  r.s.prompter.answers = {true};
  Type(r.d.Ed20maDistanceH, "20");
  Type(r.d.Ed4maDistanceH, "3");
  r.Press_Save();
  ASSERT_TRUE(r.s.Advance_Until([&] { return r.d.Status_Text() == "Data Saved"; }));
  ASSERT_EQ(r.s.prompter.shown.size(), 1u);
  EXPECT_EQ(r.s.prompter.shown[0].kind, Kind::ConfirmBox);
  EXPECT_NEAR(r.Sensor_Range().first, 240.0, 0.01);
  EXPECT_NEAR(r.Sensor_Range().second, 36.0, 0.01);
}

// A metric range is entered as one number in meters, either decimal mark.
TEST(RangeDialog, MetersAreOneNumberWithEitherDecimalMark) {
  // Under a comma locale, 1,5 m and 6.5 m are both read as numbers and written as 150 / 2.54 ≈
  // 59.06 in and 650 / 2.54 ≈ 255.91 in.
  const CommaLocale comma;
  if (!comma.ok()) GTEST_SKIP() << CommaLocale::kMissing;
  Range r(sim::Model::Ultrasonic, [](sim::DeviceRecord& rec) { rec.rangeUnit = sim::kMetres; });
  Type(r.d.Ed20maDistanceH, "1,5");
  Type(r.d.Ed4maDistanceH, "6.5");
  r.Press_Save();
  ASSERT_TRUE(r.s.Advance_Until([&] { return r.d.Status_Text() == "Data Saved"; }));
  EXPECT_TRUE(r.s.Messages().empty());
  EXPECT_EQ(r.s.sensor.record().rangeUnit, sim::kMetres);
  EXPECT_NEAR(r.Sensor_Range().first, 150 / 2.54, 0.01);
  EXPECT_NEAR(r.Sensor_Range().second, 650 / 2.54, 0.01);
}

// Entries as the operator types them, the answers to the questions, and what happens on Save.
struct CheckCase {
  const char* name;
  sim::Model model;
  QString h20, l20, h4, l4;
  std::deque<bool> answers;
  std::vector<RecordingPrompter::Message> messages;
  bool writes;
};

// The lower sensor limit of 1 ft appears in both below-limit questions. Their texts are built from
// it so the cases below can compare the whole message.
const QString kLow1Foot = "1 Foot 0 Inches";
const QString kSpan =
    "Error: the sensor's minimum span is:\n    12 Inches or\n    1 Feet or\n    0.305 Meters";
const QString kM4Low = "The 4mA distance is below the Lower Sensor limit of \n" + kLow1Foot +
                       ".\n\nTargets closer than \n" + kLow1Foot +
                       " will not be detected.\nContinue programming 20mA distance?";
const QString kM20Low = "The 20mA distance is below the Lower Sensor limit of \n" + kLow1Foot +
                        ".\n\nTargets closer than " + kLow1Foot +
                        " will not be detected.\nContinue programming 20mA distance?";

class RangeCheck : public ::testing::TestWithParam<CheckCase> {};

// Messages are compared by kind and text in the order shown. The dialog stays visible within 500
// ms, whether or not the write went out.
TEST_P(RangeCheck, MessagesAndWhetherTheWriteGoesOut) {
  const CheckCase& c = GetParam();
  Range r(c.model);
  r.s.prompter.answers = c.answers;
  r.Enter(c.h20, c.l20, c.h4, c.l4);
  r.d.cmdSaveClick();
  r.s.Advance(500);
  ASSERT_EQ(r.s.prompter.shown.size(), c.messages.size());
  for (std::size_t i = 0; i < c.messages.size(); ++i) {
    EXPECT_EQ(r.s.prompter.shown[i].kind, c.messages[i].kind) << i;
    EXPECT_EQ(r.s.prompter.shown[i].text, c.messages[i].text) << i;
  }
  EXPECT_EQ(r.Wrote(), c.writes);
  EXPECT_TRUE(r.d.isVisible());
}

// For the radar, 29 ft 11.5 in is within its 30 ft limit and 30 ft 1 in is beyond it. The
// ultrasonic accepts 29 ft 11 in, under 1.2 × 25 = 30 ft. In the span case, 9 ft 6 in is 114 in
// and 10 ft is 120 in, a span of 6 in, below the 12 inch minimum.
INSTANTIATE_TEST_SUITE_P(
    RangeDialog, RangeCheck,
    ::testing::Values(
        CheckCase{"WithinTheLimits", sim::Model::Radar, "3", "0", "29", "11.5", {}, {}, true},
        CheckCase{"BeyondTheRadarsLimit",
                  sim::Model::Radar,
                  "3",
                  "0",
                  "30",
                  "1",
                  {},
                  {{Kind::ErrorBox, "4mA distance exceeds the sensor limit of 30 Feet"}},
                  false},
        CheckCase{"RatedUltrasonicGoesToOnePointTwoTimesItsLimit",
                  sim::Model::Ultrasonic,
                  "3",
                  "0",
                  "29",
                  "11",
                  {},
                  {},
                  true},
        CheckCase{"BeyondTheUltrasonicsRating",
                  sim::Model::Ultrasonic,
                  "3",
                  "0",
                  "30",
                  "1",
                  {},
                  {{Kind::ErrorBox,
                    "4mA distance exceeds the sensor rating of 25 Feet\n   and "
                    "the absolute limit of 30 Feet"}},
                  false},
        CheckCase{"TwentyBeyondTheUltrasonicsRating",
                  sim::Model::Ultrasonic,
                  "31",
                  "0",
                  "20",
                  "0",
                  {},
                  {{Kind::ErrorBox,
                    "20mA distance exceeds the sensor rating of 25 Feet\n   and "
                    "the absolute limit of 30 Feet"}},
                  false},
        CheckCase{"BelowTheLowerLimitYesThenTheSpanError",
                  sim::Model::Ultrasonic,
                  "0",
                  "0",
                  "0",
                  "6",
                  {true},
                  {{Kind::ConfirmBox, kM4Low}, {Kind::ErrorBox, kSpan}},
                  false},
        CheckCase{"TwentyBelowTheLowerLimitNo",
                  sim::Model::Ultrasonic,
                  "0",
                  "6",
                  "20",
                  "0",
                  {false},
                  {{Kind::ConfirmBox, kM20Low}},
                  false},
        CheckCase{"TwentyBelowTheLowerLimitYes",
                  sim::Model::Ultrasonic,
                  "0",
                  "6",
                  "20",
                  "0",
                  {true},
                  {{Kind::ConfirmBox, kM20Low}},
                  true},
        CheckCase{"SpanBelowTheMinimum",
                  sim::Model::Radar,
                  "9",
                  "6",
                  "10",
                  "0",
                  {},
                  {{Kind::ErrorBox, kSpan}},
                  false},
        CheckCase{"AnEmptyInput",
                  sim::Model::Radar,
                  "3",
                  "",
                  "20",
                  "0",
                  {},
                  {{Kind::ErrorBox, "20 mA Inches is empty: enter a number."}},
                  false},
        CheckCase{"APointAlone",
                  sim::Model::Radar,
                  "3",
                  "0",
                  "20",
                  ".",
                  {},
                  {{Kind::ErrorBox,
                    "4 mA Inches: \".\" is not a number. Use digits and one decimal mark, "
                    "\".\" or \",\"."}},
                  false}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace tv::test
