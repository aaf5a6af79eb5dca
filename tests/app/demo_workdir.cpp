// tankvista-demo-workdir DIR [TANKS]: makes DIR a working directory for a demonstration, with
// conf.dat and tank.dat for TANKS tanks (default 1), tank k reached through a HART modem on
// COM(k+1), each with a tank shape. The simulated sensors link themselves in as DIR/ports/COMn.

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "comm/comm_type.h"
#include "store/tankvista_db.h"

namespace {

// Each demo tank its own shape, in feet and gallons, showing level, volume and mass; the first
// one's high level alarm sits below the simulated level, so the panel shows an alarm.
void Give_Shape(tv::TTank_Record& tank, int k) {
  constexpr int kShapes[] = {1, 2, 5, 4};
  tank.TankShape = kShapes[k % 4];
  tank.Units = 44;         // ft
  tank.Volume_Units = 40;  // US gal
  tank.Mass_Units = 63;    // lb
  const bool lying = tank.TankShape == 2;
  tank.Height = lying ? 14 : 25;
  tank.Diameter = tank.TankShape == 4 ? 22 : 12;
  tank.Length = tank.TankShape == 5 ? 4 : 30;
  tank.Density = 7.1;  // lb per gal, diesel
  tank.ShowLevel = tank.ShowVolume = tank.ShowMass = tank.ShowPercent = true;
  tank.Level_Alarm_On = true;
  tank.Alarm_Max_Level = k == 0 ? 12 : 23;
  tank.Alarm_Min_Level = 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: tankvista-demo-workdir DIR [TANKS]\n";
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  const int tanks = argc == 3 ? std::atoi(argv[2]) : 1;
  if (tanks < 1 || tanks > 50) {
    std::cerr << "TANKS must be 1..50\n";
    return 2;
  }
  try {
    std::filesystem::create_directories(dir);
    std::filesystem::remove(dir / "conf.dat");
    std::filesystem::remove(dir / "tank.dat");
    tv::TTankvistaDB store(dir);
    for (int k = 1; k < tanks; ++k)
      store.New_Device(k);
    store.Get_First_Device();
    for (int k = 0; k < tanks; ++k) {
      tv::TDevice_Record device = store.Get_Device();
      device.CommType = tv::ctSerial_1200Baud;
      device.CommNumber = k + 1;
      device.Device_Enabled = true;
      tv::TTank_Record tank = store.Get_Tank();
      tank.Name = "Demo tank " + std::to_string(k);
      tank.Location = "Simulator";
      tank.Material = tanks == 1 ? "Water" : "Diesel";
      Give_Shape(tank, k);
      store.Save_DeviceChanges(device.Device_ID, device);
      store.Save_TankChanges(device.Device_ID, tank);
      store.Get_Next_Device();
    }
  } catch (const std::exception& e) {
    std::cerr << "tankvista-demo-workdir: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
