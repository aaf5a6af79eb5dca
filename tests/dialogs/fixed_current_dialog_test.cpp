// The fixed-current dialog's own rules: a signalling sensor opens without a query, any other is
// asked with 140 until it answers; each mode's write; the current's checks.

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "dialog_scenario.h"
#include "dialogs/fixed_current_dialog.h"
#include "sim/wire.h"
#include "support/comma_locale.h"
#include "widgets/number_field.h"

namespace tv::test {
namespace {

using Kind = RecordingPrompter::Message::Kind;
using Sensor_Setup = std::function<void(sim::DeviceRecord&)>;

// %1 is filled with exactly what was typed.
const QString kNotANumber = QStringLiteral(
    "Fixed Current: \"%1\" is not a number. Use digits and one decimal mark, \".\" or \",\".");

// An ultrasonic scenario whose dialog is opened at once. `s` is declared before `d` so the dialog
// can use its scheduler and prompter.
struct Fixed {
  explicit Fixed(const Sensor_Setup& setup = {})
      : s(sim::Model::Ultrasonic, setup), d(s.scheduler, s.prompter) {
    s.Open(d);
  }
  bool Shown() {
    // An enabled Save button is taken as the sign that the sensor's settings are shown.
    return s.Advance_Until([this] { return d.cmdSave->isEnabled(); });
  }
  void Type(const QString& text) { test::Type(d.edFixed_Current, text); }
  // After selecting the mode, calls the group's click handler directly, so the dialog reacts as it
  // would to an operator's click.
  void Choose(int mode) {
    d.Select_Mode(mode);
    d.rgFixedCurrentModeClick();
  }
  // True when "Sensor Updated" is shown and the dialog has closed one step interval later.
  bool Updated_And_Closed() { return s.Shows_Then_Closes(d, "Sensor Updated"); }
  DialogScenario s;
  TfrmFixed_Current d;
};

TEST(FixedCurrentDialog, ASignallingSensorOpensWithoutAQuery) {
  Fixed f;
  // With the default record the loop signals, so one step interval on, everything is enabled with
  // no request sent.
  f.s.Advance(TTankDialog::kStepIntervalMs);
  EXPECT_TRUE(f.d.cmdSave->isEnabled());
  EXPECT_TRUE(f.d.rgFixedCurrentMode->isEnabled());
  EXPECT_EQ(f.d.Selected_Mode(), TfrmFixed_Current::kSignaling);
  EXPECT_EQ(f.d.edFixed_Current->text(), "0.0");
  // It has asked nothing, so it says it has what it shows.
  EXPECT_EQ(f.d.Status_Text(), " Sensor Data Received");
  f.s.Advance(3000);
  EXPECT_TRUE(f.s.Sent().empty());
}

// A sensor whose loop does not signal is asked every interval until it answers.
TEST(FixedCurrentDialog, OtherwiseItAsksWith140UntilTheSensorAnswers) {
  const struct {
    const char* name;
    Sensor_Setup setup;
    int mode;
    QString current;
  } cases[] = {
      {"fixed until the next reboot", [](sim::DeviceRecord& r) { r.fixedUntilReboot = 8.25f; },
       TfrmFixed_Current::kUntilReboot, "8.25"},
      {"fixed for good", [](sim::DeviceRecord& r) { r.fixedPermanent = 12.5f; },
       TfrmFixed_Current::kPermanent, "12.5"},
      {"multidropped", [](sim::DeviceRecord& r) { r.loopCurrentMode = 0; },
       TfrmFixed_Current::kPermanent, "4"},
  };
  for (const auto& c : cases) {
    Fixed f(c.setup);
    // The first two 140 queries go unanswered, so the dialog sends 140 three times, one step
    // interval apart, each with five zero data bytes.
    f.s.sensor.faults().noReply = sim::FaultCount::times(2);
    f.s.Advance(1);
    EXPECT_FALSE(f.d.cmdSave->isEnabled()) << c.name;
    ASSERT_TRUE(f.Shown()) << c.name;
    ASSERT_EQ(f.s.Sent(), (std::vector<int>{140, 140, 140})) << c.name;
    EXPECT_EQ(f.s.requests[1].ms - f.s.requests[0].ms, TTankDialog::kStepIntervalMs);
    EXPECT_EQ(f.s.requests[0].data, (std::vector<std::uint8_t>{0, 0, 0, 0, 0})) << c.name;
    EXPECT_EQ(f.d.Status_Text(), " Sensor Data Received") << c.name;
    EXPECT_EQ(f.d.Selected_Mode(), c.mode) << c.name;
    EXPECT_EQ(f.d.edFixed_Current->text(), c.current) << c.name;
  }
}

TEST(FixedCurrentDialog, EachModeIsWrittenWithItsCommand) {
  const struct {
    const char* name;
    Sensor_Setup setup;
    int mode;
    QString current;
    int command;
    std::vector<std::uint8_t> data;
    std::function<bool(const sim::DeviceRecord&)> holds;
  } cases[] = {
      {"permanent 12.5",
       {},
       TfrmFixed_Current::kPermanent,
       "12.5",
       140,
       {0x41, 0x48, 0x00, 0x00, 1},
       [](const sim::DeviceRecord& r) { return r.fixedPermanent == 12.5f; }},
      {"until the next reboot, 22",
       {},
       TfrmFixed_Current::kUntilReboot,
       "22",
       40,
       {0x41, 0xB0, 0x00, 0x00},
       [](const sim::DeviceRecord& r) { return r.fixedUntilReboot == 22.0f; }},
      {"signalling again",
       [](sim::DeviceRecord& r) { r.fixedPermanent = 6.0f; },
       TfrmFixed_Current::kSignaling,
       "",
       6,
       {0, 1},
       [](const sim::DeviceRecord& r) { return !r.fixedPermanent && r.loopCurrentMode == 1; }},
  };
  for (const auto& c : cases) {
    Fixed f(c.setup);
    ASSERT_TRUE(f.Shown()) << c.name;
    // Requests from opening are cleared, so Sent and requests[0] hold only the write.
    f.s.requests.clear();
    f.Choose(c.mode);
    // Signalling mode writes no current, so nothing is typed for it.
    if (!c.current.isEmpty()) f.Type(c.current);
    f.d.cmdSaveClick();
    EXPECT_TRUE(f.Updated_And_Closed()) << c.name;
    ASSERT_EQ(f.s.Sent(), std::vector<int>{c.command}) << c.name;
    EXPECT_EQ(f.s.requests[0].data, c.data) << c.name;
    EXPECT_TRUE(c.holds(f.s.sensor.record())) << c.name;
  }
}

// The current is read with a decimal point whatever the user's locale.
TEST(FixedCurrentDialog, AFixedCurrentMustBeANumberFrom4To22) {
  // Runs under a locale whose decimal mark is a comma; skipped when no such locale is available.
  const CommaLocale comma;
  if (!comma.ok()) GTEST_SKIP() << CommaLocale::kMissing;
  const struct {
    QString entered;
    QString message;
    // After a refusal the typed text is left selected. A number is first rewritten with a point:
    // "1,5" becomes "1.5", which is then refused as below 4.0.
    QString selected;  // a number stands as it would be written
  } cases[] = {
      {"3.9", "Current must be 4.0 to 22.0 mA", "3.9"},
      {"22.1", "Current must be 4.0 to 22.0 mA", "22.1"},
      // Once read as 15 mA.
      {"1,5", "Current must be 4.0 to 22.0 mA", "1.5"},
      {".", kNotANumber.arg("."), "."},
      {"", "Fixed Current is empty: enter a number.", ""},
      {"1.2.3", kNotANumber.arg("1.2.3"), "1.2.3"},
      {"1a2,5.-7", kNotANumber.arg("1a2,5.-7"), "1a2,5.-7"},
  };
  for (const auto& c : cases) {
    Fixed f;
    ASSERT_TRUE(f.Shown());
    f.Choose(TfrmFixed_Current::kUntilReboot);
    f.Type(c.entered);
    f.d.cmdSaveClick();
    // 3000 ms of virtual time after a refusal, nothing has been sent and the dialog stays open.
    f.s.Advance(3000);
    ASSERT_EQ(f.s.prompter.shown.size(), 1u) << c.entered.toStdString();
    EXPECT_EQ(f.s.prompter.shown[0].kind, Kind::ErrorBox);
    EXPECT_EQ(f.s.prompter.shown[0].text, c.message);
    EXPECT_EQ(f.d.edFixed_Current->selectedText(), c.selected);
    EXPECT_TRUE(f.s.Sent().empty());
    EXPECT_TRUE(f.d.isVisible());
  }
  // A point and a comma both give 4.5 mA.
  for (const QString entered : {"4.5", "4,5"}) {
    Fixed f;
    ASSERT_TRUE(f.Shown());
    f.Choose(TfrmFixed_Current::kUntilReboot);
    f.Type(entered);
    f.d.cmdSaveClick();
    EXPECT_TRUE(f.Updated_And_Closed());
    EXPECT_EQ(f.s.sensor.record().fixedUntilReboot, 4.5f) << entered.toStdString();
  }
}

// Typed and saved with the button: "12,5" used to be written as 125 (and refused by range only
// by luck).
TEST(FixedCurrentDialog, ACommaMarksTheCurrentsDecimals) {
  Fixed f;
  ASSERT_TRUE(f.Shown());
  f.Choose(TfrmFixed_Current::kPermanent);
  f.Type("12,5");
  EXPECT_EQ(f.d.edFixed_Current->text(), "12,5");
  // Clicking the real button rewrites "12,5" as "12.5" in the field before the write goes out.
  QTest::mouseClick(f.d.cmdSave, Qt::LeftButton);
  EXPECT_EQ(f.d.edFixed_Current->text(), "12.5");
  EXPECT_TRUE(f.Updated_And_Closed());
  EXPECT_TRUE(f.s.prompter.shown.empty());
  EXPECT_EQ(f.s.sensor.record().fixedPermanent, 12.5f);
}

// A query answered late, while the operator decides, writes nothing the operator has not saved.
TEST(FixedCurrentDialog, ALateAnswerToTheQueryStartsNoWrite) {
  Fixed f([](sim::DeviceRecord& r) { r.fixedPermanent = 9.0f; });
  ASSERT_TRUE(f.Shown());
  // A second 140 query goes straight through the session while the dialog is open. Its answer must
  // not start a write: the sensor keeps 9.0 and the mode stays permanent.
  f.s.HART().SendCommand_byValue(140, {}, {}, 0, 0, 0, 0);
  f.s.Advance(3000);
  EXPECT_EQ(f.s.Sent(), (std::vector<int>{140, 140}));
  EXPECT_TRUE(f.d.isVisible());
  EXPECT_EQ(f.s.sensor.record().fixedPermanent, 9.0f);
  EXPECT_EQ(f.d.Selected_Mode(), TfrmFixed_Current::kPermanent);
}

}  // namespace
}  // namespace tv::test
