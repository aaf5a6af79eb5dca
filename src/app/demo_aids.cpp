#include "app/demo_aids.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QPixmap>
#include <QTimer>
#include <functional>

#include "app/help_menu.h"
#include "app/main_window.h"
#include "app/tool_command.h"
#include "tank/ui/tank_frame.h"

namespace tv {
namespace {

constexpr int kLookEveryMs = 500;

// The toolbar button, Tools entry or operating instructions with this caption, when it can be
// pressed.
QAction* Tool_Action(TfrmMain& frmMain, const QString& caption) {
  QList<QAction*> actions = frmMain.mnuTools->actions();
  for (int c = 0; c < kToolCommandCount; ++c)
    actions.append(frmMain.Command_Action(static_cast<ToolCommand>(c)));
  actions.append(frmMain.Help().mnu_OperatingInstructions);
  for (QAction* action : actions) {
    if (action != nullptr && action->text() == caption && action->isEnabled()) return action;
  }
  return nullptr;
}

// Runs `done` every half second until it says it is done.
void Look_Until(TfrmMain& frmMain, const std::function<bool()>& done) {
  auto* look = new QTimer(&frmMain);
  look->setInterval(kLookEveryMs);
  QObject::connect(look, &QTimer::timeout, &frmMain, [done, look] {
    if (!done()) return;
    look->stop();
    look->deleteLater();
  });
  look->start();
}

// Presses the toolbar button or Tools entry with this caption once a tank is in edit mode.
void Open_Tool_When_Editing(TfrmMain& frmMain, const QString& caption) {
  Look_Until(frmMain, [&frmMain, caption] {
    if (frmMain.Edit_Frame() == nullptr) return false;
    QAction* action = Tool_Action(frmMain, caption);
    if (action == nullptr) return false;
    // Runs a dialog modally, or opens a tool window: the look is over before.
    QTimer::singleShot(0, action, &QAction::trigger);
    return true;
  });
}

// Ticks that tank's "Edit Tank Settings" box once it can be ticked (its sensor loaded), as the
// operator picks the target of the tools among several tanks.
void Edit_Tank_When_Loaded(TfrmMain& frmMain, int tankId) {
  Look_Until(frmMain, [&frmMain, tankId] {
    for (TTankFrame* frame : frmMain.TankFrames()) {
      QCheckBox& box = *frame->cbEditTankSettings;
      if (frame->TankID() != tankId || !box.isEnabled()) continue;
      if (!box.isChecked()) box.click();
      return true;
    }
    return false;
  });
}

// What the picture shows: the dialog on top, else a tool window of its own (a trend), else the
// main window with its docks.
QWidget* Shown_Window(TfrmMain& frmMain) {
  if (QWidget* dialog = QApplication::activeModalWidget()) return dialog;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w != &frmMain && w->isVisible() && w->windowType() == Qt::Window) return w;
  }
  return &frmMain;
}

}  // namespace

void Arm_Demo_Aids(TfrmMain& frmMain) {
  const QString shot = qEnvironmentVariable("TANKVISTA_SCREENSHOT");
  const QString tool = qEnvironmentVariable("TANKVISTA_DEMO_TOOL");
  const bool start = qEnvironmentVariableIntValue("TANKVISTA_DEMO_START") != 0 || !shot.isEmpty() ||
                     !tool.isEmpty();
  if (start) QTimer::singleShot(500, &frmMain, [&frmMain] { frmMain.cmdStartDataLinkClick(); });
  if (!tool.isEmpty()) Open_Tool_When_Editing(frmMain, tool);
  bool editGiven = false;
  const int edit = qEnvironmentVariableIntValue("TANKVISTA_DEMO_EDIT", &editGiven);
  if (editGiven) Edit_Tank_When_Loaded(frmMain, edit);
  if (shot.isEmpty()) return;
  bool ok = false;
  int seconds = qEnvironmentVariableIntValue("TANKVISTA_SCREENSHOT_AFTER", &ok);
  if (!ok || seconds <= 0) seconds = 25;
  QTimer::singleShot(seconds * 1000, &frmMain, [&frmMain, shot] {
    QWidget* shown = Shown_Window(frmMain);
    shown->grab().save(shot);
    if (shown != &frmMain) shown->close();
    QTimer::singleShot(0, &frmMain, [&frmMain] { frmMain.close(); });
  });
}

}  // namespace tv
