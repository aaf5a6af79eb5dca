#include "app/demo_aids.h"

#include <QAction>
#include <QApplication>
#include <QPixmap>
#include <QTimer>

#include "app/main_window.h"
#include "app/tool_command.h"

namespace tv {
namespace {

constexpr int kLookEveryMs = 500;

// Presses the toolbar button or Tools entry with this caption once a tank is in edit mode.
void Open_Tool_When_Editing(TfrmMain& frmMain, const QString& caption) {
  auto* look = new QTimer(&frmMain);
  look->setInterval(kLookEveryMs);
  QObject::connect(look, &QTimer::timeout, &frmMain, [&frmMain, caption, look] {
    if (frmMain.Edit_Frame() == nullptr) return;
    for (int c = 0; c < kToolCommandCount; ++c) {
      QAction* action = frmMain.Command_Action(static_cast<ToolCommand>(c));
      if (action == nullptr || action->text() != caption || !action->isEnabled()) continue;
      look->stop();
      look->deleteLater();
      action->trigger();  // runs the dialog modally
      return;
    }
  });
  look->start();
}

}  // namespace

void Arm_Demo_Aids(TfrmMain& frmMain) {
  const QString shot = qEnvironmentVariable("TANKVISTA_SCREENSHOT");
  const QString tool = qEnvironmentVariable("TANKVISTA_DEMO_TOOL");
  const bool start = qEnvironmentVariableIntValue("TANKVISTA_DEMO_START") != 0 || !shot.isEmpty() ||
                     !tool.isEmpty();
  if (start) QTimer::singleShot(500, &frmMain, [&frmMain] { frmMain.cmdStartDataLinkClick(); });
  if (!tool.isEmpty()) Open_Tool_When_Editing(frmMain, tool);
  if (shot.isEmpty()) return;
  bool ok = false;
  int seconds = qEnvironmentVariableIntValue("TANKVISTA_SCREENSHOT_AFTER", &ok);
  if (!ok || seconds <= 0) seconds = 25;
  QTimer::singleShot(seconds * 1000, &frmMain, [&frmMain, shot] {
    // The dialog on top when one is open, else the window.
    if (QWidget* dialog = QApplication::activeModalWidget()) {
      dialog->grab().save(shot);
      dialog->close();
    } else {
      frmMain.grab().save(shot);
    }
    QTimer::singleShot(0, &frmMain, [&frmMain] { frmMain.close(); });
  });
}

}  // namespace tv
