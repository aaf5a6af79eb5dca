// The low-dielectric dialog's own rules: the codes it shows, its write, confirmation and flat-top
// refresh against the simulated radar, its progress texts and an answer that does not confirm.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPushButton>

#include "bound_dialog.h"
#include "dialogs/low_dielectric_dialog.h"
#include "widgets/radio_group.h"

namespace tv::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct Dialog : Bound_Dialog<TfrmLowDielectric> {
  explicit Dialog(const std::function<void(sim::DeviceRecord&)>& setup = {})
      : Bound_Dialog(sim::Model::Radar, setup) {}
  void Save_On() {
    d.rgLowDielectic->Button(1)->click();
    d.cmdSaveClick();
  }
};

// The session's code as loaded at the tank's start. Picking the item shown leaves Save off, and
// Save then closes without writing; for a code that is neither, any pick turns Save on.
TEST(LowDielectricDialog, ShowsTheCodeAndSaveWithTheItemShownSendsNothing) {
  const struct {
    std::uint8_t code;
    int item;
  } cases[] = {{0, 0}, {240, 1}, {1, 1}, {7, -1}};
  for (const auto& c : cases) {
    Dialog t;
    t.s.HART().Set_LowDielectric(c.code);
    ASSERT_TRUE(t.Open());
    EXPECT_EQ(t.d.rgLowDielectic->ItemIndex(), c.item) << int{c.code};
    EXPECT_FALSE(t.d.cmdSave->isEnabled()) << int{c.code};
    t.d.rgLowDielectic->Button(std::max(c.item, 0))->click();
    EXPECT_EQ(t.d.cmdSave->isEnabled(), c.item < 0) << int{c.code};
    if (c.item >= 0) {
      t.d.cmdSaveClick();
      EXPECT_FALSE(t.d.Is_Bound()) << int{c.code};
    }
    t.s.Advance(3000);
    EXPECT_TRUE(t.s.Sent().empty()) << int{c.code};
  }
}

// Written as 240, kept by the sensor as 240 or as 1: either reads back as on. The flat-top
// filter, changed at the sensor meanwhile, is current in the session when the dialog closes.
TEST(LowDielectricDialog, WritesReadsBackAndRefreshesTheFlatTopFilterBeforeClosing) {
  for (const std::uint8_t kept : {240, 1}) {
    Dialog t([kept](sim::DeviceRecord& r) { r.options.lowDielectricOn = kept; });
    t.s.sensor.record().flatTopFilter = 2;
    ASSERT_TRUE(t.Open());
    t.Save_On();
    ASSERT_TRUE(t.Status_Becomes("Data Saved")) << int{kept};
    EXPECT_EQ(t.s.Sent(), (std::vector<int>{47, 15})) << int{kept};
    EXPECT_EQ(t.s.Last_Data(47), Bytes{240});
    t.s.Advance(TTankDialog::kStepIntervalMs - 1);
    EXPECT_EQ(t.d.Status_Text(), "Data Saved");
    t.s.Advance(1);
    EXPECT_EQ(t.d.Status_Text(), "Getting Flat Tank Filter Settings");
    ASSERT_TRUE(t.Closed()) << int{kept};
    EXPECT_EQ(t.s.Sent(), (std::vector<int>{47, 15, 147}));
    EXPECT_EQ(t.s.Last_Data(147), Bytes{0});
    EXPECT_EQ(t.s.sensor.record().transferFunction, kept);
    EXPECT_EQ(t.s.HART().get_FlatTopEchoFilter(), 2);
    EXPECT_NE(t.s.HART().Get_LowDielectric(), 0);
  }
}

// A radar of software revision 1 has no flat-top filter to read: the dialog closes after the
// read-back without asking for it.
TEST(LowDielectricDialog, ARevisionOneRadarIsNotAskedForAFlatTopFilter) {
  Dialog t([](sim::DeviceRecord& r) { r.softwareRevision = 1; });
  ASSERT_TRUE(t.Open());
  t.Save_On();
  ASSERT_TRUE(t.Status_Becomes("Data Saved"));
  ASSERT_TRUE(t.Closed());
  EXPECT_EQ(t.s.Sent(), (std::vector<int>{47, 15}));
}

// A refused read of the flat-top filter halts the dialog with the sensor's reason, not with an
// empty status line.
TEST(LowDielectricDialog, ARefusedFlatTopReadSaysWhy) {
  Dialog t;
  ASSERT_TRUE(t.Open());
  t.s.sensor.faults().codes.push_back({147, 7, sim::FaultCount::always()});
  t.Save_On();
  ASSERT_TRUE(t.s.Advance_Until([&] { return t.d.Get_StatusError(); }));
  EXPECT_EQ(t.d.Status_Text(), "Error, In Write Protect Mode");
}

// A fresh dot on every resend, with "device" while writing and "Sensor" while reading back.
TEST(LowDielectricDialog, ProgressTextsWhileTheSensorIsSilent) {
  Dialog t;
  ASSERT_TRUE(t.Open());
  t.s.sensor.faults().noReply = sim::FaultCount::always();
  t.Save_On();
  std::vector<QString> lines{t.d.Status_Text()};
  for (int tick = 0; tick < 3; ++tick) {
    t.s.Advance(TTankDialog::kStepIntervalMs);
    lines.push_back(t.d.Status_Text());
  }
  const QString device = QStringLiteral("Waiting for reply from device..");
  EXPECT_EQ(lines, (std::vector<QString>{"Updating Sensor", device, device, "Updating Sensor"}));

  // The write answered, the read-back not.
  t.s.sensor.faults().noReply = {};
  ASSERT_TRUE(t.Status_Becomes("Verifying Sensor"));
  t.s.sensor.faults().noReply = sim::FaultCount::always();
  lines = {t.d.Status_Text()};
  for (int tick = 0; tick < 3; ++tick) {
    t.s.Advance(TTankDialog::kStepIntervalMs);
    lines.push_back(t.d.Status_Text());
  }
  const QString sensor = QStringLiteral("Waiting for reply from Sensor..");
  EXPECT_EQ(lines, (std::vector<QString>{"Verifying Sensor", sensor, sensor, "Verifying Sensor"}));
}

// The sensor answers the write with off, or with a code that is neither off nor on: the failure
// is shown on red while the flat-top filter is read, and the dialog still closes.
TEST(LowDielectricDialog, AnAnswerThatDoesNotConfirmIsShownOnRedAndTheDialogStillCloses) {
  for (const std::uint8_t taken : {0, 7}) {
    Dialog t;
    ASSERT_TRUE(t.Open());
    t.s.port->tamper = [taken](int command, Bytes& data) {
      if (command == 47) data[0] = taken;
    };
    t.Save_On();
    ASSERT_TRUE(t.Status_Becomes("Error Saving Data")) << int{taken};
    EXPECT_TRUE(t.d.Status_Has_Red_Background());
    ASSERT_TRUE(t.Status_Becomes("Getting Flat Tank Filter Settings"));
    EXPECT_TRUE(t.d.Status_Has_Red_Background());
    ASSERT_TRUE(t.Closed()) << int{taken};
    EXPECT_EQ(t.s.Sent(), (std::vector<int>{47, 15, 147}));
  }
}

}  // namespace
}  // namespace tv::test
