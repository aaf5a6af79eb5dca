// The flat-top filter dialog's own rules against the simulated radar: Save follows the choice,
// a sensor keeping wide as 3, the refresh after a confirmed write, a differing read-back and the
// progress text of the write.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPushButton>

#include "bound_dialog.h"
#include "dialogs/flat_top_dialog.h"
#include "widgets/radio_group.h"

namespace tv::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct Dialog : Bound_Dialog<TfrmFlatTopEchoFilter> {
  explicit Dialog(const std::function<void(sim::DeviceRecord&)>& setup = {})
      : Bound_Dialog(sim::Model::Radar, setup) {}
  // Opened; the requests are counted from when the setting is shown.
  void Open_Shown() {
    ASSERT_TRUE(Open());
    s.requests.clear();
  }
  void Pick(int item) { d.rgFilterSelection->Button(item)->click(); }
};

TEST(FlatTopDialog, SaveIsOnOnlyForAChoiceOtherThanTheSettingRead) {
  Dialog t([](sim::DeviceRecord& r) { r.flatTopFilter = 1; });
  t.Open_Shown();
  EXPECT_EQ(t.d.rgFilterSelection->ItemIndex(), 1);
  EXPECT_TRUE(t.d.rgFilterSelection->isEnabled());
  EXPECT_FALSE(t.d.cmdSave->isEnabled());
  t.Pick(2);
  EXPECT_TRUE(t.d.cmdSave->isEnabled());
  t.Pick(1);
  EXPECT_FALSE(t.d.cmdSave->isEnabled());
}

// Some sensors keep wide as 3 and set flag bits above the setting in their reply.
TEST(FlatTopDialog, ASensorKeepingWideAsThree) {
  const auto firmware = [](sim::DeviceRecord& r) {
    r.options.wideFilterAsThree = true;
    r.options.flatTopFlags = 0xFC;
  };
  {
    Dialog t([&](sim::DeviceRecord& r) {
      firmware(r);
      r.flatTopFilter = 3;
    });
    t.Open_Shown();
    EXPECT_EQ(t.d.rgFilterSelection->ItemIndex(), 2);
    EXPECT_EQ(t.d.Get_FilterSetting(), 3);
  }
  Dialog t(firmware);
  t.Open_Shown();
  EXPECT_EQ(t.d.rgFilterSelection->ItemIndex(), 0);
  t.Pick(2);
  t.d.cmdSaveClick();
  ASSERT_TRUE(t.Status_Becomes("Data Saved"));
  EXPECT_EQ(t.s.Last_Data(147), Bytes{3});
  EXPECT_EQ(t.s.sensor.record().flatTopFilter, 3);
  EXPECT_EQ(t.s.HART().get_FlatTopEchoFilter(), 3);
}

// Command 15 once a second until it is answered; the dialog closes at its reply.
TEST(FlatTopDialog, AfterAConfirmedWriteCommand15RefreshesTheSessionThenTheDialogCloses) {
  for (const bool answered : {true, false}) {
    Dialog t;
    t.Open_Shown();
    t.Pick(1);
    t.d.cmdSaveClick();
    ASSERT_TRUE(t.Status_Becomes("Data Saved")) << answered;
    EXPECT_EQ(t.s.sensor.record().flatTopFilter, 1);
    if (!answered) t.s.sensor.faults().noReply = sim::FaultCount::always();
    t.s.Advance(4 * TTankDialog::kStepIntervalMs - 1);
    if (answered) {
      EXPECT_FALSE(t.d.Is_Bound());
      EXPECT_EQ(t.s.Sent(), (std::vector<int>{147, 15}));
      continue;
    }
    EXPECT_TRUE(t.d.isVisible());
    EXPECT_EQ(t.s.Sent(), (std::vector<int>{147, 15, 15, 15}));
    for (std::size_t i = 2; i < t.s.requests.size(); ++i)
      EXPECT_EQ(t.s.requests[i].ms - t.s.requests[i - 1].ms, TTankDialog::kStepIntervalMs);
    t.d.cmdCancelClick();
    EXPECT_FALSE(t.d.Is_Bound());
  }
}

TEST(FlatTopDialog, ADifferingReadBackHaltsInRedUntilSaveWritesAgain) {
  Dialog t;
  t.Open_Shown();
  t.s.port->tamper = [](int command, Bytes& data) {
    if (command == 147) data[0] = 0;
  };
  t.Pick(2);
  t.d.cmdSaveClick();
  ASSERT_TRUE(t.Status_Becomes("Error Saving Data"));
  EXPECT_TRUE(t.d.Status_Is_Error());
  EXPECT_FALSE(t.d.Status_Has_Red_Background());
  t.s.Advance(3000);
  EXPECT_EQ(t.s.Sent(), std::vector<int>{147});
  EXPECT_TRUE(t.d.cmdSave->isEnabled());
  t.s.port->tamper = nullptr;
  t.d.cmdSaveClick();
  ASSERT_TRUE(t.Status_Becomes("Data Saved"));
  EXPECT_EQ(t.s.Sent(), (std::vector<int>{147, 147}));
  EXPECT_EQ(t.s.sensor.record().flatTopFilter, 2);
}

// The write step counts itself as well as in the dots: the line alternates.
TEST(FlatTopDialog, TheWriteAlternatesBetweenTheWaitingTextAndVerifyingSensor) {
  Dialog t;
  t.Open_Shown();
  t.s.sensor.faults().noReply = sim::FaultCount::always();
  t.Pick(1);
  t.d.cmdSaveClick();
  std::vector<QString> lines{t.d.Status_Text()};
  for (int tick = 0; tick < 3; ++tick) {
    t.s.Advance(TTankDialog::kStepIntervalMs);
    lines.push_back(t.d.Status_Text());
  }
  const QString waiting = QStringLiteral("Waiting for reply from Sensor..");
  EXPECT_EQ(lines,
            (std::vector<QString>{waiting, "Verifying Sensor", waiting, "Verifying Sensor"}));
}

}  // namespace
}  // namespace tv::test
