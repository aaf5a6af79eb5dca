#include <algorithm>

#include "comm/line_timing.h"
#include "hart/hart_events.h"
#include "tank/tank_controller.h"

namespace tv {
namespace {

// The steady cycle of fast polling: distance and loop current in one reply, then loop current
// and level (command 3 carries no percent of range).
constexpr int kDistanceAndCurrent = 3;
constexpr int kCurrentAndLevel = 2;
constexpr int kDistance = 1;
constexpr int kNotImplemented = 64;

}  // namespace

void TankController::Set_Fast_Polling(bool on) {
  FFastPolling = on;
  FComm->setFrameCompleteDelivery(on);
  Use_Polling_Pair();
  // Waiting out a short gap when switched off: wait the tick instead.
  if (!on && FTimer_Phase == &TankController::Event_TimerTimer)
    Event_Timer->setInterval(kPollingMs);
}

int TankController::Inter_Transaction_Ms() const {
  return CharacterTimesMs(kInterTransactionChars, LineBaud(FDevice.CommType));
}

// The pause after an identity or a calibration block only has to leave the reply's handling:
// fast, it is over at once, and polling goes on when the gap after the answer is.
int TankController::Settle_Ms() const {
  return FFastPolling ? 1 : kSettleMs;
}

// Polling goes on after a settling pause: on the next tick, or, fast, once the gap after the
// last answer is over.
int TankController::Resume_Polling_Ms() const {
  if (!FFastPolling) return kPollingMs;
  const std::int64_t due = FLast_Answer_Ms + Inter_Transaction_Ms();
  return static_cast<int>(std::clamp<std::int64_t>(due - scheduler_.nowMs(), 1, kPollingMs));
}

// A whole reply has been taken off the line: the next request goes out after the gap instead of
// on the tick. Anything else (garbage, a part of a reply, a reply with noise after it) may come
// from a sensor still talking, so the tick decides, as at the normal pace. A settling pause
// (after an identity or a calibration block) keeps its own time.
void TankController::Next_Request_After_Gap() {
  FLast_Answer_Ms = scheduler_.nowMs();
  if (!FComm->lastAnswerWhole()) return;
  if (FTimer_Phase != &TankController::Event_TimerTimer || !Event_Timer->Enabled()) return;
  Event_Timer->setInterval(Inter_Transaction_Ms());
  Event_Timer->restart();
}

bool TankController::Polls_Command3() const {
  return (FFastPolling || Is_Other_Makers_Device()) && !FCommand3_Refused;
}

void TankController::Use_Polling_Pair() {
  if (Polls_Command3()) {
    FQueue.Set_Polling_Pair(FTankID, kDistanceAndCurrent, kCurrentAndLevel);
  } else {
    FQueue.Set_Polling_Pair(FTankID, kDistance, kCurrentAndLevel);
  }
}

// A sensor without command 3 answers it "not implemented": from then on it is polled with 1
// and 2, and the refused request is dropped instead of going out again for ever.
void TankController::Check_Command3_Refused() {
  const THART_Base& h = *FHART;
  if (!Polls_Command3() || h.Get_Calibration() || h.Get_Cmd() != kDistanceAndCurrent ||
      h.Get_CommandStatus() != kNotImplemented)
    return;
  const auto entries = FQueue.Entries(FTankID);
  if (entries.empty() || entries.front().Command != kDistanceAndCurrent) return;
  FCommand3_Refused = true;
  Use_Polling_Pair();
  FQueue.Command_Reply(FTankID, kDistanceAndCurrent);
}

// Command 3 brings the distance and the loop current: both are shown as those of 1 and 2 are.
void TankController::Display_Command3_Readings() {
  THART_Base& h = *FHART;
  if (!h.is_PV_NaN()) h.Split_PV();
  Reading_Shown();
  Distance_Read();
  Raise(onPVCurrent);
}

}  // namespace tv
