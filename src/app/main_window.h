#pragma once

#include <QImage>
#include <QMainWindow>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "app/tool_command.h"
#include "comm/shared_lines.h"
#include "store/records.h"
#include "tank/ui/tank_frame_context.h"

class QAction;
class QLabel;
class QMenu;
class QScrollArea;
class QToolBar;

namespace tv {

class HelpMenu;
class TTankFrame;
struct ToolRow;

// The program's window: one tank panel per configured tank, the data link for all of them, the
// one panel in edit mode, and the toolbar and Tools commands that open the settings dialogs for
// that panel, gated by its sensor.
class TfrmMain : public QMainWindow {
  Q_OBJECT
 public:
  // How many panels a row holds, for this many panels.
  static int Panel_Columns(int panels);

  // Builds the panels from the store; polling starts with Start Data Link.
  explicit TfrmMain(const TankFrameContext& context, QWidget* parent = nullptr);
  ~TfrmMain() override;

  // The dialog of a command. It runs with the panel paused and returns the dialog's result. A
  // command without one stays disabled.
  void Set_Command(ToolCommand command, std::function<int(TTankFrame&)> action);
  // Runs a command for the panel in edit mode (the toolbar and the Tools menu).
  void Run_Command(ToolCommand command);

  void cmdStartDataLinkClick();
  void cmdStopDataLinkClick();
  void OnTankEdit(bool Editable, int ATankID);
  void TerminateConnection() {}

  const std::vector<TTankFrame*>& TankFrames() const { return FTankFrameList; }
  // The panel in edit mode, or nullptr.
  TTankFrame* Edit_Frame() const;
  int Get_TankID_In_Edit_Mode() const { return FTankID_In_Edit_Mode; }
  bool Get_showCalibrationMustExit() const { return showCalibrationMustExit; }
  const TConfiguration_Record& Get_Configuration() const { return FConguration; }
  HelpMenu& Help() const { return *help_; }
  // The picture of the last echo profile taken for a tank in this session, for its
  // commissioning report; null when none was taken.
  void Keep_Echo_Profile(int tankId, const QImage& picture) { echoProfiles_[tankId] = picture; }
  QImage Echo_Profile(int tankId) const;

  QAction* Command_Action(ToolCommand command) const;
  // The toolbar image a command's button (or Start/Stop Data Link) shows now.
  static int Button_Image(const QAction& action);

  QToolBar* ToolBar1 = nullptr;
  QAction* cmdStartDataLink = nullptr;
  QAction* cmdStopDataLink = nullptr;
  QAction* mnu_edit_hint = nullptr;
  // The tank the toolbar and the Tools menu work on, or how to choose one.
  QLabel* lblEditTarget = nullptr;
  QAction* mnuExit1 = nullptr;
  QMenu* mnuTools = nullptr;
  // The tank settings of the tank in edit mode (or of the only tank).
  QAction* mnuTankSettings = nullptr;
  QWidget* Panel_TankContainer = nullptr;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct Command {
    QAction* action = nullptr;
    std::function<int(TTankFrame&)> run;
  };

  void Build_Toolbar();
  void Build_Menus();
  QAction* Add_Command(const ToolRow& tool);
  void Build_Panels();
  void Place_Panel(TTankFrame& frame, int k);
  QSize Opening_Size() const;
  void Disable_Tools();
  void Menu_Gating(TTankFrame& frame);
  void Reset_Tools();
  void Show_Edit_Target();
  void Show_Command(ToolCommand command, bool enabled, bool visible);
  void Enable_Command(ToolCommand command, bool enabled);
  void Set_Button_Image(QAction& action, int image);
  void Keep_On_Monitor();
  void Free_Panels();

  // The tanks' lines; made before and freed after the panels on them.
  std::unique_ptr<SharedLines> lines_;
  TankFrameContext context_;
  TConfiguration_Record FConguration;
  std::vector<TTankFrame*> FTankFrameList;
  int FTankID_In_Edit_Mode = -1;
  bool showCalibrationMustExit = false;
  bool FLinkStarted = false;
  std::array<Command, kToolCommandCount> commands_{};
  QScrollArea* scroll_ = nullptr;
  std::unique_ptr<HelpMenu> help_;
  std::map<int, QImage> echoProfiles_;  // by tank
};

}  // namespace tv
