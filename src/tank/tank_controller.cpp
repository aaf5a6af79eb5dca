#include "tank/tank_controller.h"

#include <utility>

#include "comm/hart_ip_header.h"
#include "comm/line_timing.h"
#include "comm/network_address.h"
#include "comm/port_resolver.h"
#include "comm/shared_lines.h"
#include "hart/hart_events.h"

namespace tv {
TankController::TankController(const TDevice_Record& ADevice, int ATankID, Scheduler& scheduler,
                               TCommandQueue& queue, PortFactory ports, TankOptions options,
                               TankEvents events)
    : TankEvents(std::move(events)),
      scheduler_(scheduler),
      FQueue(queue),
      ports_(std::move(ports)),
      sockets_(std::move(options.sockets)),
      datagrams_(std::move(options.datagrams)),
      hooks_(std::move(options.hooks)),
      wallClock_(options.wallClock ? std::move(options.wallClock) : SystemWallClock()),
      lines_(options.lines),
      FTankID(ATankID),
      FDevice(ADevice),
      Event_Timer(scheduler.createTimer()),
      FSingleTank(options.singleTank) {
  Set_Timer_Phase(&TankController::Event_TimerTimer, kPollingMs);
  Check_Configured_Port();
  Create_Communication();
  FHART = std::make_unique<THART_Base>(FComm.get(), FTankID, FQueue);
  FHART->Set_SensorPollingAddress(FDevice.PollingAddress);
  Connect_Plain_Events();
  Status_Panel(3, "Polling Address: " + std::to_string(FDevice.PollingAddress));
  if (options.fastPolling) Set_Fast_Polling(true);
  FQueue.Populate(FTankID);
}

TankController::~TankController() {
  Event_Timer->setEnabled(false);
  Disconnect_Channel_Events();
}

// A serial port that is not on this computer, or a network channel without an address, is
// chosen again by the operator; cancelling keeps the configured one (whose opening then fails
// and says why).
void TankController::Check_Configured_Port() {
  if (!hooks_.selectCommunication) return;
  int kind = FDevice.CommType;
  if (IsSerialLine(kind)) {
    const bool present = hooks_.comPortAvailable ? hooks_.comPortAvailable(FDevice.CommNumber)
                                                 : isComPortAvailable(FDevice.CommNumber);
    if (!present) kind = ctNone;
  }
  if (kind == ctNetwork && !parseNetworkAddress(FDevice.IP_Address, hartip::kDefaultPort))
    kind = ctNone;
  if (kind == ctNone && Select_Communication()) Save_Device();
}

bool TankController::Select_Communication() {
  if (!hooks_.selectCommunication) return false;
  TDevice_Record chosen = FDevice;
  if (!hooks_.selectCommunication(chosen)) return false;
  FDevice.CommType = chosen.CommType;
  if (IsSerialLine(chosen.CommType)) FDevice.CommNumber = chosen.CommNumber;
  if (chosen.CommType == ctNetwork) {
    FDevice.IP_Address = chosen.IP_Address;
    FDevice.Protocol = chosen.Protocol;
  }
  return true;
}

void TankController::Save_Device() {
  Raise(hooks_.saveDevice, FDevice);
}

void TankController::Create_Communication() {
  FComm = Make_Channel();
  Connect_Channel_Events();
  FComm->Open();
}

std::unique_ptr<TCommunication_Base> TankController::Make_Channel() {
  if (lines_ == nullptr) return Create_Channel(FDevice, scheduler_, ports_, sockets_, datagrams_);
  auto member = lines_->Join(FDevice, ports_, sockets_, datagrams_);
  FLine = member.get();
  return member;
}

void TankController::Connect_Channel_Events() {
  FComm->OnStatusUpdate = [this](int APanel, const std::string& AText) {
    Status_Panel(APanel, AText);
  };
  FComm->OnSend_MainForm = [this] { Raise(onSendLamp); };
  FComm->OnReceive_MainForm = [this] { Display_Communication_RX(); };
  FComm->OnLED_Off_MainForm = [this] { Raise(onLampsOff); };
  FComm->OnLineReady = [this] { Line_Ready(); };
  FComm->OnSend_CalibrationForm = nullptr;
  FComm->OnReceive_CalibrationForm = nullptr;
  FComm->OnLED_Off_CalibrationForm = nullptr;
}

void TankController::Disconnect_Channel_Events() {
  if (!FComm) return;
  FComm->OnStatusUpdate = nullptr;
  FComm->OnSend_MainForm = nullptr;
  FComm->OnSend_CalibrationForm = nullptr;
  FComm->OnReceive_MainForm = nullptr;
  FComm->OnReceive_CalibrationForm = nullptr;
  FComm->OnLED_Off_MainForm = nullptr;
  FComm->OnLineReady = nullptr;
  FComm->OnReceiveData = nullptr;
}

void TankController::Status_Panel(int APanel, const std::string& AText) {
  Raise(onStatusPanel, APanel, AText);
}

bool TankController::Change_Communication() {
  if (!Select_Communication()) return false;
  Save_Device();
  Disconnect_Channel_Events();
  FHART->Free_Comm_Channel();
  FComm.reset();
  FLine = nullptr;
  FComm = Make_Channel();
  Connect_Channel_Events();
  FComm->setFrameCompleteDelivery(FFastPolling);
  FHART->ChangeCommunication(FComm.get());
  FComm->Open();
  return true;
}

bool TankController::Select_Communication_And_Save() {
  if (!Select_Communication()) return false;
  Save_Device();
  return true;
}

void TankController::Set_Polling_Address(int AAddress) {
  FHART->Set_SensorPollingAddress(AAddress);
  FDevice.PollingAddress = AAddress;
  Status_Panel(3, "Polling Address: " + std::to_string(AAddress));
  Save_Device();
}

void TankController::Start_Communication() {
  FStartup_Mode = false;
  FStartup_command_Count = 0;
  FNo_Responses = 0;
  FAnswered = true;
  FIdentified = false;
  FConfirm_Identity = false;
  FLast_Reading_Ms = -1;
  FReadings_Stale = false;
  Raise(onInitializeDisplay);
  // Another sensor may be on the line now: fast polling tries command 3 again.
  FCommand3_Refused = false;
  Use_Polling_Pair();
  FQueue.Reset(FTankID);
  FDevice_Queried = false;
  Connect_Startup_Check();
  FHART->Start_HART_Communication();
  // An answer still on its way from before a quick Stop and Start must not retire the new
  // identity request: until this start's first request has gone out, replies retire nothing.
  FHART->Set_Calibration(true);
  // A stop during the settling pause after an identity or a calibration block leaves that
  // handler behind; a new start always begins with the polling tick.
  Set_Timer_Phase(&TankController::Event_TimerTimer,
                  FFastPolling ? Inter_Transaction_Ms() : kPollingMs);
  Event_Timer->setEnabled(true);
  Show_Loading_Indicator();
}

void TankController::Stop_Communication() {
  Event_Timer->setEnabled(false);
  if (FLine != nullptr) {
    FLine->Withdraw_Turn();
    FLine->Release_Line();
  }
  Raise(onOperation, std::string("Stopped"));
  FAllow_Direct_Edit = false;
}

// On a shared line the dialog's tank owns the line while paused: the other tanks wait for it.
void TankController::Pause_Communication(bool Pause) {
  Event_Timer->setEnabled(!Pause);
  FHART->Set_Calibration(Pause);
  if (FLine == nullptr) return;
  if (Pause) FLine->Withdraw_Turn();
  FLine->Hold_Line(Pause);
}

void TankController::Set_Timer_Phase(void (TankController::*handler)(), int intervalMs) {
  FTimer_Phase = handler;
  Event_Timer->setOnTimer([this, handler] { (this->*handler)(); });
  Event_Timer->setInterval(intervalMs);
}

}  // namespace tv
