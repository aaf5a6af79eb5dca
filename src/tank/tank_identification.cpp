#include <utility>

#include "hart/hart_events.h"
#include "hart/model_choice.h"
#include "tank/tank_controller.h"

namespace tv {
namespace {

constexpr int kRadar = 1;
constexpr int kUltrasonic = 2;

const std::string kNewerVersionRequired =
    "The connected device requires a newer version of the Tankvista.\r"
    "Please contact the manufacture for the latest version.";

}  // namespace

// The generic session's handlers: the identity and the readings of the polling pair.
void TankController::Connect_Plain_Events() {
  THART_Base& h = *FHART;
  h.On_Command_0_Reply = [this] { On_Command_0(); };
  h.On_PV_Update = [this] {
    Reading_Shown();
    Distance_Read();
  };
  h.On_PV_Range_Update = [this] {
    Reading_Shown();
    Raise(onPVPercentOfRange);
  };
  h.On_PV_Current_Update = [this] {
    Reading_Shown();
    Raise(onPVCurrent);
  };
  h.On_Command_48_Reply = [this] { Raise(onAdditionalStatus); };
  h.On_Command_3_Reply = [this] { Display_Command3_Readings(); };
  h.On_StatusError_MainForm = [this] {
    Reply_Taken();
    Check_Command3_Refused();
  };
}

void TankController::Connect_HART_Events() {
  Connect_Plain_Events();
  THART_Base& h = *FHART;
  h.On_Command_15_Update = [this] { Raise(onTankLimits); };
  h.On_StatusError_MainForm = [this] {
    Reply_Taken();
    Check_Command3_Refused();
    Raise(onHARTStatus);
  };
  Connect_Startup_Check();
}

// The model's block reply during start-up loading: a radar's calibration check, an ultrasonic's
// caption. The check unhooks itself once done, so every start hooks it again (and drops a wait
// for the tags a stopped start left behind).
void TankController::Connect_Startup_Check() {
  FHART->On_Command_13_Reply = nullptr;
  if (FSensorType == kUltrasonic) {
    FHART->On_Command_125_Reply = [this] { Display_Ultrasonic_Loading(); };
  } else if (FSensorType == kRadar) {
    FHART->On_Command_125_Reply = [this] { On_Calibrate(); };
  }
}

// Runs inside the session's reply handling: the session may only be replaced later, from the
// timer.
void TankController::On_Command_0() {
  FIdentified = true;
  Reply_Taken();
  if (FConfirm_Identity) return Check_Identity();
  if (Is_Loaded_Sensor()) {
    // The sensor whose model is in place (its own identity read, or a new start): only the
    // progress moves.
    FLoading_ProgressBar_StepSize = 100 / FHART->Get_StartUpCommandCount() - 1;
    Set_Loading_Progress(FLoading_Progress + FLoading_ProgressBar_StepSize);
    FStartup_Mode = true;
  } else {
    Event_Timer->setEnabled(false);
    Set_Timer_Phase(&TankController::Load_HART_based_on_device, Settle_Ms());
    FDevice_Queried = true;
    Event_Timer->setEnabled(true);
  }
  Raise(onIdentity);
}

// The identity asked again after a silence: the same sensor is polled on; another one is loaded
// from scratch, and said so.
void TankController::Check_Identity() {
  FConfirm_Identity = false;
  if (Is_Loaded_Sensor()) {
    Raise(onIdentity);
    return;
  }
  const THART_Base& h = *FHART;
  FReplaced_Text = "A different sensor answers now (device type " +
                   std::to_string(h.Get_DeviceType()) + ", device ID " + h.Get_DeviceID() +
                   "; it was " + std::to_string(FDevice_ID) + ", " + FDevice_Serial +
                   "): loading it";
  Event_Timer->setEnabled(false);
  Set_Timer_Phase(&TankController::Start_Afresh, Settle_Ms());
  Event_Timer->setEnabled(true);
  Raise(onIdentity);
}

// As at a first start, on a fresh generic session: the loaded model's start-up list and
// settings are not the new sensor's.
void TankController::Start_Afresh() {
  Event_Timer->setEnabled(false);
  const auto debug = FHART->On_Debug;
  FHART->Free_Comm_Channel();
  FHART = std::make_unique<THART_Base>(FComm.get(), FTankID, FQueue);
  FHART->On_Debug = debug;
  FHART->Set_SensorPollingAddress(FDevice.PollingAddress);
  FSensorType = 0;
  FAllow_Direct_Edit = false;
  Remove_Edit_Checkmark();
  Connect_Plain_Events();
  Start_Communication();
  Raise(onSensorReplaced, FReplaced_Text);
}

// A sensor counts as loaded only while a model serves it: the generic session has no start-up
// list to count, so an unsupported sensor is judged again at every start. Another sensor of the
// same kind (another device ID) is not the loaded one.
bool TankController::Is_Loaded_Sensor() const {
  const THART_Base& h = *FHART;
  return FSensorType != 0 && h.Get_StartUpCommandCount() > 0 && h.Get_DeviceType() == FDevice_ID &&
         h.Get_DeviceID() == FDevice_Serial && h.Get_DeviceRevision() == FDevice_Revision &&
         h.Get_HardwareRevision() == FHardware_Version &&
         h.Get_SoftwareRevision() == FSoftware_Version;
}

void TankController::Load_HART_based_on_device() {
  Event_Timer->setEnabled(false);
  Set_Timer_Phase(&TankController::Event_TimerTimer, Resume_Polling_Ms());
  const ModelChoice choice = ChooseModel(*FHART);
  FDevice_ID = FHART->Get_DeviceType();
  FHardware_Version = FHART->Get_HardwareRevision();
  FSoftware_Version = FHART->Get_SoftwareRevision();
  FDevice_Revision = FHART->Get_DeviceRevision();
  FDevice_Serial = FHART->Get_DeviceID();
  switch (choice.model) {
    case SensorModel::Radar:
      FSensorType = kRadar;
      Raise(onSensorType, std::string("Loading Radar information"));
      Install_Model(CreateModel(choice, *FHART));
      break;
    case SensorModel::Ultrasonic:
      FSensorType = kUltrasonic;
      Install_Model(CreateModel(choice, *FHART));
      break;
    case SensorModel::OtherManufacturer:
      // Another maker's device: what the universal commands tell, polled with command 3.
      FSensorType = kOtherMakersDevice;
      Use_Polling_Pair();
      Install_Model(CreateModel(choice, *FHART));
      break;
    case SensorModel::UnsupportedRadar:
      // No model to serve it: polling goes on with the generic session.
      Show_Newer_Version_Required();
      Raise(OnTerminateConnection);
      break;
    default:
      Show_Newer_Version_Required();
      break;
  }
  Event_Timer->setEnabled(true);
  Raise(onSessionChosen);
}

// The old session has already let go of the channel; the model queues its start-up list.
void TankController::Install_Model(std::unique_ptr<THART_Base> model) {
  FHART = std::move(model);
  FHART->Set_SensorPollingAddress(FDevice.PollingAddress);
  Connect_HART_Events();
  FHART->Start_HART_Communication();
}

void TankController::Show_Newer_Version_Required() {
  Raise(onNewerVersionRequired, kNewerVersionRequired);
}

// A radar's calibration block has arrived: look at it once the reply is handled.
void TankController::On_Calibrate() {
  Event_Timer->setEnabled(false);
  Set_Timer_Phase(&TankController::Check_Calibration, Settle_Ms());
  FDevice_Queried = true;
  Event_Timer->setEnabled(true);
}

void TankController::Check_Calibration() {
  Event_Timer->setEnabled(false);
  Set_Timer_Phase(&TankController::Event_TimerTimer, Resume_Polling_Ms());
  FHART->On_Command_125_Reply = nullptr;
  if (FHART->Get_Calibration_State()) {
    Event_Timer->setEnabled(true);
    return;
  }
  if (openCalibrationDialog) {
    Read_Tags_For_Calibration();
  } else {
    // Nobody to calibrate it here: say so and poll the sensor as it is.
    Raise(onUncalibrated);
  }
  Event_Timer->setEnabled(true);
}

// The writer puts the sensor's message, tag, descriptor, date and long tag back into it: they
// are read first (the start-up list has them further down), long tag, message, then tag with
// descriptor and date, whose reply opens the writer.
void TankController::Read_Tags_For_Calibration() {
  for (int command : {13, 12, 20})
    FQueue.AddCommandRec(FTankID, command);
  FHART->On_Command_13_Reply = [this] {
    FHART->On_Command_13_Reply = nullptr;
    Event_Timer->setEnabled(false);
    Set_Timer_Phase(&TankController::Open_Calibration, Settle_Ms());
    Event_Timer->setEnabled(true);
  };
}

// Modal, and the session the writer's alone: its replies retire nothing from the queue. Polling
// stays off afterwards: the sensor takes its new image at its next power-up. While the writer is
// busy with another tank this one waits its turn.
void TankController::Open_Calibration() {
  Event_Timer->setEnabled(false);
  FHART->Set_Calibration(true);
  const auto open = openCalibrationDialog;
  if (open && !open(*FHART, *FComm)) {
    Raise(onOperation, std::string("Waiting for another tank's calibration"));
    Set_Timer_Phase(&TankController::Open_Calibration, kPollingMs);
    Event_Timer->setEnabled(true);
    return;
  }
  Raise(onOperation, std::string("Stopped"));
  Raise(OnTerminateConnection);
}

void TankController::Display_Ultrasonic_Loading() {
  Raise(onSensorType, std::string("Loading Ultrasonic information"));
}

}  // namespace tv
