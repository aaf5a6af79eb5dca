#pragma once

#include <array>
#include <bitset>

#include "dialogs/tank_dialog.h"

class QLabel;
class QProgressBar;

namespace tv {

// "WRITING HART CALIBRATION DATA": writes an uncalibrated radar's whole HART configuration and
// calibration image into its memory, seventeen blocks with command 150, the pipe echo times with
// command 152 and, last, the calibration flag, each after the reply to the one before; then tells
// the operator to power-cycle the sensor. The tank panel opens it by itself during start-up
// loading and stays stopped afterwards.
//
// Its step machine is its own (states 1 to 39): a write state sends a block and waits up to 2 s
// for the reply; the reply moves the meter, shows "Sensor Write Verified" for 300 ms and goes on
// to the next block. A block left unanswered for 2 s is sent once more and counted as written,
// so the sequence goes on. Before the calibration flag every block the sensor has not confirmed
// is sent again (state 40, up to three times each, 2 s apart); the flag goes out only once all
// are confirmed, and the closing message says what the sensor did not confirm. The session's
// status is left to the tank panel.
class TfrmCalibrate : public TTankDialog {
  Q_OBJECT

 public:
  static constexpr int kOpeningMs = 200;
  static constexpr int kReplyWaitMs = 2000;
  static constexpr int kWrittenMs = 300;
  // The blocks written, in order: Cmd_150 steps 1 to 17, Cmd_152, Cmd_150 step 18.
  static constexpr int kBlocks = 19;
  // Sends of an unconfirmed block before the flag, after the sequence.
  static constexpr int kRetries = 3;

  TfrmCalibrate(Scheduler& scheduler, Prompter& prompter, QWidget* parent = nullptr);

  // Runs the writer for the session on its channel; returns 0 once it has closed. `tank` names
  // the tank in the closing message.
  int ShowModal(THART_Base& AHART, TCommunication_Base& AComm_Channel, const QString& tank = {},
                const Runner& run = {});
  // Writing for a tank now (another tank must wait for it).
  bool Busy() const { return Is_Bound() || FRunning; }

  // There is nothing to save: the writer runs by itself until it ends or is cancelled.
  void cmdSaveClick() override {}
  void cmd_150_Response();

  int Get_Step() const { return Step; }
  int Get_FTimerState() const { return FTimerState; }
  // Blocks this sensor takes that it has not confirmed (so far).
  int Unconfirmed_Blocks() const;

  QProgressBar* const progressBar;
  QLabel* const Label1;

 protected:
  std::vector<ReplyHook> Reply_Hooks() override;
  void Perform_Step() override;
  void Reset_Fields() override;
  QString Opening_Status() const override { return {}; }
  int Opening_Interval() const override { return kOpeningMs; }
  bool Takes_Status() const override { return false; }

 private:
  void Write_Block(int block);
  void Show_Meter();
  // "Calibration Complete": true when the sequence ends now.
  bool Complete();
  void Reply_Phase();
  // Sends the next block the sensor has not confirmed yet, or ends the writer.
  void Retry_Step();
  int Next_Retry() const;
  bool Takes_Block(int block) const;
  bool Before_Flag_Confirmed() const;
  void Finish();
  QString Unconfirmed_Names() const;
  QString For_Tank(const QString& text) const;

  int FTimerState = 2;
  int Step = 1;
  QString WriteValues;
  // The block last sent (-1 before the first) and the blocks whose reply came.
  int FSent_Block = -1;
  std::bitset<kBlocks> FConfirmed;
  // "Calibration Complete" has waited once for the last reply.
  bool FWaited_At_End = false;
  // Sends of each block since the sequence ended.
  std::array<int, kBlocks> FRetries{};
  bool FRunning = false;
  // A radar of software revision 1 takes no pipe echo-time block.
  bool FNo_Pipe_Echo_Times = false;
};

}  // namespace tv
