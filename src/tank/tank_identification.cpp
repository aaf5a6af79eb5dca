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
  h.On_PV_Update = [this] { Raise(onPVDistance); };
  h.On_PV_Range_Update = [this] { Raise(onPVPercentOfRange); };
  h.On_PV_Current_Update = [this] { Raise(onPVCurrent); };
  h.On_Command_48_Reply = [this] { Raise(onAdditionalStatus); };
  h.On_Command_3_Reply = [this] { Display_Command3_Readings(); };
  h.On_StatusError_MainForm = [this] { Check_Command3_Refused(); };
}

void TankController::Connect_HART_Events() {
  Connect_Plain_Events();
  THART_Base& h = *FHART;
  h.On_Command_15_Update = [this] { Raise(onTankLimits); };
  h.On_StatusError_MainForm = [this] {
    Check_Command3_Refused();
    Raise(onHARTStatus);
  };
  Connect_Startup_Check();
}

// The model's block reply during start-up loading: a radar's calibration check, an ultrasonic's
// caption. The check unhooks itself once done, so every start hooks it again.
void TankController::Connect_Startup_Check() {
  if (FSensorType == kUltrasonic) {
    FHART->On_Command_125_Reply = [this] { Display_Ultrasonic_Loading(); };
  } else if (FSensorType == kRadar) {
    FHART->On_Command_125_Reply = [this] { On_Calibrate(); };
  }
}

// Runs inside the session's reply handling: the session may only be replaced later, from the
// timer.
void TankController::On_Command_0() {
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

// A sensor counts as loaded only while a model serves it: the generic session has no start-up
// list to count, so an unsupported sensor is judged again at every start.
bool TankController::Is_Loaded_Sensor() const {
  const THART_Base& h = *FHART;
  return FSensorType != 0 && h.Get_StartUpCommandCount() > 0 && h.Get_DeviceType() == FDevice_ID &&
         h.Get_DeviceRevision() == FDevice_Revision &&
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
  if (auto open = openCalibrationDialog) {
    // Modal, and the session the writer's alone: its replies retire nothing from the queue.
    // Polling stays off afterwards: the sensor takes its new image at its next power-up.
    FHART->Set_Calibration(true);
    open(*FHART, *FComm);
    Raise(onOperation, std::string("Stopped"));
    Raise(OnTerminateConnection);
    return;
  }
  // Nobody to calibrate it here: say so and poll the sensor as it is.
  Raise(onUncalibrated);
  Event_Timer->setEnabled(true);
}

void TankController::Display_Ultrasonic_Loading() {
  Raise(onSensorType, std::string("Loading Ultrasonic information"));
}

}  // namespace tv
