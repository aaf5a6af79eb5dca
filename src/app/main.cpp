// Zorvek Tankvista: the configuration store, the command queue, the main window with one panel
// per tank, then the settings dialogs, in that order.

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <cstring>
#include <iostream>
#include <memory>

#include "app/demo_aids.h"
#include "app/dialog_table.h"
#include "app/gui_publishing.h"
#include "app/main_window.h"
#include "app/reading_log.h"
#include "app/settings_menu.h"
#include "app/tool_windows.h"
#include "event/qt/qt_scheduler.h"
#include "queue/command_queue.h"
#include "store/tankvista_db.h"
#include "tank/ui/tank_frame_context.h"
#include "tankvista_version.h"
#include "widgets/prompter.h"

int main(int argc, char** argv) {
  // Answered before any window system is needed.
  if (argc == 2 &&
      (std::strcmp(argv[1], "--version") == 0 || std::strcmp(argv[1], "--help") == 0)) {
    if (argv[1][2] == 'v') {
      std::cout << "tankvista " TANKVISTA_VERSION "\n";
    } else {
      std::cout << "usage: tankvista [--version]\n\n"
                   "The HART master's window: one panel per tank of conf.dat and tank.dat in the\n"
                   "working directory (made on the first run). Press Start Data Link to poll.\n";
    }
    return 0;
  }
  QApplication app(argc, argv);
  QApplication::setApplicationVersion(QStringLiteral(TANKVISTA_VERSION));
  QApplication::setApplicationName(QStringLiteral("Zorvek"));
  tv::MessageBoxPrompter prompter;

  std::unique_ptr<tv::TTankvistaDB> store;
  try {
    store = std::make_unique<tv::TTankvistaDB>();
  } catch (const tv::StoreError& e) {
    prompter.Error(nullptr, QString::fromStdString(e.what()));
    return 1;
  }
  for (const std::string& message : store->Get_StartupMessages())
    prompter.Information(nullptr, QString::fromStdString(message));

  tv::TCommandQueue queue;
  tv::QtScheduler scheduler;
  const tv::TankFrameContext context{scheduler, queue, *store, prompter};
  tv::TfrmMain frmMain(context);
  // Destroyed before the main window.
  const std::unique_ptr<tv::DialogTable> dialogs = tv::Create_Dialogs(frmMain, context);
  // Readings to the broker and the CSV history, as the user's settings say.
  QSettings settings(QStringLiteral("Zorvek"), QStringLiteral("Tankvista"));
  tv::GuiPublishing publishing(frmMain, scheduler, settings, tv::ExecModal);
  // File → "Log readings…": the CSV history of that publishing.
  tv::ReadingLog readingLog(frmMain, publishing, settings, prompter);
  // File → save, compare and restore a sensor's settings, and the commissioning report.
  tv::SettingsMenu settingsMenu(frmMain, context);
  // The trends and the frame monitor; also destroyed before the main window.
  const std::unique_ptr<tv::ToolWindows> tools = tv::Install_Tool_Windows(frmMain, prompter);

  if (const QScreen* screen = QGuiApplication::primaryScreen())
    frmMain.resize(screen->availableGeometry().size());
  frmMain.showMaximized();
  tv::Arm_Demo_Aids(frmMain);
  return app.exec();
}
