#pragma once

namespace tv {

class TfrmMain;

// For the demo script and the performance figures only, never documented for operators:
//   TANKVISTA_DEMO_START=1         presses Start Data Link once the window is up;
//   TANKVISTA_DEMO_TOOL=CAPTION    also presses it, and once the tank is in edit mode presses
//                                  the toolbar button or Tools entry with that caption, e.g.
//                                  "Echo Profile", "Trend" or "Communication";
//   TANKVISTA_SCREENSHOT=file.png  also presses it, saves a picture of the window (of the
//                                  dialog, or the trend, when one is open)
//                                  TANKVISTA_SCREENSHOT_AFTER seconds later (default 25), then
//                                  closes the window.
void Arm_Demo_Aids(TfrmMain& frmMain);

}  // namespace tv
