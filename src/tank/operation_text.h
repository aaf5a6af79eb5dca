#pragma once

#include <optional>
#include <string>

#include "event/clock.h"

namespace tv {

// The operation label for the command the queue last handed out: empty for -1 (nothing handed
// out yet), nothing for a command that leaves the label as it is. `now` times the calibration
// write (command 150).
std::optional<std::string> OperationText(int command, TDateTime now);

}  // namespace tv
