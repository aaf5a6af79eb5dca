// The units dialog's own rules: the selection it opens with and its lamp timer.

#include <gtest/gtest.h>

#include <QPushButton>

#include "dialog_scenario.h"
#include "dialogs/units_dialog.h"
#include "widgets/radio_group.h"
#include "widgets/status_lamp.h"

namespace tv::test {
namespace {

// Builds a radar scenario whose sensor reports `pvUnit` and opens the dialog on a session; the
// unit is read one step later.
struct Units {
  explicit Units(std::uint8_t pvUnit)
      : s(sim::Model::Radar, [pvUnit](sim::DeviceRecord& r) { r.pvUnit = pvUnit; }),
        d(s.scheduler, s.prompter) {
    s.Open_With_Session(d);
  }
  DialogScenario s;
  TfrmUnits d;
};

TEST(UnitsDialog, OpensWithTheSensorsUnitSelected) {
  const struct {
    std::uint8_t code;
    int item;
  } cases[] = {
      {sim::kFeet, 0}, {sim::kMetres, 1}, {sim::kInches, 2}, {sim::kCentimetres, 3}, {32, -1}};
  for (const auto& c : cases) {
    Units u(c.code);
    EXPECT_EQ(u.d.Status_Text(), "");
    EXPECT_FALSE(u.d.rgUnits->isEnabled());
    EXPECT_EQ(u.d.Selected_Unit(), -1);
    // After one step interval the read is done. Code 32 matches no item, so the selection stays -1
    // while the group still becomes usable.
    u.s.Advance(TTankDialog::kStepIntervalMs);
    EXPECT_EQ(u.d.Selected_Unit(), c.item) << int(c.code);
    EXPECT_TRUE(u.d.rgUnits->isEnabled());
    EXPECT_TRUE(u.d.cmdSave->isEnabled());
  }
}

TEST(UnitsDialog, AnUnknownUnitAndNoChoiceClosesWithoutSending) {
  Units u(32);
  u.s.Advance(TTankDialog::kStepIntervalMs);
  // With no selection and an unknown unit, Save closes the dialog at once, and even 3 s later
  // nothing has been sent.
  u.d.cmdSaveClick();
  EXPECT_FALSE(u.d.isVisible());
  u.s.Advance(3000);
  EXPECT_TRUE(u.s.Sent().empty());
}

TEST(UnitsDialog, ItsOwnLampTimerPutsTheLampsOutHalfASecondAfterASend) {
  Units u(sim::kFeet);
  u.s.Advance(TTankDialog::kStepIntervalMs);
  // Because no reply ever comes, only the dialog's own lamp timer can put Send_LED out after 500
  // ms.
  u.s.sensor.faults().noReply = sim::FaultCount::always();
  u.d.Select_Unit(1);
  u.d.cmdSaveClick();
  EXPECT_TRUE(u.d.Send_LED->isLit());
  EXPECT_TRUE(u.d.Get_LED_Timer().Enabled());
  u.s.Advance(500);
  EXPECT_FALSE(u.d.Send_LED->isLit());
  EXPECT_FALSE(u.d.Get_LED_Timer().Enabled());
  u.d.cmdCancelClick();
  EXPECT_FALSE(u.d.Get_LED_Timer().Enabled());
}

}  // namespace
}  // namespace tv::test
