#include "dialogs/calibration_write_dialog.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>
#include <algorithm>

namespace tv {
namespace {

// Where Cmd_152 stands among the blocks, and the state machine's landmarks.
constexpr int kPipeEchoTimes = 17;
constexpr int kLastBlock = TfrmCalibrate::kBlocks - 1;
constexpr int kLastWriteWithWait = 27;  // states 1..27: odd ones write, even ones move the meter
constexpr int kFlagWrite = 36;
constexpr int kComplete = 37;
constexpr int kMessage = 38;  // then the dialog closes
constexpr int kRetry = 40;    // blocks the sensor has not confirmed, sent again

struct Block {
  int step;  // the Cmd_150 step; unused for the pipe echo times
  const char* text;
};

constexpr Block kBlockTable[TfrmCalibrate::kBlocks] = {
    {1, "Writing Polling Address, Message"},
    {2, "Writing Tag"},
    {3, "Writing Descriptor"},
    {4, "Writing Date"},
    {5, "Writing Limit Unit Code, USL"},
    {6, "Writing LSL, URV, LRV"},
    {7, "Writing Damping, WP, FAN"},
    {8, "Writing PV, SV, TV, FV"},
    {9, "Writing Long Tag"},
    {10, "Writing Loop I, Range Units, Alarm, LD"},
    {11, "Writing I_factor, Percent_Factor, ra"},
    {12, "Writing rb, r0a, r0b"},
    {13, "Writing r1a, r1b, 1/ra"},
    {14, "Writing 1/r0a, 1/r1a, Calibration flags"},
    {15, "Writing Pipe Calibration ra, rb, r0a"},
    {16, "Writing Pipe Calibration r0b,r1a, r1b"},
    {17, "Writing Pipe Calibration 1/ra /r0a, 1/r1a"},
    {0, "Writing Pipe Calibration Echo Times"},
    {18, "Writing Pipe Calibration 1/ra /r0a, 1/r1a"},
};

// The block a write state sends, or -1: odd states up to 27 wait for their reply before the
// meter moves; 28 to 36 (even) send and count at once, and the meter waits.
int Block_Of_State(int state) {
  if (state >= 1 && state <= kLastWriteWithWait && state % 2 == 1) return (state - 1) / 2;
  if (state >= 28 && state <= 36 && state % 2 == 0) return 14 + (state - 28) / 2;
  return -1;
}

bool Is_Meter_State(int state) {
  return (state >= 2 && state <= 26 && state % 2 == 0) ||
         (state >= 29 && state <= 35 && state % 2 == 1);
}

const QString kWritten = QStringLiteral("Sensor Write Verified");

}  // namespace

TfrmCalibrate::TfrmCalibrate(Scheduler& scheduler, Prompter& prompter, QWidget* parent)
    : TTankDialog(scheduler, prompter, parent),
      progressBar(new QProgressBar),
      Label1(new QLabel(QStringLiteral("Please wait while calibration data is written"))) {
  setWindowTitle(QStringLiteral("WRITING HART CALIBRATION DATA"));
  progressBar->setRange(0, 100);
  progressBar->setValue(0);
  progressBar->setTextVisible(true);
  progressBar->setMinimumWidth(360);
  Body()->addWidget(Label1);
  Body()->addWidget(progressBar);
  // It opens by itself: an Enter meant for something else must not cancel it.
  cmdSave->hide();
}

int TfrmCalibrate::ShowModal(THART_Base& AHART, TCommunication_Base& AComm_Channel,
                             const QString& tank, const Runner& run) {
  Name_Tank(tank);
  Bind(AHART, AComm_Channel);
  FRunning = true;
  const int result = run ? run(*this) : exec();
  FRunning = false;
  return result;
}

std::vector<TTankDialog::ReplyHook> TfrmCalibrate::Reply_Hooks() {
  return {Hook(&THART_Base::On_Command_150_Reply, [this] { cmd_150_Response(); }),
          Hook(&THART_Base::On_Command_152_Reply, [this] { cmd_150_Response(); })};
}

void TfrmCalibrate::Reset_Fields() {
  state = 1;
  FTimerState = 2;
  Step = 1;
  progressBar->setValue(0);
  WriteValues.clear();
  FSent_Block = -1;
  FConfirmed.reset();
  FWaited_At_End = false;
  FRetries.fill(0);
  FNo_Pipe_Echo_Times = FHART->Get_SensorTechnology() == 1 && FHART->Get_SoftwareRevision() == 1;
}

// The reply repeats the request (the session has checked that), so it confirms the block last
// sent.
void TfrmCalibrate::cmd_150_Response() {
  if (FSent_Block >= 0) FConfirmed.set(static_cast<std::size_t>(FSent_Block));
  if (WaitingReply && state != kRetry) ++state;
  if (tossResults) return;
  QueryTimerTimer();
}

void TfrmCalibrate::Perform_Step() {
  // The flag only over a whole image: blocks not confirmed yet are sent again first.
  if (state == kFlagWrite && !Before_Flag_Confirmed()) state = kRetry;
  if (state == kRetry) return Retry_Step();
  if (const int block = Block_Of_State(state); block >= 0) {
    Write_Block(block);
    if (state == 1) FTimerState = 2;
    if (state == 17) FTimerState = 3;
  } else if (Is_Meter_State(state)) {
    Show_Meter();
    if (state == 31) FTimerState = 2;
    // No pipe echo times for this sensor: the next advance goes past their write.
    if (state == 33 && FNo_Pipe_Echo_Times) state = 34;
  } else if (state == kComplete) {
    if (Complete()) return;
  } else {
    if (state == kMessage) Finish();
    if (state >= kMessage) Close();
    return;
  }
  Reply_Phase();
  // Every phase starts the dots afresh, so the line always shows its base text.
  Show_Status(StatusMessage == 3 ? WriteValues : QStringLiteral("Querying Sensor"));
  repaint();
  Keep_Stepping();
}

void TfrmCalibrate::Write_Block(int block) {
  const Block& b = kBlockTable[block];
  if (block == kPipeEchoTimes) {
    FHART->Cmd_152();
  } else {
    FHART->Cmd_150(b.step);
  }
  FSent_Block = block;
  WriteValues = QString::fromLatin1(b.text);
}

// Five point eight eight percent a counted block, never beyond the full meter.
void TfrmCalibrate::Show_Meter() {
  progressBar->setValue(std::min(100, Step * 588 / 100));
}

// The last block sets the calibration flag. Its reply may already be in (it is what brought the
// machine here when the sensor takes no pipe echo times); otherwise it is waited for once, then
// sent again like any block the sensor did not confirm.
bool TfrmCalibrate::Complete() {
  WriteValues = QStringLiteral("Calibration Complete");
  progressBar->setValue(100);
  FTimerState = 2;
  if (!FConfirmed.test(kLastBlock) && !FWaited_At_End) {
    FWaited_At_End = true;
    return false;
  }
  if (!FConfirmed.test(kLastBlock)) {
    state = kRetry;
    Retry_Step();
    return true;
  }
  Show_Status(WriteValues);
  repaint();
  state = kMessage;
  Finish();
  Close();
  return true;
}

void TfrmCalibrate::Retry_Step() {
  const int block = Next_Retry();
  if (block < 0) {
    if (Unconfirmed_Blocks() == 0) {
      progressBar->setValue(100);
      Show_Status(QStringLiteral("Calibration Complete"));
    }
    Finish();
    return Close();
  }
  Write_Block(block);
  ++FRetries[static_cast<std::size_t>(block)];
  Show_Status(WriteValues);
  QueryTimer->setInterval(kReplyWaitMs);
  Keep_Stepping();
}

// The first block before the flag still unconfirmed with sends left; the flag once every one
// before it is confirmed; -1 when nothing is left to send.
int TfrmCalibrate::Next_Retry() const {
  const auto left = [this](int b) {
    return !FConfirmed.test(static_cast<std::size_t>(b)) &&
           FRetries[static_cast<std::size_t>(b)] < kRetries;
  };
  for (int b = 0; b < kLastBlock; ++b) {
    if (Takes_Block(b) && left(b)) return b;
  }
  if (Before_Flag_Confirmed() && left(kLastBlock)) return kLastBlock;
  return -1;
}

bool TfrmCalibrate::Takes_Block(int block) const {
  return block != kPipeEchoTimes || !FNo_Pipe_Echo_Times;
}

bool TfrmCalibrate::Before_Flag_Confirmed() const {
  for (int b = 0; b < kLastBlock; ++b) {
    if (Takes_Block(b) && !FConfirmed.test(static_cast<std::size_t>(b))) return false;
  }
  return true;
}

void TfrmCalibrate::Reply_Phase() {
  if (FTimerState == 1) {
    // The awaited reply came (or 2 s passed): the block counts as written.
    WriteValues = kWritten;
    QueryTimer->setInterval(kWrittenMs);
    RequestCount = 0;
    DotDotStatus_String.clear();
    FTimerState = 2;
    ++Step;
    ++state;
    StatusMessage = 3;
  } else {
    WaitingReply = true;
    FTimerState = 1;
    QueryTimer->setInterval(kReplyWaitMs);
    RequestCount = 0;
  }
}

// What the sensor now holds: the whole image and its flag; an image without its flag (it keeps
// reporting itself uncalibrated, and is written again at the next start); or an image whose flag
// it did not confirm.
void TfrmCalibrate::Finish() {
  if (!Before_Flag_Confirmed()) {
    const int missing = Unconfirmed_Blocks() - (FConfirmed.test(kLastBlock) ? 0 : 1);
    Error_Box(For_Tank(
        QStringLiteral(
            "The sensor did not confirm %1 %2 of its calibration: %3.\r"
            "The calibration flag was not written: the sensor still reports itself "
            "uncalibrated.\r"
            "Check the connection, power-cycle the sensor and start the data link again to write "
            "its calibration anew.")
            .arg(missing)
            .arg(missing == 1 ? QStringLiteral("block") : QStringLiteral("blocks"))
            .arg(Unconfirmed_Names())));
  } else if (!FConfirmed.test(kLastBlock)) {
    Warning_Box(For_Tank(QStringLiteral(
        "Sensor calibration values written, but the sensor did not confirm its calibration flag.\r"
        "Power-cycle the sensor and start the data link again: if it still reports itself "
        "uncalibrated, its calibration is written again.")));
  } else {
    Information_Box(
        For_Tank(QStringLiteral("Sensor calibration values written.\r"
                                "Sensor must be powered off and on before continuing.")));
  }
}

// The blocks not confirmed, by what they hold ("Tag; LSL, URV, LRV").
QString TfrmCalibrate::Unconfirmed_Names() const {
  QStringList names;
  for (int b = 0; b < kLastBlock; ++b) {
    if (Takes_Block(b) && !FConfirmed.test(static_cast<std::size_t>(b)))
      names << QString::fromLatin1(kBlockTable[b].text).remove(QStringLiteral("Writing "));
  }
  return names.join(QStringLiteral("; "));
}

QString TfrmCalibrate::For_Tank(const QString& text) const {
  return Tank_Caption().isEmpty() ? text : Tank_Caption() + QStringLiteral(": ") + text;
}

int TfrmCalibrate::Unconfirmed_Blocks() const {
  int missing = 0;
  for (int b = 0; b < kBlocks; ++b) {
    if (Takes_Block(b) && !FConfirmed.test(static_cast<std::size_t>(b))) ++missing;
  }
  return missing;
}

}  // namespace tv
