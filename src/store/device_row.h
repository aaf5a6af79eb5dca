#pragma once

#include "event/clock.h"
#include "store/records.h"

namespace tv {

// One row of tank.dat: fields 1-16 and fields 17-63. Tank.Device_ID always equals
// Device.Device_ID (both are field 1).
struct DeviceRow {
  TDevice_Record Device;
  TTank_Record Tank;

  bool operator==(const DeviceRow&) const = default;
};

// The rows the store writes on its first run and for a new device.
TConfiguration_Record FirstRunConfiguration(TDateTime now);
DeviceRow FirstRunDevice();
DeviceRow NewDeviceRow(int id, int tankNumber);

}  // namespace tv
