/*
 * Sets up the troubleshooting tools for the tanks the main window holds when it is made: a history
 * for each tank, a hidden frame monitor docked at the bottom, a Trend and Communication context
 * menu on each panel, and two Tools menu entries. Trend windows are made on first open and kept
 * per tank. The Tools menu's Trend entry is gated again on every tank edit change.
 */
#include "app/tool_windows.h"

#include <QAction>
#include <QMenu>

#include "app/main_window.h"
#include "event/event_chain.h"
#include "history/tank_history.h"
#include "tank/ui/tank_frame.h"
#include "tools/frame_monitor.h"
#include "tools/trend_window.h"

namespace tv {

ToolWindows::ToolWindows(TfrmMain& frmMain, Prompter& prompter, WallClock clock)
    : frmMain_(frmMain), prompter_(prompter), listener_(std::make_shared<int>(0)) {
  std::vector<FrameMonitor::Tank> tanks;
  for (TTankFrame* frame : frmMain.TankFrames()) {
    histories_[frame->TankID()] = std::make_unique<TankHistory>(frame->Controller(), clock);
    tanks.push_back(
        {frame->TankID(), QStringLiteral("Tank %1").arg(frame->TankID()), &frame->Controller()});
    Add_Panel_Menu(*frame);
    Chain(frame->OnTankEdit, listener_, [this](bool, int) { Gate_Trend(); });
  }
  monitor_ = new FrameMonitor(std::move(tanks), clock, prompter, &frmMain);
  frmMain.addDockWidget(Qt::BottomDockWidgetArea, monitor_);
  monitor_->hide();

  frmMain.mnuTools->addSeparator();
  mnuTrend = frmMain.mnuTools->addAction(QStringLiteral("Trend"));
  mnuTrend->setObjectName(QStringLiteral("mnu_Trend"));
  connect(mnuTrend, &QAction::triggered, this, [this] {
    if (TTankFrame* frame = frmMain_.Edit_Frame()) Open_Trend(*frame);
  });
  // The dock's own toggle action shows and hides the monitor.
  mnuCommunication = monitor_->toggleViewAction();
  mnuCommunication->setObjectName(QStringLiteral("mnu_Communication"));
  frmMain.mnuTools->addAction(mnuCommunication);
  Gate_Trend();
}

ToolWindows::~ToolWindows() {
  // The monitor and trend windows go first and the handlers are unchained while the panels and
  // their controllers still exist; the histories go after the trends that draw them.
  delete monitor_;
  trends_.clear();
  for (TTankFrame* frame : frmMain_.TankFrames())
    Unchain(frame->OnTankEdit, listener_);
}

void ToolWindows::Add_Panel_Menu(TTankFrame& frame) {
  frame.setContextMenuPolicy(Qt::ActionsContextMenu);
  auto* trend = new QAction(QStringLiteral("Trend"), &frame);
  connect(trend, &QAction::triggered, this, [this, &frame] { Open_Trend(frame); });
  auto* communication = new QAction(QStringLiteral("Communication"), &frame);
  connect(communication, &QAction::triggered, this, [this, &frame] { Open_Communication(frame); });
  frame.addAction(trend);
  frame.addAction(communication);
}

// The Tools entry serves the tank in edit mode only.
void ToolWindows::Gate_Trend() {
  mnuTrend->setEnabled(frmMain_.Edit_Frame() != nullptr);
}

TrendWindow* ToolWindows::Trend(int tankId) const {
  // nullptr until the tank's trend is first opened.
  const auto it = trends_.find(tankId);
  return it == trends_.end() ? nullptr : it->second.get();
}

TrendWindow& ToolWindows::Open_Trend(TTankFrame& frame) {
  // Histories exist only for tanks present at construction; at() throws for any other id.
  std::unique_ptr<TrendWindow>& window = trends_[frame.TankID()];
  if (!window) {
    window =
        std::make_unique<TrendWindow>(*histories_.at(frame.TankID()), frame.TankID(), prompter_);
  }
  window->show();
  window->raise();
  window->activateWindow();
  return *window;
}

void ToolWindows::Open_Communication(TTankFrame& frame) {
  monitor_->Select_Tank(frame.TankID());
  monitor_->show();
  monitor_->raise();
}

std::unique_ptr<ToolWindows> Install_Tool_Windows(TfrmMain& frmMain, Prompter& prompter,
                                                  WallClock clock) {
  return std::make_unique<ToolWindows>(frmMain, prompter, std::move(clock));
}

}  // namespace tv
