#include "hart/generic_device.h"

#include <algorithm>

#include "hart/encodings.h"
#include "hart/manufacturers.h"

namespace tv {
namespace {

constexpr int kTag = 13;
constexpr int kRange = 15;
// Command 3: the loop current (4 bytes), then each variable as a unit code and a float.
constexpr int kCurrentBytes = 4;
constexpr int kVariableBytes = 5;
constexpr int kStatusBytes = 2;

}  // namespace

THART_Generic::THART_Generic(TCommunication_Base* AComm_Channel, int ATankID, TCommandQueue& queue)
    : THART_Base(AComm_Channel, ATankID, queue) {}

void THART_Generic::Queue_Startup_Commands() {
  FQueue.Reset(FTankID);
  FStartUpCommandCount = kStartUpCommandCount;
  for (int command : {kRange, kTag})
    FQueue.AddCommandRec(FTankID, command);
  THART_Base::Queue_Startup_Commands();
}

std::string THART_Generic::Sensor_Description() {
  std::string tag = TAG;
  tag.erase(tag.find_last_not_of(' ') + 1);
  return ManufacturerText(FManufacture) + ", device type " + FDeviceType_Str +
         (tag.empty() ? "" : ", tag " + tag);
}

// The loop current and as many of PV, SV, TV and QV as the device sends.
void THART_Generic::ReadCommand3(Msg_t Msg) {
  const int offered =
      std::clamp((DataByteCount - kStatusBytes - kCurrentBytes) / kVariableBytes, 0, 4);
  PV_Current_NaN = !Read_Float(Msg, 0, PV_Current);
  for (int i = 0; i < 4; ++i) {
    DynamicVariable& v = FDynamic_Variables[static_cast<std::size_t>(i)];
    v.present = i < offered;
    if (!v.present) continue;
    const int at = kCurrentBytes + kVariableBytes * i;
    v.unit = D(Msg, at);
    v.NaN = !Read_Float(Msg, at + 1, v.value);
  }
  if (offered > 0) {
    const DynamicVariable& pv = FDynamic_Variables[0];
    PV_UC = pv.unit;
    PV_NaN = pv.NaN;
    if (!pv.NaN) PV = pv.value;
  }
  Raise(On_Command_3_Reply);
}

}  // namespace tv
