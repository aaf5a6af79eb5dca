#pragma once

#include <functional>
#include <optional>

#include "comm/channel_factory.h"
#include "comm/port_resolver.h"
#include "widgets/modal_runner.h"

namespace tv {

class Prompter;
class SharedLines;
class Scheduler;
class TCommandQueue;
class TTankvistaDB;
class TTankFrame;
struct TankFrameContext;

// A dialog the panel asks the program to open for its tank; it answers the polling address the
// operator chose, or nothing.
using PanelDialog = std::function<std::optional<int>(TTankFrame&, const TankFrameContext&)>;

// The dialogs the panel asks for; the main window sets them (the panel includes no dialog).
struct PanelDialogs {
  // The polling-address dialog (a click on the status bar).
  PanelDialog pollingAddress;
  // The search for the sensors on the tank's line ("Find sensors…").
  PanelDialog findSensors;
};

// What every tank panel shares with the program: the scheduler, the command queue, the store,
// the message boxes, how modal dialogs run, and where serial ports come from.
struct TankFrameContext {
  Scheduler& scheduler;
  TCommandQueue& queue;
  TTankvistaDB& store;
  Prompter& prompter;
  ModalRunner runModal = ExecModal;
  // Empty: termios ports on the device that COMn resolves to under `folders`.
  PortFactory ports = {};
  // Where COMn is looked up, for the presence test and the wizard's port list.
  PortFolders folders = {};
  // The program's lines, shared by the tanks whose device rows name the same port; null: every
  // tank has a channel of its own.
  SharedLines* lines = nullptr;
  PanelDialogs dialogs = {};
};

}  // namespace tv
