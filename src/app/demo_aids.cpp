#include "app/demo_aids.h"

#include <QPixmap>
#include <QTimer>

#include "app/main_window.h"

namespace tv {

void Arm_Demo_Aids(TfrmMain& frmMain) {
  const QString shot = qEnvironmentVariable("TANKVISTA_SCREENSHOT");
  const bool start = qEnvironmentVariableIntValue("TANKVISTA_DEMO_START") != 0 || !shot.isEmpty();
  if (start) QTimer::singleShot(500, &frmMain, [&frmMain] { frmMain.cmdStartDataLinkClick(); });
  if (shot.isEmpty()) return;
  bool ok = false;
  int seconds = qEnvironmentVariableIntValue("TANKVISTA_SCREENSHOT_AFTER", &ok);
  if (!ok || seconds <= 0) seconds = 25;
  QTimer::singleShot(seconds * 1000, &frmMain, [&frmMain, shot] {
    frmMain.grab().save(shot);
    frmMain.close();
  });
}

}  // namespace tv
