#include "app/demo_aids.h"

#include <QAction>
#include <QApplication>
#include <QPixmap>
#include <QTimer>

#include "app/main_window.h"

namespace tv {
namespace {

constexpr int kDialogShotMs = 3000;

// Runs the command of that caption; the picture is taken, and the dialog and the window closed,
// from inside the dialog's modal loop.
void Shoot_Dialog(TfrmMain& frmMain, const QString& caption, const QString& shot) {
  QTimer::singleShot(kDialogShotMs, &frmMain, [&frmMain, shot] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      modal->grab().save(shot);
      modal->close();
    }
    QTimer::singleShot(0, &frmMain, [&frmMain] { frmMain.close(); });
  });
  for (QAction* a : frmMain.findChildren<QAction*>()) {
    if (a->text() == caption && a->isEnabled()) return a->trigger();
  }
}

}  // namespace

void Arm_Demo_Aids(TfrmMain& frmMain) {
  const QString shot = qEnvironmentVariable("TANKVISTA_SCREENSHOT");
  const bool start = qEnvironmentVariableIntValue("TANKVISTA_DEMO_START") != 0 || !shot.isEmpty();
  if (start) QTimer::singleShot(500, &frmMain, [&frmMain] { frmMain.cmdStartDataLinkClick(); });
  if (shot.isEmpty()) return;
  bool ok = false;
  int seconds = qEnvironmentVariableIntValue("TANKVISTA_SCREENSHOT_AFTER", &ok);
  if (!ok || seconds <= 0) seconds = 25;
  const QString dialog = qEnvironmentVariable("TANKVISTA_SCREENSHOT_DIALOG");
  if (!dialog.isEmpty()) {
    QTimer::singleShot(seconds * 1000, &frmMain,
                       [&frmMain, shot, dialog] { Shoot_Dialog(frmMain, dialog, shot); });
    return;
  }
  QTimer::singleShot(seconds * 1000, &frmMain, [&frmMain, shot] {
    frmMain.grab().save(shot);
    frmMain.close();
  });
}

}  // namespace tv
