// The pipe dialog's own rules against the simulated radar: the rescaled echo times, the reboot
// that follows a confirmed change, a sensor that does not come back, the other pipe status in the
// reply, a reply the session does not accept, and what the dialog returns in each case.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPushButton>
#include <cmath>

#include "bound_dialog.h"
#include "dialogs/pipe_dialog.h"
#include "hart/radar.h"
#include "support/fake_channel.h"
#include "support/frames.h"
#include "widgets/radio_group.h"

namespace tv::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Word(int value) {
  return {static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>(value >> 8)};
}

struct Dialog : Bound_Dialog<TfrmPipe> {
  explicit Dialog(bool inPipe = false)
      : Bound_Dialog(sim::Model::Radar, [inPipe](sim::DeviceRecord& r) { r.pipe = inPipe; }) {}
  // Picks the other status and saves.
  void Switch() {
    d.rgPipeStatus->Button(1 - d.rgPipeStatus->ItemIndex())->click();
    d.cmdSaveClick();
  }
};

// The echo times sent, rounded once as the session rounds the ones it expects back, and as the
// sensor receives them; the sensor's reply repeats them, so the session accepts it and the change
// is saved.
TEST(PipeDialog, TheRangeEchoTimesAreRescaledForTheNewPath) {
  const struct {
    bool inPipe;
    double urv, lrv;
    Bytes wire;
  } cases[] = {
      {false, 10000.0, 1068.0, {1, 0x2C, 0x04, 0x10, 0x27}},
      {true, 8767.0, 936.0, {0, 0xA8, 0x03, 0x3F, 0x22}},
  };
  for (const auto& c : cases) {
    Dialog t(c.inPipe);
    ASSERT_TRUE(t.Open());
    EXPECT_EQ(t.d.rgPipeStatus->ItemIndex(), c.inPipe ? 1 : 0);
    t.s.HART().Set_EmptyTank_ET(1000);
    t.s.HART().Set_FullTank_ET(9363);
    t.Switch();
    const THART_Queued_Command_Record& sent = t.s.HART().Get_Queued_Command_Record();
    EXPECT_EQ(sent.Command, 132);
    EXPECT_EQ(sent.ByteOrInt, c.inPipe ? 0 : 1);
    EXPECT_EQ(sent.FloatH, c.urv) << c.inPipe;
    EXPECT_EQ(sent.FloatL, c.lrv) << c.inPipe;
    ASSERT_TRUE(t.Status_Becomes("Data Saved")) << c.inPipe;
    EXPECT_EQ(t.s.Last_Data(132), c.wire);
    EXPECT_EQ(t.s.sensor.record().pipe, !c.inPipe);
    EXPECT_EQ(t.s.HART().Pipe_Status(), c.inPipe ? 0 : 1);
  }
}

// Over the whole 16-bit range, both ways, the echo times the dialog sends are exactly those the
// session expects the sensor to repeat: every switch the sensor makes is confirmed.
TEST(PipeDialog, EveryEchoTimeSentIsTheOneTheReplyIsCheckedAgainst) {
  ManualScheduler scheduler;
  TCommandQueue queue{&FixedNow};
  FakeChannel channel{scheduler};
  THART_Radar_Alpha radar{&channel, 0, queue};
  const Identity identity;
  channel.Deliver(IdentityReply(identity));
  int confirmed = 0;
  radar.On_Command_132_Reply = [&] { ++confirmed; };
  std::vector<std::pair<bool, int>> unconfirmed;
  for (const bool toPipe : {true, false}) {
    for (int echoTime = 1; echoTime <= 0xFFFF; ++echoTime) {
      radar.Set_FullTank_ET(echoTime);
      radar.Set_EmptyTank_ET(0xFFFF - echoTime + 1);
      const auto sent = TfrmPipe::Echo_Times_For(echoTime, 0xFFFF - echoTime + 1, toPipe);
      radar.SendCommand_byValue(132, {}, {}, 0, toPipe ? 1 : 0, sent.urv, sent.lrv);
      // The sensor takes the new path and repeats the echo times it was sent.
      Bytes data = channel.lastData();
      data[0] = toPipe ? 0x08 : 0x00;
      const int before = confirmed;
      channel.Deliver(LongReply(identity.address(), 132, data));
      if (confirmed == before && unconfirmed.size() < 5) unconfirmed.emplace_back(toPipe, echoTime);
    }
  }
  EXPECT_TRUE(unconfirmed.empty())
      << "first unconfirmed: " << unconfirmed.front().second
      << (unconfirmed.front().first ? " into" : " out of") << " the pipe";
  EXPECT_EQ(confirmed, 2 * 0xFFFF);
}

TEST(PipeDialog, ASavedChangeRebootsTheSensorAndReturnsOne) {
  Dialog t;
  ASSERT_TRUE(t.Open());
  const int boots = t.s.sensor.record().bootCount;
  t.Switch();
  std::vector<QString> lines{t.d.Status_Text()};
  ASSERT_TRUE(t.s.Advance_Until([&] {
    if (t.d.Status_Text() != lines.back()) lines.push_back(t.d.Status_Text());
    return !t.d.Is_Bound();
  }));
  EXPECT_EQ(lines, (std::vector<QString>{"Updating Sensor", "Data Saved", "Rebooting Sensor",
                                         "Sensor rebooted!"}));
  EXPECT_EQ(t.d.result(), 1);
  EXPECT_EQ(t.s.Sent(), (std::vector<int>{132, 42}));
  EXPECT_EQ(t.s.Messages(), std::vector<QString>{"The sensor must be rebooted. Click the OK "
                                                 "button to reboot sensor now."});
  EXPECT_EQ(t.s.sensor.record().bootCount, boots + 1);
  EXPECT_TRUE(t.s.sensor.record().pipe);
}

// Eleven resets a second apart, then the message; the change was saved all the same.
TEST(PipeDialog, ASensorThatNeverAnswersTheResetGetsElevenThenTheMessage) {
  Dialog t;
  ASSERT_TRUE(t.Open());
  t.Switch();
  ASSERT_TRUE(t.Status_Becomes("Rebooting Sensor"));
  EXPECT_FALSE(t.d.cmdSave->isEnabled());
  t.s.sensor.faults().noReply = sim::FaultCount::always();
  t.s.requests.clear();
  ASSERT_TRUE(t.s.Advance_Until(
      [&] { return !t.s.Messages().empty() && t.s.Messages().size() > 1; }, 20000));
  EXPECT_EQ(t.s.Messages().back(),
            "Failed to detect sensor reboot, please switch sensor power Off and On");
  t.s.Advance(500);  // the last reset reaches the sensor
  ASSERT_EQ(t.s.Sent(), std::vector<int>(11, 42));
  for (std::size_t i = 1; i < t.s.requests.size(); ++i)
    EXPECT_EQ(t.s.requests[i].ms - t.s.requests[i - 1].ms, TTankDialog::kStepIntervalMs);
  EXPECT_EQ(t.d.Status_Text(), "Waiting for reply from device..");
  EXPECT_TRUE(t.Closed());
  EXPECT_EQ(t.d.result(), 1);
  EXPECT_EQ(t.s.Sent(), std::vector<int>(11, 42));
}

TEST(PipeDialog, CancelWhileTheSensorRebootsStillReturnsOne) {
  Dialog t;
  ASSERT_TRUE(t.Open());
  t.Switch();
  ASSERT_TRUE(t.Status_Becomes("Rebooting Sensor"));
  t.d.cmdCancelClick();
  EXPECT_FALSE(t.d.Is_Bound());
  EXPECT_EQ(t.d.result(), 1);
}

// The sensor answers with the other status (and the echo times for it): shown on red, the result
// becomes 2, and the write goes out again a second later.
TEST(PipeDialog, AReplyWithTheOtherStatusIsAnErrorAndTheWriteIsRepeated) {
  Dialog t;
  ASSERT_TRUE(t.Open());
  const int lrv = t.s.HART().Get_EmptyTank_ET();
  const int urv = t.s.HART().Get_FullTank_ET();
  t.s.port->tamper = [lrv, urv](int command, Bytes& data) {
    if (command != 132) return;
    data = {0};
    for (const int et : {lrv, urv}) {
      const Bytes w = Word(static_cast<int>(std::nearbyint(et * 0.9363)));
      data.insert(data.end(), w.begin(), w.end());
    }
  };
  t.Switch();
  ASSERT_TRUE(t.Status_Becomes("Error Saving Data"));
  EXPECT_TRUE(t.d.Status_Has_Red_Background());
  t.s.requests.clear();
  t.s.Advance(TTankDialog::kStepIntervalMs);
  EXPECT_EQ(t.d.Status_Text(), "Updating Sensor");
  EXPECT_FALSE(t.d.Status_Is_Error());
  ASSERT_TRUE(t.Status_Becomes("Error Saving Data"));
  EXPECT_EQ(t.s.Sent(), std::vector<int>{132});
  t.d.cmdCancelClick();
  EXPECT_EQ(t.d.result(), 2);
}

// A reply that does not repeat the echo times raises nothing: the write goes out again a second
// later, over and over, and Cancel returns 0.
TEST(PipeDialog, AReplyTheSessionDoesNotAcceptLeavesTheWriteGoingOut) {
  Dialog t;
  ASSERT_TRUE(t.Open());
  t.s.port->tamper = [](int command, Bytes& data) {
    if (command == 132) data[1] ^= 1;
  };
  t.Switch();
  ASSERT_TRUE(t.s.Advance_Until([&] { return t.s.Sent().size() == 4; }));
  EXPECT_EQ(t.s.Sent(), std::vector<int>(4, 132));
  EXPECT_EQ(t.d.Get_State(), 1);
  EXPECT_EQ(t.d.Status_Text(), "Updating Sensor");
  t.d.cmdCancelClick();
  EXPECT_EQ(t.d.result(), 0);
}

TEST(PipeDialog, SaveWithTheStatusReadClosesWithNothingSent) {
  Dialog t;
  ASSERT_TRUE(t.Open());
  EXPECT_FALSE(t.d.cmdSave->isEnabled());
  t.d.rgPipeStatus->Button(0)->click();
  EXPECT_FALSE(t.d.cmdSave->isEnabled());
  t.d.cmdSaveClick();
  EXPECT_FALSE(t.d.Is_Bound());
  EXPECT_EQ(t.d.result(), 0);
  t.s.Advance(3000);
  EXPECT_TRUE(t.s.Sent().empty());
}

}  // namespace
}  // namespace tv::test
