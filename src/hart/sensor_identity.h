#pragma once

#include <string>

namespace tv {

class THART_Base;

// Who answered command 0, and the model this program would load for it.
struct IdentityReport {
  int FManufacture = 0;
  int FDeviceType = 0;
  int FURevision = 0;
  int FDeviceRevision = 0;
  int FSoftwareRevision = 0;
  int FHardwareRevision = 0;
  std::string DEVID;
  int POLLING_ADD = 0;
  int TX_PREAMBLES = 0;
  std::string model;      // "radar", "ultrasonic", "generic" or "unsupported"
  std::string frequency;  // a radar's band
  // The maker's name from the HART manufacturer table; empty when the table has none.
  std::string manufacturer;
  // Not one of the maker's sensors: read with the universal commands only.
  bool otherMaker = false;
};

IdentityReport TakeIdentity(const THART_Base& hart);

}  // namespace tv
