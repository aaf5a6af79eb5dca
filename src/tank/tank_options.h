#pragma once

#include <functional>

#include "comm/channel_factory.h"
#include "event/wall_clock.h"
#include "store/records.h"

namespace tv {

class SharedLines;

// What the tank's owner lends its controller: the channel-selection dialog, saving of the device
// record and the port probe. Unassigned, the controller neither asks nor saves, and keeps the
// configured port.
struct TankHooks {
  // Runs the channel-selection dialog on the record; true on OK (kind and COM number set).
  std::function<bool(TDevice_Record& ADevice)> selectCommunication;
  // Saves the device record after a change of channel or polling address.
  std::function<void(const TDevice_Record& ADevice)> saveDevice;
  // Whether a COM port is present; unassigned: isComPortAvailable.
  std::function<bool(int comNumber)> comPortAvailable;
};

struct TankOptions {
  // The main window shows this tank alone: it enters edit mode once its sensor is loaded.
  bool singleTank = false;
  // Fast polling: each request goes out as soon as the line is free (TankController's
  // Set_Fast_Polling). Off: one request a second.
  bool fastPolling = false;
  TankHooks hooks;
  // Where the network channel's sockets come from; empty: TCP and UDP.
  SocketFactory sockets;
  DatagramFactory datagrams;
  // The program's lines: a tank whose port another tank names shares that tank's channel and
  // takes turns on it. Null: the tank has a channel of its own.
  SharedLines* lines = nullptr;
  // What the tank's alarms are stamped with; empty: the system's clock.
  WallClock wallClock;
};

}  // namespace tv
