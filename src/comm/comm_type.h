#pragma once

namespace tv {

// Channel kind, stored in the device row as an integer.
enum TCommType : int {
  ctNone = 0,
  ctSerial_1200Baud = 1,
  ctSerial_19200Baud = 2,
  ctNetwork = 3,
  ctWireless_Module = 4,
  ctAndroid = 5,
};

}  // namespace tv
