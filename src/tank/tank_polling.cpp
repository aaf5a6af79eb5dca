#include "comm/communication_base.h"
#include "comm/line_member.h"
#include "hart/hart_events.h"
#include "tank/tank_controller.h"

namespace tv {
namespace {

const std::string kPartialResponse = "Partial Response - clearing buffer";
const std::string kNoResponse = "No Response";

}  // namespace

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
    FHART->Send_Next_Queued_Command();
    if (FHART->LastCommand_repeated()) Raise(onLastStatus, kNoResponse);
  }
  // Fast, the next request waits for the answer and the gap after it; the tick is its time-out.
  Event_Timer->setInterval(kPollingMs);
  Event_Timer->setEnabled(true);
}

}  // namespace tv
