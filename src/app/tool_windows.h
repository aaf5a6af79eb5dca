#pragma once

#include <QObject>
#include <map>
#include <memory>

#include "event/wall_clock.h"

class QAction;

namespace tv {

class FrameMonitor;
class Prompter;
class TTankFrame;
class TankHistory;
class TfrmMain;
class TrendWindow;

// The troubleshooting tools of the main window: a day of readings kept for every tank, each
// tank's "Trend" (from its panel's context menu, and from the Tools menu for the tank in edit
// mode), and the dockable "Communication" frame monitor. Destroy it before the main window: the
// panels' controllers must outlive what listens to them.
class ToolWindows : public QObject {
  Q_OBJECT
 public:
  ToolWindows(TfrmMain& frmMain, Prompter& prompter, WallClock clock);
  ~ToolWindows() override;

  // Shows the tank's trend window, made the first time.
  TrendWindow& Open_Trend(TTankFrame& frame);
  // Shows the frame monitor on the tank's line.
  void Open_Communication(TTankFrame& frame);

  TankHistory& History(int tankId) const { return *histories_.at(tankId); }
  FrameMonitor& Monitor() const { return *monitor_; }
  TrendWindow* Trend(int tankId) const;

  QAction* mnuTrend = nullptr;
  QAction* mnuCommunication = nullptr;

 private:
  void Add_Panel_Menu(TTankFrame& frame);
  void Gate_Trend();

  TfrmMain& frmMain_;
  Prompter& prompter_;
  std::shared_ptr<const void> listener_;
  std::map<int, std::unique_ptr<TankHistory>> histories_;
  std::map<int, std::unique_ptr<TrendWindow>> trends_;  // after the histories they draw
  FrameMonitor* monitor_ = nullptr;
};

std::unique_ptr<ToolWindows> Install_Tool_Windows(TfrmMain& frmMain, Prompter& prompter,
                                                  WallClock clock = SystemWallClock());

}  // namespace tv
