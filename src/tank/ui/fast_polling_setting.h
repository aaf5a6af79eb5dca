#pragma once

namespace tv {

// Whether a tank polls fast, kept per tank id with the user's Qt settings: a choice of the
// user's, not of the installation's configuration.
bool Fast_Polling_Setting(int ATankID);
void Save_Fast_Polling_Setting(int ATankID, bool AOn);

}  // namespace tv
