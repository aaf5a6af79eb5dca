#pragma once

#include <string>

#include "hart/model_choice.h"

namespace tv {

class THART_Base;

// What the reader of `command` has just put in the device record of `h` (a session of `model`),
// in words. Empty for a command whose reader takes nothing from the reply.
std::string ReplyData(int command, THART_Base& h, SensorModel model);

// The parts of it, by the catalogue's two halves.
std::string UniversalReplyData(int command, THART_Base& h, SensorModel model);
std::string DeviceSpecificReplyData(int command, THART_Base& h, SensorModel model);

}  // namespace tv
