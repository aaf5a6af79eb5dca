// The switch dialogs' own rules (20 mA blanking, push button) and the antenna dialog's: what a
// sensor that cannot tell shows, the first read refused, a choice changed under a write, and
// antenna codes the items do not name.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPushButton>

#include "dialog_scenario.h"
#include "dialogs/antenna_dialog.h"
#include "dialogs/option_switch_dialog.h"
#include "widgets/radio_group.h"

namespace tv::test {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::uint8_t kOff = 10;
constexpr std::uint8_t kOn = 160;

struct SwitchCase {
  std::string name;
  std::uint8_t command;
  std::function<std::unique_ptr<TOptionSwitchDialog>(DialogScenario&)> make;
  // The sensor answers the dialog's first read with 2 (it cannot tell).
  std::function<void(DialogScenario&)> cannotTell;
  // What the session keeps of the switch (0 off, 1 on).
  std::function<int(THART_Base&)> inSession;
};

std::ostream& operator<<(std::ostream& os, const SwitchCase& c) {
  return os << c.name;
}

std::vector<SwitchCase> Switches() {
  return {
      {"Blanking", 131,
       [](DialogScenario& s) { return std::make_unique<TfrmBlanking>(s.scheduler, s.prompter); },
       [](DialogScenario& s) { s.sensor.record().options.blankingUnset = true; },
       [](THART_Base& h) { return int{h.Get_20Ma_Blanking()}; }},
      {"Button", 136,
       [](DialogScenario& s) { return std::make_unique<TfrmButton>(s.scheduler, s.prompter); },
       [](DialogScenario& s) {
         s.port->tamper = [first = true](int command, Bytes& data) mutable {
           if (command == 136 && std::exchange(first, false)) data[0] = 2;
         };
       },
       [](THART_Base& h) { return h.Get_Button_Enabled() ? 1 : 0; }},
  };
}

class SwitchDialog : public ::testing::TestWithParam<SwitchCase> {
 protected:
  SwitchDialog() : c(GetParam()), s(sim::Model::Radar), d(c.make(s)) {}

  bool Shown() {
    return s.Advance_Until([this] { return d->Status_Text() == "Sensor Data Received"; });
  }
  void Pick(int item) { d->rgSwitch->Button(item)->click(); }

  const SwitchCase& c;
  DialogScenario s;
  std::unique_ptr<TOptionSwitchDialog> d;
};

TEST_P(SwitchDialog, ASensorThatCannotTellShowsNoItemAndEitherPickIsWritten) {
  for (const int pick : {0, 1}) {
    s.Open(*d);
    c.cannotTell(s);
    ASSERT_TRUE(Shown()) << pick;
    EXPECT_EQ(d->rgSwitch->ItemIndex(), -1);
    EXPECT_TRUE(d->rgSwitch->isEnabled());
    EXPECT_FALSE(d->cmdSave->isEnabled());
    Pick(pick);
    EXPECT_TRUE(d->cmdSave->isEnabled());
    d->cmdSaveClick();
    ASSERT_TRUE(s.Advance_Until([this] { return !d->Is_Bound(); }, 5000)) << pick;
    EXPECT_EQ(s.Last_Data(c.command), Bytes{pick == 1 ? kOn : kOff});
    EXPECT_EQ(c.inSession(s.HART()), pick);
    s.Resume();
    s.Advance(3000);
  }
}

// The first read refused: the group stays closed, so only Cancel is left, on a second showing
// as on the first.
TEST_P(SwitchDialog, TheFirstReadRefusedLeavesOnlyCancel) {
  s.Open(*d);
  ASSERT_TRUE(Shown());
  d->cmdCancelClick();
  s.Resume();
  s.Advance(3000);

  s.sensor.faults().codes.push_back({c.command, 2, sim::FaultCount::times(1)});
  s.Open(*d);
  ASSERT_TRUE(s.Advance_Until([this] { return d->Get_StatusError(); }));
  EXPECT_EQ(d->Status_Text(), "Error, Invalid Selection");
  EXPECT_FALSE(d->rgSwitch->isEnabled());
  EXPECT_FALSE(d->cmdSave->isEnabled());
  s.Advance(5000);
  EXPECT_EQ(s.Sent(), std::vector<int>{c.command});
}

// The sensor took the first choice; the group shows another. Save then writes what the group
// shows, even when that is the state first read (the sensor no longer holds it).
TEST_P(SwitchDialog, AChoiceChangedUnderTheWriteFailsAndSaveWritesAgain) {
  s.Open(*d);
  ASSERT_TRUE(Shown());
  const int read = d->rgSwitch->ItemIndex();
  Pick(1 - read);
  d->cmdSaveClick();
  Pick(read);
  ASSERT_TRUE(s.Advance_Until([this] { return d->Status_Text() == "Error Saving Data"; }));
  EXPECT_TRUE(d->Status_Is_Error());
  EXPECT_FALSE(d->Status_Has_Red_Background());
  EXPECT_TRUE(d->isVisible());
  s.requests.clear();
  d->cmdSaveClick();
  ASSERT_TRUE(s.Advance_Until([this] { return d->Status_Text() == "Data Saved"; }));
  EXPECT_EQ(s.Sent(), std::vector<int>{c.command});
  EXPECT_EQ(s.Last_Data(c.command), Bytes{read == 1 ? kOn : kOff});
  EXPECT_EQ(c.inSession(s.HART()), read);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, SwitchDialog, ::testing::ValuesIn(Switches()),
                         [](const auto& p) { return p.param.name; });

// The session may hold an antenna code the items do not name: "No Extension" is shown, and
// choosing it writes 0, since Save compares with the code itself.
TEST(AntennaDialog, ACodeOtherThanOneOrTwoShowsNoExtensionAndChoosingItWritesZero) {
  DialogScenario s(sim::Model::Radar, [](sim::DeviceRecord& r) { r.antenna = 1; });
  TfrmAntenna d(s.scheduler, s.prompter);
  s.HART().Set_Antenna(5);
  s.Open(d);
  ASSERT_TRUE(s.Advance_Until([&] { return d.Status_Text() == "Sensor Data Received"; }));
  EXPECT_EQ(d.rgAntennaExtension->ItemIndex(), 0);
  EXPECT_EQ(d.Get_Antenna(), 5);
  EXPECT_FALSE(d.cmdSave->isEnabled());
  d.rgAntennaExtension->Button(0)->click();
  EXPECT_TRUE(d.cmdSave->isEnabled());
  d.cmdSaveClick();
  ASSERT_TRUE(s.Advance_Until([&] { return d.Status_Text() == "Data Saved"; }));
  EXPECT_EQ(s.Sent(), (std::vector<int>{130, 125}));
  EXPECT_EQ(s.Last_Data(130), Bytes{0});
  EXPECT_EQ(s.sensor.record().antenna, 0);
}

// The read-back of the antenna code must leave the sensor limit as command 14 gave it: the
// block's limit is a whole number of feet.
TEST(AntennaDialog, TheReadBackLeavesTheSensorLimitAsItWas) {
  DialogScenario s(sim::Model::Radar, [](sim::DeviceRecord& r) { r.uslInches = 393.0; });
  TfrmAntenna d(s.scheduler, s.prompter);
  const THART_Base& h = s.HART();
  ASSERT_EQ(h.Get_USL_Value(), 32.0f);
  ASSERT_EQ(h.Get_USL_SubValue(), 9.0f);
  s.Open(d);
  ASSERT_TRUE(s.Advance_Until([&] { return d.Status_Text() == "Sensor Data Received"; }));
  d.rgAntennaExtension->Button(1)->click();
  d.cmdSaveClick();
  ASSERT_TRUE(s.Advance_Until([&] { return d.Status_Text() == "Data Saved"; }));
  EXPECT_EQ(s.Sent(), (std::vector<int>{130, 125}));
  EXPECT_EQ(h.Get_LimitUpper(), 32.75f);
  EXPECT_EQ(h.Get_USL_Value(), 32.0f);
  EXPECT_EQ(h.Get_USL_Value_Unit(), "Feet");
  EXPECT_EQ(h.Get_USL_SubValue(), 9.0f);
  EXPECT_EQ(h.Get_USL_SubValue_Unit(), "Inches");
}

}  // namespace
}  // namespace tv::test
