// The calibration writer against a simulated uncalibrated radar: the nineteen blocks in order,
// each after the reply to the one before, the meter and the status line, a sensor of software
// revision 1, blocks the sensor does not confirm, and Cancel.

#include <gtest/gtest.h>

#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <algorithm>

#include "comm/communication_base.h"
#include "dialog_scenario.h"
#include "dialogs/calibration_write_dialog.h"

namespace tv::test {
namespace {

using Kind = RecordingPrompter::Message::Kind;

const QString kWritten = QStringLiteral(
    "Sensor calibration values written.\n"
    "Sensor must be powered off and on before continuing.");
const QString kVerified = QStringLiteral("Sensor Write Verified");
constexpr std::int64_t kEnoughMs = 90000;

// Command, step byte and address of each block, in the order they go out.
struct BlockWrite {
  int command;
  int step;
  int address;
  bool operator==(const BlockWrite&) const = default;
};
const std::vector<BlockWrite> kAllBlocks = {
    {150, 1, 3},    {150, 2, 28},   {150, 3, 34},   {150, 4, 46},   {150, 5, 52},
    {150, 6, 57},   {150, 7, 69},   {150, 8, 77},   {150, 9, 90},   {150, 10, 122},
    {150, 11, 129}, {150, 12, 141}, {150, 13, 153}, {150, 14, 165}, {150, 15, 174},
    {150, 16, 186}, {150, 17, 198}, {152, 99, 108}, {150, 14, 173},
};

std::vector<BlockWrite> Without_Pipe_Echo_Times() {
  std::vector<BlockWrite> blocks = kAllBlocks;
  blocks.erase(blocks.begin() + 17);
  return blocks;
}

void Uncalibrated(sim::DeviceRecord& r, int softwareRevision) {
  r.softwareRevision = static_cast<std::uint8_t>(softwareRevision);
  r.memory[sim::kCalibrationFlagAddress] = 0;
  sim::loadCalibrationFlag(r);
}

// A loaded uncalibrated radar whose paused tank is handed to the writer, with the times the
// writer sent its blocks and took their replies, the meter's moves and the status texts.
struct Writer {
  explicit Writer(int softwareRevision = 2)
      : s(sim::Model::Radar, [=](sim::DeviceRecord& r) { Uncalibrated(r, softwareRevision); }),
        d(s.scheduler, s.prompter) {
    QObject::connect(d.progressBar, &QProgressBar::valueChanged,
                     [this](int v) { meter.emplace_back(static_cast<int>(s.requests.size()), v); });
  }

  void Open() {
    s.tank->Pause_Communication(true);
    s.Advance(1000);
    s.requests.clear();
    before = Events_Set(s.HART(), s.tank->Get_Comm_Channel());
    opened = s.scheduler.nowMs();
    d.Bind(s.HART(), s.tank->Get_Comm_Channel());
    d.show();
    // Beside the writer's own handlers: when each block went out and when its reply was taken.
    TCommunication_Base& comm = s.tank->Get_Comm_Channel();
    comm.OnSend_CalibrationForm = [this, lamp = comm.OnSend_CalibrationForm] {
      sends.push_back(s.scheduler.nowMs());
      lamp();
    };
    for (auto event : {&THART_Base::On_Command_150_Reply, &THART_Base::On_Command_152_Reply}) {
      s.HART().*event = [this, handler = s.HART().*event] {
        replies.push_back(s.scheduler.nowMs());
        handler();
      };
    }
  }
  // Runs the writer in 1 ms steps, keeping every new status text, until it has closed.
  bool Run_To_The_End(std::int64_t maxMs = kEnoughMs) {
    return s.Advance_Until(
        [this] {
          if (texts.empty() || texts.back() != d.Status_Text()) texts.push_back(d.Status_Text());
          return !d.Is_Bound();
        },
        maxMs);
  }
  std::vector<BlockWrite> Blocks() const {
    std::vector<BlockWrite> b;
    for (const auto& r : s.requests)
      b.push_back(
          {r.command, r.data.size() > 1 ? r.data[0] : -1, r.data.size() > 1 ? r.data[1] : -1});
    return b;
  }
  std::vector<RecordingPrompter::Message> Messages() const { return s.prompter.shown; }

  DialogScenario s;
  TfrmCalibrate d;
  EventsSet before;
  std::int64_t opened = 0;
  std::vector<std::int64_t> sends;
  std::vector<std::int64_t> replies;
  std::vector<std::pair<int, int>> meter;  // (requests sent by then, percent)
  std::vector<QString> texts;
};

TEST(CalibrationWriter, WritesTheNineteenBlocksInOrderEachAfterTheReplyToTheOneBefore) {
  Writer w;
  w.Open();
  EXPECT_EQ(w.d.windowTitle(), "WRITING HART CALIBRATION DATA");
  EXPECT_EQ(w.d.Status_Text(), "");
  EXPECT_EQ(w.d.progressBar->value(), 0);
  ASSERT_TRUE(w.Run_To_The_End());

  EXPECT_EQ(w.Blocks(), kAllBlocks);
  // The last block sets the calibration flag, after the pipe echo times.
  EXPECT_EQ(w.s.requests.back().data, (std::vector<std::uint8_t>{14, 173, 1, 1}));
  ASSERT_EQ(w.sends.size(), 19u);
  ASSERT_EQ(w.replies.size(), 19u);
  EXPECT_EQ(w.sends[0] - w.opened, TfrmCalibrate::kOpeningMs);
  for (std::size_t k = 0; k + 1 < w.sends.size(); ++k) {
    SCOPED_TRACE(k);
    // Each reply comes later than 300 ms and sooner than 2 s after its block.
    EXPECT_GT(w.replies[k] - w.sends[k], TfrmCalibrate::kWrittenMs);
    EXPECT_LT(w.replies[k] - w.sends[k], TfrmCalibrate::kReplyWaitMs);
    // Up to block 14 the next goes out once "Sensor Write Verified" has stood for 300 ms; from
    // there on each goes out with the reply to the one before.
    EXPECT_EQ(w.sends[k + 1] - w.replies[k], k < 13 ? TfrmCalibrate::kWrittenMs : 0);
  }
  // The message at the last reply, then the writer has closed and given every event back.
  ASSERT_EQ(w.Messages().size(), 1u);
  EXPECT_EQ(w.Messages()[0].kind, Kind::InformationBox);
  EXPECT_EQ(w.Messages()[0].text, kWritten);
  EXPECT_FALSE(w.d.isVisible());
  EXPECT_EQ(Events_Set(w.s.HART(), w.s.tank->Get_Comm_Channel()), w.before);
  EXPECT_EQ(w.d.Unconfirmed_Blocks(), 0);
  // The image is in the sensor's memory; the sensor reads its flag when it next powers up.
  EXPECT_EQ(w.s.sensor.record().memory[sim::kCalibrationFlagAddress], 1);
  EXPECT_FALSE(w.s.sensor.record().calibrated);
}

TEST(CalibrationWriter, TheMeterRisesAbout588PerCentPerBlockAndStopsAtAHundred) {
  Writer w;
  w.Open();
  ASSERT_TRUE(w.Run_To_The_End());
  // (blocks sent, percent): Floor(counted blocks x 5.88); the fourteenth block is counted as it
  // goes out, so its step is never shown; the step before the last block would be 105.
  const std::vector<std::pair<int, int>> expected = {
      {1, 5},   {2, 11},  {3, 17},  {4, 23},  {5, 29},  {6, 35},  {7, 41},  {8, 47},   {9, 52},
      {10, 58}, {11, 64}, {12, 70}, {13, 76}, {15, 88}, {16, 94}, {17, 99}, {18, 100},
  };
  EXPECT_EQ(w.meter, expected);
  EXPECT_EQ(w.d.progressBar->value(), 100);
}

TEST(CalibrationWriter, TheStatusLineQueriesUntilTheFirstReplyThenShowsEachBlocksText) {
  Writer w;
  w.Open();
  ASSERT_TRUE(w.Run_To_The_End());
  std::vector<QString> expected = {"", "Querying Sensor", kVerified};
  for (const char* text :
       {"Writing Tag", "Writing Descriptor", "Writing Date", "Writing Limit Unit Code, USL",
        "Writing LSL, URV, LRV", "Writing Damping, WP, FAN", "Writing PV, SV, TV, FV",
        "Writing Long Tag", "Writing Loop I, Range Units, Alarm, LD",
        "Writing I_factor, Percent_Factor, ra", "Writing rb, r0a, r0b", "Writing r1a, r1b, 1/ra",
        "Writing 1/r0a, 1/r1a, Calibration flags"}) {
    expected.push_back(text);
    expected.push_back(kVerified);
  }
  expected.push_back("Calibration Complete");
  EXPECT_EQ(w.texts, expected);
}

TEST(CalibrationWriter, ARadarOfRevision1TakesNoPipeEchoTimesAndEndsLikeAnyOther) {
  Writer w(1);
  w.Open();
  ASSERT_TRUE(w.Run_To_The_End());
  EXPECT_EQ(w.Blocks(), Without_Pipe_Echo_Times());
  EXPECT_EQ(w.texts.back(), "Calibration Complete");
  EXPECT_EQ(w.d.progressBar->value(), 100);
  ASSERT_EQ(w.Messages().size(), 1u);
  EXPECT_EQ(w.Messages()[0].text, kWritten);
  EXPECT_EQ(w.d.Unconfirmed_Blocks(), 0);
  // The message comes with the last reply.
  EXPECT_EQ(w.replies.size(), 18u);
}

// A block the sensor refuses is sent again before the calibration flag, so a refusal that passes
// costs nothing; the flag goes out only once every block before it is confirmed.
TEST(CalibrationWriter, ABlockRefusedTwiceIsSentAgainBeforeTheFlag) {
  Writer w;
  // Block 5 (the limit) is refused at its first two sends.
  w.s.sensor.onTrace = [&w](const sim::Request& r, const sim::wire::Bytes*) {
    w.s.requests.push_back({w.s.scheduler.nowMs(), r.command, r.data});
    if (r.command == 150 && r.data.size() > 1 && r.data[0] == 4)
      w.s.sensor.faults().codes.push_back({150, 7, sim::FaultCount::times(2)});
  };
  w.Open();
  ASSERT_TRUE(w.Run_To_The_End());
  const std::vector<BlockWrite> blocks = w.Blocks();
  ASSERT_FALSE(blocks.empty());
  EXPECT_EQ(blocks.back(), kAllBlocks.back());
  EXPECT_EQ(std::count(blocks.begin(), blocks.end(), kAllBlocks[4]), 3);
  EXPECT_EQ(w.d.Unconfirmed_Blocks(), 0);
  ASSERT_EQ(w.Messages().size(), 1u);
  EXPECT_EQ(w.Messages()[0].kind, Kind::InformationBox);
  EXPECT_EQ(w.Messages()[0].text, kWritten);
  // The limit is in the sensor's memory, and so is the flag.
  EXPECT_EQ(w.s.sensor.record().memory[52], 44);
  EXPECT_EQ(w.s.sensor.record().memory[sim::kCalibrationFlagAddress], 1);
}

// A block the sensor never confirms is sent again three times; then the calibration flag is not
// written (the sensor still reports itself uncalibrated, and the writer runs again at the next
// start) and the message says so. A flag left unconfirmed is said to be so.
TEST(CalibrationWriter, AnUnconfirmedBlockKeepsTheFlagUnwrittenAndTheMessageSaysSo) {
  const struct {
    const char* name;
    // The block (its step byte and address) whose every reply comes back changed.
    int step;
    int address;
    Kind kind;
    QString message;
    bool flagWritten;
    // The flag left unwritten is not confirmed either.
    int unconfirmed;
  } cases[] = {
      {"a block the machine waits for", 5, 52, Kind::ErrorBox,
       "The sensor did not confirm 1 block of its calibration: Limit Unit Code, USL.\n"
       "The calibration flag was not written: the sensor still reports itself uncalibrated.\n"
       "Check the connection, power-cycle the sensor and start the data link again to write its "
       "calibration anew.",
       false, 2},
      {"the pipe echo times", 99, 108, Kind::ErrorBox,
       "The sensor did not confirm 1 block of its calibration: Pipe Calibration Echo Times.\n"
       "The calibration flag was not written: the sensor still reports itself uncalibrated.\n"
       "Check the connection, power-cycle the sensor and start the data link again to write its "
       "calibration anew.",
       false, 2},
      {"the calibration flag, last", 14, 173, Kind::WarningBox,
       "Sensor calibration values written, but the sensor did not confirm its calibration flag.\n"
       "Power-cycle the sensor and start the data link again: if it still reports itself "
       "uncalibrated, its calibration is written again.",
       true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Writer w;
    w.s.port->tamper = [&c](int command, std::vector<std::uint8_t>& data) {
      if ((command == 150 || command == 152) && data.size() > 3 && data[0] == c.step &&
          data[1] == c.address)
        data[0] ^= 0x40;  // not the request repeated: no confirmation
    };
    w.Open();
    ASSERT_TRUE(w.Run_To_The_End());
    const std::vector<BlockWrite> blocks = w.Blocks();
    const BlockWrite refused{c.step == 99 ? 152 : 150, c.step, c.address};
    // Once or twice in the sequence, then three times more.
    EXPECT_GE(std::count(blocks.begin(), blocks.end(), refused), 4);
    EXPECT_EQ(std::count(blocks.begin(), blocks.end(), kAllBlocks.back()) > 0, c.flagWritten);
    EXPECT_EQ(w.s.sensor.record().memory[sim::kCalibrationFlagAddress], c.flagWritten ? 1 : 0);
    EXPECT_EQ(w.d.Unconfirmed_Blocks(), c.unconfirmed);
    ASSERT_EQ(w.Messages().size(), 1u);
    EXPECT_EQ(w.Messages()[0].kind, c.kind);
    EXPECT_EQ(w.Messages()[0].text, c.message);
  }
}

TEST(CalibrationWriter, SeveralUnconfirmedBlocksAreNamed) {
  Writer w;
  w.s.port->tamper = [](int command, std::vector<std::uint8_t>& data) {
    if (command == 150 && !data.empty() && (data[0] == 3 || data[0] == 6 || data[0] == 12))
      data[0] ^= 0x40;
  };
  w.Open();
  ASSERT_TRUE(w.Run_To_The_End());
  EXPECT_EQ(w.d.Unconfirmed_Blocks(), 4);  // with the flag, not written
  EXPECT_EQ(w.s.sensor.record().memory[sim::kCalibrationFlagAddress], 0);
  ASSERT_EQ(w.Messages().size(), 1u);
  EXPECT_TRUE(w.Messages()[0].text.startsWith(
      "The sensor did not confirm 3 blocks of its calibration: Descriptor; LSL, URV, LRV; rb, "
      "r0a, r0b.\n"));
}

// A silent sensor gets its first block again every 2 s, for as long as the writer is open.
TEST(CalibrationWriter, TheFirstBlockIsSentAgainEvery2SecondsUntilAnswered) {
  Writer w;
  w.s.sensor.faults().noReply = sim::FaultCount::always();
  w.Open();
  w.s.Advance(TfrmCalibrate::kOpeningMs + 4 * TfrmCalibrate::kReplyWaitMs);
  ASSERT_EQ(w.sends.size(), 5u);
  for (std::size_t k = 1; k < w.sends.size(); ++k)
    EXPECT_EQ(w.sends[k] - w.sends[k - 1], TfrmCalibrate::kReplyWaitMs);
  for (const BlockWrite& b : w.Blocks())
    EXPECT_EQ(b, kAllBlocks.front());
  EXPECT_EQ(w.d.Status_Text(), "Querying Sensor");
  EXPECT_EQ(w.d.progressBar->value(), 0);
  // Back on the line: the sequence goes on from there.
  w.s.sensor.faults().noReply = {};
  ASSERT_TRUE(w.Run_To_The_End());
  EXPECT_EQ(w.Messages().back().text, kWritten);
}

TEST(CalibrationWriter, CancelAtAnyPointClosesAndSendsNothingMore) {
  for (const int after : {0, 1, 9, 15, 18}) {
    SCOPED_TRACE(after);
    Writer w;
    w.Open();
    ASSERT_TRUE(w.s.Advance_Until([&] { return static_cast<int>(w.s.requests.size()) >= after; },
                                  kEnoughMs));
    w.d.cmdCancel->click();
    EXPECT_FALSE(w.d.Is_Bound());
    EXPECT_FALSE(w.d.isVisible());
    EXPECT_EQ(Events_Set(w.s.HART(), w.s.tank->Get_Comm_Channel()), w.before);
    const std::size_t sent = w.s.requests.size();
    w.s.Advance(10000);
    EXPECT_EQ(w.s.requests.size(), sent);
    EXPECT_TRUE(w.Messages().empty());
  }
}

// The writer opens by itself: an Enter meant for something else must not cancel it.
TEST(CalibrationWriter, EnterDoesNotCancelIt) {
  Writer w;
  w.Open();
  EXPECT_FALSE(w.d.cmdCancel->isDefault());
  QTest::keyClick(&w.d, Qt::Key_Return);
  QTest::keyClick(w.d.cmdCancel, Qt::Key_Enter);
  EXPECT_TRUE(w.d.Is_Bound());
  EXPECT_TRUE(w.d.isVisible());
}

// The writer leaves the sensor's status to the tank panel: an error status neither halts it nor
// shows in it; the block is simply not confirmed.
TEST(CalibrationWriter, AnErrorStatusIsLeftToThePanelAndTheSequenceGoesOn) {
  Writer w;
  int panelStatus = 0;
  w.s.HART().On_StatusError_MainForm = [&] { ++panelStatus; };
  w.s.sensor.faults().codes.push_back({150, 7, sim::FaultCount::times(2)});
  w.Open();
  EXPECT_FALSE(static_cast<bool>(w.s.HART().On_StatusError_Calibration_Form));
  ASSERT_TRUE(w.Run_To_The_End());
  EXPECT_GE(panelStatus, 2);
  // Refused twice, the first block was sent a third time and answered.
  EXPECT_EQ(w.Blocks().front(), kAllBlocks.front());
  EXPECT_EQ(w.Blocks()[2], kAllBlocks.front());
  EXPECT_EQ(w.Messages().back().text, kWritten);
}

}  // namespace
}  // namespace tv::test
