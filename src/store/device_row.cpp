/*
 * Builds default records: the configuration row written on first run, a disabled device row
 * showing volume, and new device rows. A new device row is enabled, keeps the ID in both halves,
 * shows level instead of volume and carries its tank number.
 */
#include "store/device_row.h"

namespace tv {

TConfiguration_Record FirstRunConfiguration(TDateTime now) {
  TConfiguration_Record c;
  c.Config_ID = 1;
  c.TankCount = 0;
  c.Installed_Date = now;
  return c;
}

DeviceRow FirstRunDevice() {
  DeviceRow row;
  row.Device.Device_ID = 1;
  row.Tank.Device_ID = 1;
  row.Device.Device_Enabled = false;
  row.Tank.ShowVolume = true;
  row.Tank.ShowLevel = false;
  row.Tank.ShowDetails = true;
  row.Tank.TankPanel_Visible = true;
  row.Tank.TankPanel_Created = true;
  return row;
}

DeviceRow NewDeviceRow(int id, int tankNumber) {
  DeviceRow row = FirstRunDevice();
  row.Device.Device_ID = id;
  row.Tank.Device_ID = id;
  row.Device.TankID = tankNumber;
  row.Device.Device_Enabled = true;
  row.Tank.ShowVolume = false;
  row.Tank.ShowLevel = true;
  return row;
}

}  // namespace tv
