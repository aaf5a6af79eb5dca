#include "dialogs/calibration_write_dialog.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace tv {
namespace {

// Where Cmd_152 stands among the blocks, and the state machine's landmarks.
constexpr int kPipeEchoTimes = 17;
constexpr int kLastBlock = TfrmCalibrate::kBlocks - 1;
constexpr int kLastWriteWithWait = 27;  // states 1..27: odd ones write, even ones move the meter
constexpr int kComplete = 37;
constexpr int kMessage = 38;  // then the dialog closes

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

const QString kWritten = QStringLiteral("Sensor Write Verfied");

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
  cmdSave->hide();
  cmdCancel->setDefault(true);
}

int TfrmCalibrate::ShowModal(THART_Base& AHART, TCommunication_Base& AComm_Channel,
                             const Runner& run) {
  Bind(AHART, AComm_Channel);
  return run ? run(*this) : exec();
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
  FNo_Pipe_Echo_Times = FHART->Get_SensorTechnology() == 1 && FHART->Get_SoftwareRevision() == 1;
}

// The reply repeats the request (the session has checked that), so it confirms the block last
// sent.
void TfrmCalibrate::cmd_150_Response() {
  if (FSent_Block >= 0) FConfirmed.set(static_cast<std::size_t>(FSent_Block));
  if (WaitingReply) ++state;
  if (tossResults) return;
  QueryTimerTimer();
}

void TfrmCalibrate::Perform_Step() {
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
// machine here when the sensor takes no pipe echo times); otherwise it is waited for once, and
// the sequence ends either way, saying what the sensor did not confirm.
bool TfrmCalibrate::Complete() {
  WriteValues = QStringLiteral("Calibration Complete");
  progressBar->setValue(100);
  FTimerState = 2;
  if (!FConfirmed.test(kLastBlock) && !FWaited_At_End) {
    FWaited_At_End = true;
    return false;
  }
  Show_Status(WriteValues);
  repaint();
  state = kMessage;
  Finish();
  Close();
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

void TfrmCalibrate::Finish() {
  const int missing = Unconfirmed_Blocks();
  if (missing == 0) {
    Information_Box(
        QStringLiteral("Sensor calibration values written.\r"
                       "Sensor must be powered off and on before continuing."));
    return;
  }
  Error_Box(QStringLiteral("Calibration was not confirmed by the sensor for %1 %2; power-cycle "
                           "the sensor and start the data link again to retry.")
                .arg(missing)
                .arg(missing == 1 ? QStringLiteral("block") : QStringLiteral("blocks")));
}

int TfrmCalibrate::Unconfirmed_Blocks() const {
  int missing = 0;
  for (int b = 0; b < kBlocks; ++b) {
    if (b == kPipeEchoTimes && FNo_Pipe_Echo_Times) continue;
    if (!FConfirmed.test(static_cast<std::size_t>(b))) ++missing;
  }
  return missing;
}

}  // namespace tv
