#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "comm/channel_factory.h"
#include "comm/communication_base.h"
#include "event/scheduler.h"
#include "hart/hart_base.h"
#include "inventory/tank_inventory.h"
#include "queue/command_queue.h"
#include "store/records.h"
#include "tank/tank_events.h"
#include "tank/tank_options.h"

namespace tv {

class LineMember;

// The link of one tank: owns its channel and device session, runs the one-second polling tick,
// identifies the sensor and replaces the generic session by its model, counts the model's
// start-up reads, checks a radar's calibration, and starts, stops and pauses polling. Its view
// (the tank panel, or the command line) subscribes to the events of TankEvents.
//
// Split by concern: tank_controller.cpp (creation, start, stop, pause, channel and address),
// tank_polling.cpp (the tick), tank_identification.cpp (identity, model choice, calibration
// check), tank_progress.cpp (start-up progress, operation, edit mode), tank_fast_polling.cpp
// (the fast pace and command 3).
class TankController : public TankEvents {
 public:
  static constexpr int kPollingMs = 1000;
  static constexpr int kSettleMs = 100;
  // Ticks that may find an answer still arriving before its bytes are thrown away.
  static constexpr int kMaxPartialTicks = 4;
  // Requests in a row without an answer after which a loaded sensor's identity is asked again
  // (the port may have come back with another sensor on it).
  static constexpr int kNoResponsesBeforeIdentify = 3;
  // Readings older than this many polling cycles are shown with their age.
  static constexpr int kFreshCycles = 2;
  // Fast polling: the line stays free this many character times between transactions (a
  // primary master's gap).
  static constexpr int kInterTransactionChars = 8;
  // Get_SensorType() of another maker's device (1 is the radar, 2 the ultrasonic sensor).
  static constexpr int kOtherMakersDevice = 3;

  // Opens the channel the device record names (a failure to open propagates) and populates the
  // tank's queue; nothing is sent before Start_Communication.
  // The events are given here already, so the view sees the port being opened.
  TankController(const TDevice_Record& ADevice, int ATankID, Scheduler& scheduler,
                 TCommandQueue& queue, PortFactory ports = {}, TankOptions options = {},
                 TankEvents events = {});
  ~TankController();
  TankController(const TankController&) = delete;
  TankController& operator=(const TankController&) = delete;

  void Start_Communication();
  void Stop_Communication();
  // Around a settings dialog: polling off and the session in calibration mode, or back.
  void Pause_Communication(bool Pause);

  // A new channel chosen through the channel-selection hook: saved, built, attached and opened.
  // False when the operator cancelled.
  bool Change_Communication();
  // The channel-selection hook without replacing the running channel; true when saved.
  bool Select_Communication_And_Save();
  // The sensor answers at this polling address from now on; the device record is saved.
  void Set_Polling_Address(int AAddress);

  // Fast polling on or off, also while polling. On: replies are taken as soon as they are
  // whole, the next request goes out once the line has been free for the inter-transaction gap
  // (the one-second tick stays as the time-out of an unanswered request), and the steady cycle
  // reads distance and current with command 3 and current and level with command 2, or 1 and 2
  // when the sensor does not implement command 3.
  void Set_Fast_Polling(bool on);
  bool Get_Fast_Polling() const { return FFastPolling; }
  bool Get_Command3_Refused() const { return FCommand3_Refused; }

  // The tank's shape, units and alarm limits (its tank.dat row) and strapping points: from then
  // on every distance is worked out into the tank's contents and judged against its alarms.
  // Without them, a tank has no contents.
  void Set_Tank(const TTank_Record& ATank, StrappingTable AStrapping);
  // The contents from the last distance; nothing before the first or without a tank.
  const std::optional<Inventory>& Get_Contents() const { return FContents; }
  // Null without a tank.
  const TankInventory* Get_Inventory() const { return FInventory.get(); }

  // The edit box (the operator's click, or the controller's own check in single-tank mode).
  void cbEditTankSettingsClick(bool Checked);
  void Remove_Edit_Checkmark();
  void SetSingleTank_Mode(bool Value) { FSingleTank = Value; }
  // The sensor-type caption again (after the pipe, low-dielectric and flat-top dialogs).
  void Reload_Sensor_Type();

  int Get_TankID() const { return FTankID; }
  const TDevice_Record& Get_Device() const { return FDevice; }
  TCommunication_Base& Get_Comm_Channel() const { return *FComm; }
  THART_Base& Get_HART() const { return *FHART; }
  const Timer& Get_Event_Timer() const { return *Event_Timer; }
  bool Get_Device_Queried() const { return FDevice_Queried; }
  int Get_Device_ID() const { return FDevice_ID; }
  int Get_Hardware_Version() const { return FHardware_Version; }
  int Get_Software_Version() const { return FSoftware_Version; }
  int Get_Device_Revision() const { return FDevice_Revision; }
  int Get_SensorType() const { return FSensorType; }
  bool Is_Other_Makers_Device() const { return FSensorType == kOtherMakersDevice; }
  bool Get_Startup_Mode() const { return FStartup_Mode; }
  int Get_Startup_command_Count() const { return FStartup_command_Count; }
  int Get_Loading_ProgressBar_StepSize() const { return FLoading_ProgressBar_StepSize; }
  int Get_Loading_Progress() const { return FLoading_Progress; }
  int Get_Last_Command() const { return FLast_Command; }
  int Get_Send_Attempts() const { return FSend_Attempts; }
  bool Get_Allow_Direct_Edit() const { return FAllow_Direct_Edit; }
  bool SingleTank_Mode() const { return FSingleTank; }
  bool EditMode() const { return FEditMode; }

 private:
  // Channel.
  void Check_Configured_Port();
  bool Select_Communication();
  void Save_Device();
  void Create_Communication();
  std::unique_ptr<TCommunication_Base> Make_Channel();
  void Connect_Channel_Events();
  void Disconnect_Channel_Events();
  void Status_Panel(int APanel, const std::string& AText);

  // Polling.
  void Event_TimerTimer();
  void Polling_Turn();
  void Burst_Over();
  void Line_Ready();
  void Ask_Identity_After_Silence();
  void No_Response();
  void Reply_Taken();
  void Reading_Shown();
  void Report_Reading_Age();
  bool On_Shared_Line() const;
  void Set_Timer_Phase(void (TankController::*handler)(), int intervalMs);

  // A distance has come: the contents and alarms follow it, then the view shows it.
  void Distance_Read();
  void Work_Out_Contents();

  // Fast polling.
  int Inter_Transaction_Ms() const;
  int Settle_Ms() const;
  int Resume_Polling_Ms() const;
  void Next_Request_After_Gap();
  void Use_Polling_Pair();
  // The steady cycle reads command 3: fast, or another maker's device at any pace.
  bool Polls_Command3() const;
  void Check_Command3_Refused();
  void Display_Command3_Readings();

  // Identification.
  void Connect_Plain_Events();
  void Connect_HART_Events();
  void Connect_Startup_Check();
  void On_Command_0();
  void Check_Identity();
  void Start_Afresh();
  bool Is_Loaded_Sensor() const;
  void Load_HART_based_on_device();
  void Install_Model(std::unique_ptr<THART_Base> model);
  void Show_Newer_Version_Required();
  void On_Calibrate();
  void Check_Calibration();
  void Read_Tags_For_Calibration();
  void Open_Calibration();
  void Display_Ultrasonic_Loading();

  // Progress and operation.
  void Display_Communication_RX();
  void On_ShowOperation();
  void Startup_Progress();
  void End_Loading_Display();
  void Set_Loading_Progress(int APercent);
  void Show_Loading_Indicator();

  Scheduler& scheduler_;
  TCommandQueue& FQueue;
  PortFactory ports_;
  SocketFactory sockets_;
  DatagramFactory datagrams_;
  TankHooks hooks_;
  WallClock wallClock_;
  SharedLines* lines_ = nullptr;

  int FTankID = 0;
  TDevice_Record FDevice;
  std::unique_ptr<TCommunication_Base> FComm;
  LineMember* FLine = nullptr;        // FComm, when the tank is on one of the program's lines
  std::unique_ptr<THART_Base> FHART;  // declared after FComm, so destroyed before it
  std::unique_ptr<Timer> Event_Timer;
  std::unique_ptr<TankInventory> FInventory;
  std::optional<Inventory> FContents;
  void (TankController::*FTimer_Phase)() = nullptr;

  bool FDevice_Queried = false;
  int FDevice_ID = 0;
  int FHardware_Version = 0;
  int FSoftware_Version = 0;
  int FDevice_Revision = 0;
  std::string FDevice_Serial;  // the loaded sensor's device ID
  int FSensorType = 0;
  bool FStartup_Mode = false;
  int FStartup_command_Count = 0;
  int FLoading_ProgressBar_StepSize = 0;
  int FLoading_Progress = 0;
  int FLast_Command = -999;
  int FSend_Attempts = 0;
  bool FAllow_Direct_Edit = false;
  bool FSingleTank = false;
  bool FEditMode = false;
  bool FFastPolling = false;
  bool FCommand3_Refused = false;
  // The polling turn waits for a burst frame to end.
  bool FBurst_Wait = false;
  std::int64_t FLast_Answer_Ms = 0;
  int FNo_Responses = 0;
  // A reply has been taken since the last request went out (a second identity read after the
  // model took over is no missed answer).
  bool FAnswered = true;
  // A sensor has answered the identity request since the start.
  bool FIdentified = false;
  // The identity was asked again after a silence: its answer says whether the same sensor is
  // still there.
  bool FConfirm_Identity = false;
  std::int64_t FLast_Reading_Ms = -1;
  bool FReadings_Stale = false;
  std::string FReplaced_Text;
};

}  // namespace tv
