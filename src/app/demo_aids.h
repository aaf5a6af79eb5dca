#pragma once

namespace tv {

class TfrmMain;

// For the demo script and the performance figures only, never documented for operators:
//   TANKVISTA_DEMO_START=1         presses Start Data Link once the window is up;
//   TANKVISTA_SCREENSHOT=file.png  also presses it, saves a picture of the window
//                                  TANKVISTA_SCREENSHOT_AFTER seconds later (default 25), then
//                                  closes the window;
//   TANKVISTA_SCREENSHOT_DIALOG=caption  with it, runs the toolbar or Tools command of that
//                                  caption at that moment instead, and saves a picture of its
//                                  dialog three seconds later.
void Arm_Demo_Aids(TfrmMain& frmMain);

}  // namespace tv
