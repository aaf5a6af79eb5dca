// tankvista-plant-workdir DIR GATEWAYS SENSORS BASE_PORT: makes DIR a working directory for the
// plant-scale load, with conf.dat and tank.dat for GATEWAYS x SENSORS tanks, each reached over
// HART-IP: gateway g at 127.0.0.1:(BASE_PORT + g), its sensors at polling addresses 1..SENSORS.

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "comm/comm_type.h"
#include "store/tankvista_db.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: tankvista-plant-workdir DIR GATEWAYS SENSORS BASE_PORT\n";
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  const int gateways = std::atoi(argv[2]);
  const int sensors = std::atoi(argv[3]);
  const int basePort = std::atoi(argv[4]);
  if (gateways < 1 || sensors < 1 || sensors > 63 || basePort < 1 || basePort + gateways > 65535) {
    std::cerr << "GATEWAYS and BASE_PORT must be positive, SENSORS 1..63\n";
    return 2;
  }
  try {
    std::filesystem::create_directories(dir);
    std::filesystem::remove(dir / "conf.dat");
    std::filesystem::remove(dir / "tank.dat");
    tv::TTankvistaDB store(dir);
    const int tanks = gateways * sensors;
    for (int k = 1; k < tanks; ++k)
      store.New_Device(k);
    store.Get_First_Device();
    for (int k = 0; k < tanks; ++k) {
      tv::TDevice_Record device = store.Get_Device();
      device.CommType = tv::ctNetwork;
      device.IP_Address = "127.0.0.1:" + std::to_string(basePort + k / sensors);
      device.PollingAddress = k % sensors + 1;
      device.Device_Enabled = true;
      store.Save_DeviceChanges(device.Device_ID, device);
      store.Get_Next_Device();
    }
  } catch (const std::exception& e) {
    std::cerr << "tankvista-plant-workdir: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
