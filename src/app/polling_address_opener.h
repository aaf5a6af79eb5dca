#pragma once

#include "tank/ui/tank_frame_context.h"

namespace tv {

// The polling-address dialog and the search for the sensors on a tank's line, as the program
// opens them when a panel asks (a click on its status bar, its "Find sensors…" button).
PanelDialogs Polling_Address_Dialogs();

}  // namespace tv
