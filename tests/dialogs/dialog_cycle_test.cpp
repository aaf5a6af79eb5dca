// The shared cycle, run through each dialog against the simulated radar and ultrasonic sensors:
// open, write, read back, compare, close, and hand the tank back.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cmath>

#include "dialog_scenario.h"
#include "dialogs/antenna_dialog.h"
#include "dialogs/calibration_20ma_dialog.h"
#include "dialogs/damping_dialog.h"
#include "dialogs/fixed_current_dialog.h"
#include "dialogs/hart_tags_dialog.h"
#include "dialogs/loe_alarm_dialog.h"
#include "dialogs/option_switch_dialog.h"
#include "dialogs/range_dialog.h"
#include "dialogs/units_dialog.h"
#include "support/frames.h"
#include "widgets/number_field.h"
#include "widgets/radio_group.h"

namespace tv::test {
namespace {

// Status text shown while a reply is awaited; the cycle test expects one dot per interval added to
// it.
const QString kWaiting = QStringLiteral("Waiting for reply from Sensor.");

// Copies the bytes `F32` makes for `x` into `data` starting at index `at`; `std::copy` checks no
// bounds, so the reply must be long enough.
void Put_Float(std::vector<std::uint8_t>& data, std::size_t at, float x) {
  const Bytes b = F32(x);
  std::copy(b.begin(), b.end(), data.begin() + static_cast<long>(at));
}

// One row of the parameterised cycle. The builders below fill the first eleven members by
// position, in declaration order from `name` to `saveRetries`, then adjust the defaulted members
// by name.
struct DialogCase {
  std::string name;
  sim::Model model;
  // Makes the dialog and opens it for the scenario's tank.
  std::function<std::unique_ptr<TTankDialog>(DialogScenario&)> open;
  // The operator's change.
  std::function<void(TTankDialog&)> change;
  // The requests of a successful save, the write first.
  std::vector<int> cycle;
  // The status line when the write goes out.
  QString writeText;
  // True when the simulated sensor's record holds the operator's change, which shows the write
  // really reached it.
  std::function<bool(const sim::DeviceRecord&)> holdsChange;
  // The read-back reply made to differ from what was written, and whether the dialog compares
  // it (the range dialog takes a sensor's rounding as it comes).
  int readBack;
  // Edits the reply data of the `readBack` command in place; it is called from the port's tamper
  // hook.
  std::function<void(std::vector<std::uint8_t>&)> spoil;
  bool comparesReadBack;
  // Save stays enabled once a write has started.
  bool saveRetries;
  // Where the later dialogs differ from the first three.
  QString successText = QStringLiteral("Data Saved");
  QString openedText = QStringLiteral("Sensor Data Received");
  // The write's status line grows dots on its resends.
  bool dots = true;
  // Save arms the step timer: the first write goes out one interval later.
  int firstWriteMs = 0;
  // A reply that differs from the value written sends the write again.
  bool writesAgain = false;
  // How the operator leaves without a change (Save when unset).
  std::function<void(TTankDialog&)> leave = {};
  // Passed into the sensor's configuration; left unset, the configuration keeps its own motion.
  std::optional<sim::LevelMotion> motion = {};
  // The step interval while a request is outstanding.
  int interval = TTankDialog::kStepIntervalMs;
  // A response code refusing the write, and the session's text for it.
  std::uint8_t refusal = 7;
  QString refusalText = QStringLiteral("Error, In Write Protect Mode");
};

// Lets gtest print a case by its name in failure messages.
std::ostream& operator<<(std::ostream& os, const DialogCase& c) {
  return os << c.name;
}

// Builds the dialog on the scenario's scheduler and prompter and binds it to the whole tank,
// unlike `Open_With_Session`, which binds only the HART session.
template <typename Dialog>
std::unique_ptr<TTankDialog> Open_For_Tank(DialogScenario& s) {
  auto d = std::make_unique<Dialog>(s.scheduler, s.prompter);
  s.Open(*d);
  return d;
}

// Typing "6" into the inches field moves the 4 mA point to 20 ft 6 in, that is 20 × 12 + 6 = 246
// inches in the record. The spoiled read-back is not compared, so the dialog still reports
// success; Save stays enabled after a started write.
DialogCase Range(sim::Model model, const std::string& name) {
  return {name + "Range",
          model,
          Open_For_Tank<TfrmRange>,
          // 4 mA at 20 ft 6 in instead of 20 ft.
          [](TTankDialog& d) { Type(static_cast<TfrmRange&>(d).Ed4maDistanceL, "6"); },
          {35, 15},
          QStringLiteral("Writing Range Values to Sensor"),
          [](const sim::DeviceRecord& r) { return std::abs(r.lrvInches - 246.0) < 0.01; },
          15,
          // A sensor keeping echo-time counts reads 20 ft 6 in back a count away.
          [](std::vector<std::uint8_t>& d) { Put_Float(d, 7, 20.5013f); },
          false,
          true};
}

// Opened on the session only. The compared reply is the write's own (`readBack` is the first
// command of the cycle), and spoiling its first byte makes the unit disagree. Save does not stay
// enabled after a write has started.
DialogCase Units(sim::Model model, const std::string& name) {
  return {name + "Units",
          model,
          [](DialogScenario& s) -> std::unique_ptr<TTankDialog> {
            auto d = std::make_unique<TfrmUnits>(s.scheduler, s.prompter);
            s.Open_With_Session(*d);
            return d;
          },
          [](TTankDialog& d) { static_cast<TfrmUnits&>(d).Select_Unit(2); },  // Inches
          {44, 15, 14},
          QStringLiteral("Updating Sensor"),
          [](const sim::DeviceRecord& r) { return r.pvUnit == sim::kInches; },
          44,
          [](std::vector<std::uint8_t>& d) { d[0] = sim::kMetres; },
          true,
          false};
}

// Typing 20 writes command 34, then reads command 15 back. Putting 7.0 at byte 11 of that reply
// makes the read-back differ, which this dialog compares.
DialogCase Damping(sim::Model model, const std::string& name) {
  return {name + "Damping",
          model,
          Open_For_Tank<TfrmDamping>,
          [](TTankDialog& d) { Type(static_cast<TfrmDamping&>(d).edDamping, "20"); },
          {34, 15},
          QStringLiteral("Verifying Sensor"),
          [](const sim::DeviceRecord& r) { return r.damping == 20.0f; },
          15,
          [](std::vector<std::uint8_t>& d) { Put_Float(d, 11, 7.0f); },
          true,
          true};
}

// Choosing no alarm must leave no current and zero minutes in the record. Since `writesAgain` is
// set, a differing reply to command 127 sends the write again instead of showing an error.
DialogCase Loss_Of_Echo(sim::Model model, const std::string& name) {
  DialogCase c{
      name + "LossOfEcho",
      model,
      Open_For_Tank<TfrmLOE_Alarm>,
      [](TTankDialog& d) { static_cast<TfrmLOE_Alarm&>(d).rbNoAlarm->click(); },
      {127, 129},
      QStringLiteral("Writing Loss of Echo Current"),
      [](const sim::DeviceRecord& r) { return r.loeCurrent == sim::kLoeNone && r.loeMinutes == 0; },
      127,
      [](std::vector<std::uint8_t>& d) { d[0] = sim::kLoeLow; },
      false,
      true};
  // This dialog and the three after it report "Sensor Updated" and show no growing dots.
  c.successText = QStringLiteral("Sensor Updated");
  c.dots = false;
  c.writesAgain = true;
  return c;
}

// The tag is typed and the exit handler is called by hand; the record then holds "TK-9" padded
// with spaces to eight characters. Save arms the step timer, so the first write leaves one
// interval after the click.
DialogCase Tags(sim::Model model, const std::string& name) {
  DialogCase c{name + "HartTags",
               model,
               Open_For_Tank<TfrmHART_Tags>,
               [](TTankDialog& d) {
                 auto& tags = static_cast<TfrmHART_Tags&>(d);
                 Type(tags.edTag, "TK-9");
                 tags.edTagExit();
               },
               {18},
               QStringLiteral("Writing Tag, Descriptor, Date"),
               [](const sim::DeviceRecord& r) { return r.tag == "TK-9    "; },
               18,
               [](std::vector<std::uint8_t>& d) { d[0] ^= 0xFF; },
               false,
               false};
  c.successText = QStringLiteral("Sensor Updated");
  c.dots = false;
  c.firstWriteMs = TTankDialog::kStepIntervalMs;
  return c;
}

// The level stands at 10 ft 6 in, which becomes the 20 mA point.
DialogCase Set_20mA(sim::Model model, const std::string& name) {
  // `Set_Point(true)` is chosen before opening, and the operator makes no edit, because Save
  // writes the standing level itself: 10 × 12 + 6 = 126 inches as the upper range value. The
  // motion keeps the level at 126 inches. Leaving without a change therefore needs Cancel.
  DialogCase c{name + "Set20mA",
               model,
               [](DialogScenario& s) -> std::unique_ptr<TTankDialog> {
                 auto d = std::make_unique<Tfrm20mA_Calibration>(s.scheduler, s.prompter);
                 d->Set_Point(true);
                 s.Open(*d);
                 return d;
               },
               [](TTankDialog&) {},
               {36, 15},
               QStringLiteral("Writing Distance to Sensor"),
               [](const sim::DeviceRecord& r) { return std::abs(r.urvInches - 126.0) < 0.01; },
               15,
               [](std::vector<std::uint8_t>& d) { Put_Float(d, 3, 3.0f); },
               false,
               true};
  c.successText = QStringLiteral("Sensor Updated");
  c.dots = false;
  c.leave = [](TTankDialog& d) { d.cmdCancelClick(); };
  c.motion = sim::LevelMotion{126.0, 126.0, 0, 0};
  return c;
}

// Only the ultrasonic offers a fixed current; it opens signalling, without a query.
DialogCase Fixed_Current() {
  // The permanent mode is selected and the mode click handler is then called directly before 12.5
  // is typed. The write's status text begins with a space, as the dialog shows it. The dialog is
  // ready once it shows "Querying Sensor".
  DialogCase c{"UltrasonicFixedCurrent",
               sim::Model::Ultrasonic,
               Open_For_Tank<TfrmFixed_Current>,
               [](TTankDialog& d) {
                 auto& fixed = static_cast<TfrmFixed_Current&>(d);
                 fixed.Select_Mode(TfrmFixed_Current::kPermanent);
                 fixed.rgFixedCurrentModeClick();
                 Type(fixed.edFixed_Current, "12.5");
               },
               {140},
               QStringLiteral(" Writing Fixed Current"),
               [](const sim::DeviceRecord& r) { return r.fixedPermanent == 12.5f; },
               140,
               [](std::vector<std::uint8_t>& d) { d[4] = 1; },
               false,
               true};
  c.successText = QStringLiteral("Sensor Updated");
  c.openedText = QStringLiteral("Querying Sensor");
  c.dots = false;
  return c;
}

// The sensor's switches: read at open, written, and the reply to the write taken as the
// confirmation (its data are not compared).
DialogCase Blanking(sim::Model model, const std::string& name) {
  // Clicking the second button sets the record's 20 mA blanking flag. A refusal here uses response
  // code 2 and its own text.
  DialogCase c{name + "Blanking",
               model,
               Open_For_Tank<TfrmBlanking>,
               [](TTankDialog& d) { static_cast<TfrmBlanking&>(d).rgBlanking->Button(1)->click(); },
               {131},
               QStringLiteral("Updating Sensor"),
               [](const sim::DeviceRecord& r) { return r.blanking20mA; },
               131,
               [](std::vector<std::uint8_t>& d) { d[0] = 0; },
               false,
               true};
  c.refusal = 2;
  c.refusalText = QStringLiteral("Error, Invalid Selection");
  return c;
}

// Clicking the first button turns the sensor's button off. This dialog steps at its own interval,
// so every timing check in the suite uses `kIntervalMs`.
DialogCase Button(sim::Model model, const std::string& name) {
  DialogCase c{name + "Button",
               model,
               Open_For_Tank<TfrmButton>,
               [](TTankDialog& d) { static_cast<TfrmButton&>(d).rgButton->Button(0)->click(); },
               {136},
               QStringLiteral("Updating Sensor"),
               [](const sim::DeviceRecord& r) { return !r.buttonEnabled; },
               136,
               [](std::vector<std::uint8_t>& d) { d[0] = 1; },
               false,
               true};
  c.interval = TfrmButton::kIntervalMs;
  c.refusal = 2;
  c.refusalText = QStringLiteral("Error, Invalid Selection");
  return c;
}

// The second button selects antenna 1. The write goes out as command 130, and the compared
// read-back is command 125, whose flag byte is spoiled.
DialogCase Antenna() {
  return {
      "RadarAntenna",
      sim::Model::Radar,
      Open_For_Tank<TfrmAntenna>,
      [](TTankDialog& d) { static_cast<TfrmAntenna&>(d).rgAntennaExtension->Button(1)->click(); },
      {130, 125},
      QStringLiteral("Verifying Sensor"),
      [](const sim::DeviceRecord& r) { return r.antenna == 1; },
      125,
      // The calibration block's flag byte says eight inch.
      [](std::vector<std::uint8_t>& d) { d[24] = 0x80; },
      true,
      true};
}

// Eight builders for each of the two models give 16 cases; the two single-model dialogs make 18.
std::vector<DialogCase> Cases() {
  std::vector<DialogCase> all;
  for (const auto& [model, name] :
       {std::pair{sim::Model::Radar, "Radar"}, std::pair{sim::Model::Ultrasonic, "Ultrasonic"}}) {
    all.push_back(Range(model, name));
    all.push_back(Units(model, name));
    all.push_back(Damping(model, name));
    all.push_back(Loss_Of_Echo(model, name));
    all.push_back(Tags(model, name));
    all.push_back(Set_20mA(model, name));
    all.push_back(Blanking(model, name));
    all.push_back(Button(model, name));
  }
  all.push_back(Fixed_Current());
  all.push_back(Antenna());
  return all;
}

// Members are initialised in declaration order. `before` is taken ahead of opening the dialog, so
// the tests can prove the dialog hands back the tank's handlers as it found them. `queued` and
// `panelLamps` are read after opening, as the baseline the dialog's own traffic must leave alone.
class DialogCycle : public ::testing::TestWithParam<DialogCase> {
 protected:
  DialogCycle()
      : c(GetParam()),
        s(c.model, {}, c.motion),
        before(Events_Set(s.HART(), s.tank->Get_Comm_Channel())),
        dialog(c.open(s)),
        queued(s.queue.Entries(1)),
        panelLamps(s.panelSendLamps + s.panelReceiveLamps) {}

  // Ready once the sensor's data are shown; what a dialog asked for at open is not counted.
  void SetUp() override {
    // The scenario's constructor waits for direct edit but does not fail if it never comes; this
    // check does.
    ASSERT_TRUE(s.tank->Get_Allow_Direct_Edit());
    ASSERT_TRUE(s.Advance_Until([this] { return dialog->Status_Text() == c.openedText; }));
    // Clearing the log here means `Sent()` holds only what the test itself causes.
    s.requests.clear();
  }

  void Change_And_Save() {
    c.change(*dialog);
    dialog->cmdSaveClick();
    // Zero for most cases; for the tags dialog this waits one interval so the first write has gone
    // out.
    s.Advance(c.firstWriteMs);
  }

  bool Status_Becomes(const QString& text) {
    return s.Advance_Until([&] { return dialog->Status_Text() == text; });
  }

  // A dialog counts as closed only when it is both hidden and unbound from the tank.
  bool Closed() const { return !dialog->isVisible() && !dialog->Is_Bound(); }

  EventsSet Events_Now() const { return Events_Set(s.HART(), s.tank->Get_Comm_Channel()); }

  // Polling is back: the sensor is asked for its distance and current again.
  void Expect_Polling_After_Resume() {
    // Only requests made after the resume are inspected. Commands 1 and 2 must both appear, and
    // the panel lamp count must rise above the baseline.
    const std::size_t from = s.requests.size();
    s.Resume();
    s.Advance(3000);
    std::vector<int> after;
    for (std::size_t i = from; i < s.requests.size(); ++i)
      after.push_back(s.requests[i].command);
    EXPECT_NE(std::find(after.begin(), after.end(), 1), after.end());
    EXPECT_NE(std::find(after.begin(), after.end(), 2), after.end());
    EXPECT_GT(s.panelSendLamps + s.panelReceiveLamps, panelLamps);
  }

  const DialogCase& c;
  DialogScenario s;
  const EventsSet before;
  std::unique_ptr<TTankDialog> dialog;
  const std::vector<THART_Queued_Command_Record> queued;
  const int panelLamps;
};

TEST_P(DialogCycle, SaveWithNothingChangedClosesAndSendsNothing) {
  EXPECT_EQ(dialog->Status_Text(), c.openedText);
  // Only the 20 mA dialog sets `leave`; the others leave through Save.
  if (c.leave) {
    c.leave(*dialog);
  } else {
    dialog->cmdSaveClick();
  }
  EXPECT_TRUE(Closed());
  s.Advance(3000);
  EXPECT_TRUE(s.Sent().empty());
  // Equal snapshots show the dialog put back every session and channel handler.
  EXPECT_EQ(Events_Now(), before);
}

TEST_P(DialogCycle, AChangeIsWrittenReadBackAndTheDialogClosesOneIntervalLater) {
  // While the dialog is open, its handlers replace the tank's, so the snapshot must differ from
  // `before`.
  EXPECT_NE(Events_Now(), before);
  Change_And_Save();
  ASSERT_TRUE(Status_Becomes(c.successText));
  EXPECT_FALSE(dialog->Status_Is_Error());
  EXPECT_EQ(s.Sent(), c.cycle);
  // The dialog is still visible one millisecond before the interval ends and closed exactly at its
  // end.
  s.Advance(c.interval - 1);
  EXPECT_TRUE(dialog->isVisible());
  s.Advance(1);
  EXPECT_TRUE(Closed());

  EXPECT_TRUE(c.holdsChange(s.sensor.record()));
  // The replies went to the dialog: the tank's queue and lamps were left alone.
  EXPECT_EQ(s.queue.Entries(1), queued);
  EXPECT_EQ(s.panelSendLamps + s.panelReceiveLamps, panelLamps);
  EXPECT_EQ(Events_Now(), before);
  Expect_Polling_After_Resume();
}

// Five status lines are sampled: at the save and after each of four intervals. With dots, the
// pattern repeats every three intervals: the write text, then "." and "..". Without dots, the
// write text stays throughout. Each resend is the first command of the cycle, spaced exactly one
// interval apart.
TEST_P(DialogCycle, WithTheSensorSilentTheWriteGoesOutEverySecondWithGrowingDots) {
  s.sensor.faults().noReply = sim::FaultCount::always();
  Change_And_Save();
  std::vector<QString> lines{dialog->Status_Text()};
  for (int tick = 0; tick < 4; ++tick) {
    s.Advance(c.interval);
    lines.push_back(dialog->Status_Text());
  }
  if (c.dots) {
    EXPECT_EQ(lines, (std::vector<QString>{c.writeText, kWaiting + ".", kWaiting + "..",
                                           c.writeText, kWaiting + "."}));
  } else {
    EXPECT_EQ(lines, std::vector<QString>(5, c.writeText));
  }
  s.Advance(c.interval / 2);  // the last one reaches the sensor
  ASSERT_EQ(s.Sent(), std::vector<int>(5, c.cycle.front()));
  for (std::size_t i = 1; i < s.requests.size(); ++i)
    EXPECT_EQ(s.requests[i].ms - s.requests[i - 1].ms, c.interval);

  // Cancel during the resends must still close the dialog and restore the handlers. Clearing the
  // fault lets polling answer again.
  dialog->cmdCancelClick();
  EXPECT_TRUE(Closed());
  EXPECT_EQ(Events_Now(), before);
  s.sensor.faults().noReply = {};
  Expect_Polling_After_Resume();
}

TEST_P(DialogCycle, AnErrorStatusHaltsWithTheSessionsText) {
  // The sensor refuses the first write once with the case's response code.
  s.sensor.faults().codes.push_back(
      {static_cast<std::uint8_t>(c.cycle.front()), c.refusal, sim::FaultCount::times(1)});
  Change_And_Save();
  ASSERT_TRUE(s.Advance_Until([this] { return dialog->Get_StatusError(); }));
  EXPECT_EQ(dialog->Status_Text(), c.refusalText);
  s.Advance(3000);
  // After the refusal nothing more is sent; the dialog halts rather than retrying.
  EXPECT_EQ(s.Sent(), std::vector<int>{c.cycle.front()});
  EXPECT_TRUE(dialog->isVisible());

  if (c.saveRetries) {
    // The fault fired only once, so a second Save goes through the whole cycle and succeeds.
    dialog->cmdSaveClick();
    ASSERT_TRUE(Status_Becomes(c.successText));
    EXPECT_TRUE(c.holdsChange(s.sensor.record()));
  } else {
    EXPECT_FALSE(dialog->cmdSave->isEnabled());
    dialog->cmdCancelClick();
    EXPECT_TRUE(Closed());
    EXPECT_EQ(Events_Now(), before);
  }
}

TEST_P(DialogCycle, AReadBackThatDiffersShowsErrorSavingDataInRedWhereTheDialogCompares) {
  // Spoils only replies to the case's `readBack` command; the other replies pass through
  // unchanged.
  s.port->tamper = [this](int command, std::vector<std::uint8_t>& data) {
    if (command == c.readBack) c.spoil(data);
  };
  Change_And_Save();
  // For the loss-of-echo dialog, only the write is sent, at least three times in five seconds,
  // with no error shown. Removing the hook lets the next reply match and finish the save.
  if (c.writesAgain) {
    // One interval after each differing reply, until the sensor holds what was written.
    s.Advance(5000);
    const std::vector<int> sent = s.Sent();
    EXPECT_GE(sent.size(), 3u);
    EXPECT_EQ(sent, std::vector<int>(sent.size(), c.readBack));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->Status_Is_Error());
    s.port->tamper = nullptr;
    ASSERT_TRUE(Status_Becomes(c.successText));
    EXPECT_TRUE(c.holdsChange(s.sensor.record()));
    return;
  }
  // Dialogs that do not compare the read-back report success, close one interval later and send
  // nothing beyond their cycle.
  if (!c.comparesReadBack) {
    ASSERT_TRUE(Status_Becomes(c.successText));
    EXPECT_FALSE(dialog->Status_Is_Error());
    s.Advance(c.interval);
    EXPECT_TRUE(Closed());
    EXPECT_EQ(s.Sent(), c.cycle);
    return;
  }
  // A compared mismatch shows "Error Saving Data" in red, keeps the dialog open, sends nothing
  // more, and leaves Save enabled only where `saveRetries` says.
  ASSERT_TRUE(Status_Becomes("Error Saving Data"));
  EXPECT_TRUE(dialog->Status_Is_Error());
  EXPECT_EQ(dialog->lblStatus->palette().color(QPalette::WindowText), QColor(Qt::red));
  s.Advance(3000);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(s.Sent(), c.cycle);
  EXPECT_EQ(dialog->cmdSave->isEnabled(), c.saveRetries);
}

TEST_P(DialogCycle, AReplyWithACommunicationErrorSendsTheStepAgain) {
  // The first write's reply carries code 0x88 once; the test expects a "Comm Error" status that is
  // not an error halt.
  s.sensor.faults().codes.push_back(
      {static_cast<std::uint8_t>(c.cycle.front()), 0x88, sim::FaultCount::times(1)});
  Change_And_Save();
  ASSERT_TRUE(s.Advance_Until([this] { return dialog->Status_Text().startsWith("Comm Error"); }));
  EXPECT_FALSE(dialog->Get_StatusError());
  ASSERT_TRUE(Status_Becomes(c.successText));
  // The failed write is sent again, followed by the whole cycle; for damping that is 34, 34, 15.
  std::vector<int> expected{c.cycle.front()};
  expected.insert(expected.end(), c.cycle.begin(), c.cycle.end());
  EXPECT_EQ(s.Sent(), expected);
  EXPECT_TRUE(c.holdsChange(s.sensor.record()));
}

// Each case's name becomes the test's suffix, so names must be unique and contain only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Dialogs, DialogCycle, ::testing::ValuesIn(Cases()),
                         [](const auto& p) { return p.param.name; });

}  // namespace
}  // namespace tv::test
