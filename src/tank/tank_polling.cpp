#include <utility>

#include "comm/communication_base.h"
#include "comm/line_member.h"
#include "hart/hart_events.h"
#include "tank/tank_controller.h"

namespace tv {
namespace {

const std::string kPartialResponse = "Partial Response - clearing buffer";
const std::string kNoResponse = "No Response";

}  // namespace

// A HART-IP session has just opened: a tank that is polling asks at once rather than on its next
// tick (an identity read right after the start, say).
void TankController::Line_Ready() {
  if (!Event_Timer->Enabled() || FTimer_Phase != &TankController::Event_TimerTimer) return;
  Event_Timer->setInterval(1);
  Event_Timer->restart();
}

// The burst frame a request waits for is in: the request goes out now, in the gap after it.
void TankController::Burst_Over() {
  if (!std::exchange(FBurst_Wait, false)) return;
  if (FComm->Get_Byte_Count() != 0 || !Event_Timer->Enabled()) return;
  if (FTimer_Phase != &TankController::Event_TimerTimer) return;
  Event_Timer->setInterval(1);
  Event_Timer->restart();
}

bool TankController::On_Shared_Line() const {
  return FLine != nullptr && FLine->Shared();
}

// One queued command a second at most; an unanswered one goes out again at the next tick. On a
// shared line the tick waits for the tank's turn, and the tick after it counts from the turn.
void TankController::Event_TimerTimer() {
  Event_Timer->setEnabled(false);
  if (On_Shared_Line()) {
    FLine->Request_Turn([this] { Polling_Turn(); });
    return;
  }
  Polling_Turn();
}

void TankController::Polling_Turn() {
  FBurst_Wait = FComm->unaskedArriving();
  if (FBurst_Wait) {
    // A device in burst mode is talking: the request goes out in the gap after its frame, as
    // soon as the frame is in (or, at the latest, a gap from now).
    Event_Timer->setInterval(Inter_Transaction_Ms());
    Event_Timer->setEnabled(true);
    return;
  }
  if (FComm->Get_Byte_Count() != 0) {
    // An answer is still arriving. Not reset by ticks that send: the fifth such tick, in a row
    // or not, throws the bytes away.
    ++FSend_Attempts;
    Raise(onLastStatus, kPartialResponse);
    if (FSend_Attempts > kMaxPartialTicks) {
      FComm->Clear_Buffer();
      FSend_Attempts = 0;
    }
  } else {
    FHART->Set_Calibration(false);
    Ask_Identity_After_Silence();
    const bool unanswered = !FAnswered;
    FAnswered = false;
    FHART->Send_Next_Queued_Command();
    if (FHART->LastCommand_repeated() && unanswered) No_Response();
  }
  Report_Reading_Age();
  // Fast, the next request waits for the answer and the gap after it; the tick is its time-out.
  Event_Timer->setInterval(kPollingMs);
  Event_Timer->setEnabled(true);
}

// A loaded sensor silent for a few requests in a row (a port lost and back, a modem re-plugged)
// is asked who it is before polling goes on: another sensor may answer there now. Pushed before a
// request goes out, never while one is on the line (its answer retires the newest entry).
void TankController::Ask_Identity_After_Silence() {
  if (FNo_Responses < kNoResponsesBeforeIdentify || !FAllow_Direct_Edit || FConfirm_Identity)
    return;
  FConfirm_Identity = true;
  FQueue.AddCommandRec(FTankID, 0);
}

void TankController::No_Response() {
  Raise(onLastStatus, kNoResponse);
  ++FNo_Responses;
  if (!FIdentified && FNo_Responses == kNoResponsesBeforeIdentify)
    Raise(onNoSensor, FHART->Get_SensorPollingAddress());
}

// Every reply the session took (its response status decoded).
void TankController::Reply_Taken() {
  FAnswered = true;
}

void TankController::Reading_Shown() {
  FLast_Reading_Ms = scheduler_.nowMs();
  if (!FReadings_Stale) return;
  FReadings_Stale = false;
  Raise(onReadingsAge, std::int64_t{0});
}

void TankController::Report_Reading_Age() {
  if (FLast_Reading_Ms < 0 || !FAllow_Direct_Edit) return;
  const std::int64_t age = scheduler_.nowMs() - FLast_Reading_Ms;
  if (age <= kFreshCycles * kPollingMs) return;
  FReadings_Stale = true;
  Raise(onReadingsAge, age);
}

}  // namespace tv
