#include "publish/reading.h"

#include "hart/encodings.h"
#include "hart/hart_base.h"
#include "tank/display_text.h"

namespace tv {

Reading TakeReading(const THART_Base& h, int tankId, std::chrono::system_clock::time_point time,
                    bool distanceRead, bool currentRead) {
  Reading r;
  r.tankId = tankId;
  r.time = time;
  r.unitCode = h.Get_PV_units();
  r.unit = UnitName(r.unitCode);
  if (distanceRead) {
    r.distanceText = DistanceText(h).value_or(std::string());
    if (!h.is_PV_NaN()) {
      r.distance = h.Get_PV();
      if (!r.unit.empty()) {
        float feet = h.Get_PV();
        Convert_To_Feet(feet, r.unitCode);
        r.distanceFeet = feet;
      }
    }
  }
  if (currentRead && !h.is_PV_Current_NaN()) r.currentMa = h.Get_PV_Current();
  if (currentRead && !h.is_PV_Percent_NaN()) r.percent = h.Get_PV_Percent();
  r.lossOfEcho = h.Get_LOE_State();
  r.noise = h.Get_Noise_State();
  r.echoTimeOut = h.Get_EchoTimeOut_State();
  r.temperatureSensorFailed = h.Get_Temperature_Sensor_Failed_State();
  r.currentFixed = h.is_Current_Fixed_State();
  r.currentSaturated = h.Get_Current_Saturated();
  r.status = h.Get_StatusString();
  r.responseCode = h.Get_CommandStatus();
  r.deviceStatus = h.Get_ResponseStatus();
  return r;
}

}  // namespace tv
