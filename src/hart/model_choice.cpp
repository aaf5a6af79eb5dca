/*
 * Decides which session class an identified device needs, and builds it. ChooseModel checks the
 * maker first, then the device type, and for a radar the software, device and hardware revisions.
 * The second overload reads these values from an identified session. CreateModel builds the chosen
 * class on the generic session's channel, tank and queue, then the generic session lets go of the
 * channel.
 */
#include "hart/model_choice.h"

#include "hart/generic_device.h"
#include "hart/radar.h"
#include "hart/ultrasonic.h"

namespace tv {

ModelChoice ChooseModel(int manufacturer, int deviceType, int softwareRevision, int deviceRevision,
                        int hardwareRevision) {
  if (manufacturer != THART_Base::kManufacturer) return {SensorModel::OtherManufacturer, {}};
  if (deviceType == kUltrasonicDeviceType) return {SensorModel::Ultrasonic, {}};
  if (deviceType != kRadarDeviceType) return {SensorModel::Unsupported, {}};
  // Known radar software is revision 1 or 2 with device revision 0. Hardware revision 0 then gives
  // "6 GHz" and 2 gives "26 GHz"; any other case, e.g. hardware revision 1, gives
  // UnsupportedRadar.
  const bool knownSoftware =
      (softwareRevision == 1 || softwareRevision == 2) && deviceRevision == 0;
  if (knownSoftware && hardwareRevision == 0) return {SensorModel::Radar, "6 GHz"};
  if (knownSoftware && hardwareRevision == 2) return {SensorModel::Radar, "26 GHz"};
  return {SensorModel::UnsupportedRadar, {}};
}

ModelChoice ChooseModel(const THART_Base& s) {
  return ChooseModel(s.Get_Manufacture(), s.Get_DeviceType(), s.Get_SoftwareRevision(),
                     s.Get_DeviceRevision(), s.Get_HardwareRevision());
}

std::string ModelName(SensorModel model) {
  switch (model) {
    case SensorModel::Radar:
      return "radar";
    case SensorModel::Ultrasonic:
      return "ultrasonic";
    case SensorModel::OtherManufacturer:
      return "generic";
    default:
      return "unsupported";
  }
}

std::unique_ptr<THART_Base> CreateModel(const ModelChoice& choice, THART_Base& generic) {
  TCommunication_Base* channel = generic.Get_Comm_Channel();
  std::unique_ptr<THART_Base> model;
  if (choice.model == SensorModel::Radar) {
    model = std::make_unique<THART_Radar_Alpha>(channel, generic.Get_TankID(), generic.Get_Queue());
    model->Set_FrequencyStr(choice.frequency);
    // Radar sessions get sensor technology 1 and ultrasonic ones 2; generic sessions keep their
    // default.
    model->Set_SensorTechnology(1);
  } else if (choice.model == SensorModel::Ultrasonic) {
    model = std::make_unique<THART_Ultrasonic>(channel, generic.Get_TankID(), generic.Get_Queue());
    model->Set_SensorTechnology(2);
  } else if (choice.model == SensorModel::OtherManufacturer) {
    model = std::make_unique<THART_Generic>(channel, generic.Get_TankID(), generic.Get_Queue());
  } else {
    // Unsupported choices return before the generic session is touched, so it keeps its channel.
    return nullptr;
  }
  // The debug hook is copied only when one is set.
  if (generic.On_Debug) model->On_Debug = generic.On_Debug;
  model->Set_SensorPollingAddress(generic.Get_SensorPollingAddress());
  // The new session already exists here, and its constructor has hooked the channel's reply
  // callback to itself.
  generic.Free_Comm_Channel();
  return model;
}

}  // namespace tv
