/*
 * Builds the program's main window: the toolbar and menus from the tool table, then one tank panel
 * for each configured tank (TankCount + 1) in a grid inside a scroll area. Start Data Link starts
 * every panel's communication, and Stop Data Link stops them and ends edit mode. A panel's edit
 * box calls OnTankEdit, which records the tank ID; Edit_Frame finds that panel again, and
 * Menu_Gating enables the commands its sensor offers. Run_Command pauses that panel, runs the
 * function given to Set_Command, and resumes it. commands_ is indexed by ToolCommand and pairs
 * each command's action with its dialog function.
 */
#include "app/main_window.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QMenuBar>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

#include "app/button_images.h"
#include "app/help_menu.h"
#include "app/polling_address_opener.h"
#include "app/tank_settings_opener.h"
#include "app/tool_table.h"
#include "app/window_position.h"
#include "store/device_rows.h"
#include "store/tankvista_db.h"
#include "tank/ui/tank_frame.h"
#include "tankvista_version.h"
#include "widgets/prompter.h"

namespace tv {
namespace {

// Property on an action that holds the image number it shows now; Set_Button_Image writes it and
// Button_Image reads it back.
constexpr char kImageProperty[] = "buttonImage";
// The tool's own picture beside the lamp.
constexpr char kGlyphProperty[] = "buttonGlyph";

}  // namespace

TfrmMain::TfrmMain(const TankFrameContext& context, QWidget* parent)
    : QMainWindow(parent),
      lines_(std::make_unique<SharedLines>(context.scheduler)),
      context_(context) {
  // The window's own SharedLines is used only when the caller's context brings none; lines_ is
  // made either way.
  if (context_.lines == nullptr) context_.lines = lines_.get();
  // Set on context_ before Build_Panels, because each panel is built from context_.
  context_.dialogs = Polling_Address_Dialogs();
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QStringLiteral("Zorvek Tankvista Ver %1.%2")
                     .arg(TANKVISTA_VERSION_MAJOR)
                     .arg(TANKVISTA_VERSION_MINOR));
  // The toolbar and menus must exist first: Disable_Tools and Reset_Tools below reach every
  // command through the action Add_Command stored for it.
  Build_Toolbar();
  Build_Menus();
  scroll_ = new QScrollArea;
  scroll_->setFrameShape(QFrame::NoFrame);
  // The panels fill the window and grow with it; below their smallest size it scrolls.
  scroll_->setWidgetResizable(true);
  Panel_TankContainer = new QWidget;
  Panel_TankContainer->setObjectName(QStringLiteral("Panel_TankContainer"));
  scroll_->setWidget(Panel_TankContainer);
  setCentralWidget(scroll_);
  Build_Panels();
  // Also after a panel could not be built: nothing is reachable before Start Data Link.
  Disable_Tools();
  Reset_Tools();
  // Last, because Opening_Size counts the built panels and measures the toolbar.
  resize(Opening_Size());
}

TfrmMain::~TfrmMain() {
  // The panels are deleted here in the body, so they go before lines_ and the other members are
  // destroyed.
  Free_Panels();
}

// Stops every panel, then frees them from the last to the first (each channel writes its log).
void TfrmMain::Free_Panels() {
  // Every panel is stopped before any is deleted.
  for (TTankFrame* frame : FTankFrameList)
    frame->Stop_Communication();
  while (!FTankFrameList.empty()) {
    delete FTankFrameList.back();
    FTankFrameList.pop_back();
  }
}

void TfrmMain::Build_Toolbar() {
  ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  ToolBar1->setMovable(false);
  ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  ToolBar1->setIconSize(ButtonImageSize());

  cmdStartDataLink = ToolBar1->addAction(QStringLiteral("Start Data Link"));
  cmdStopDataLink = ToolBar1->addAction(QStringLiteral("Stop Data Link"));
  // The glyph has to be set before Set_Button_Image, which builds the icon from it.
  cmdStartDataLink->setProperty(kGlyphProperty, QStringLiteral("start-data-link"));
  cmdStopDataLink->setProperty(kGlyphProperty, QStringLiteral("stop-data-link"));
  // Start and Stop are kept as a pair: each click handler checks its own button and unchecks the
  // other, and Stop starts checked.
  for (QAction* a : {cmdStartDataLink, cmdStopDataLink})
    a->setCheckable(true);
  connect(cmdStartDataLink, &QAction::triggered, this, [this] { cmdStartDataLinkClick(); });
  connect(cmdStopDataLink, &QAction::triggered, this, [this] { cmdStopDataLinkClick(); });
  Set_Button_Image(*cmdStartDataLink, kImageIdle);
  Set_Button_Image(*cmdStopDataLink, kImageStopped);
  cmdStopDataLink->setChecked(true);
  ToolBar1->addSeparator();

  // Toolbar rows of the tool table, in table order, with a separator wherever the row asks for
  // one.
  for (const ToolRow& tool : Tools()) {
    if (tool.place != ToolPlace::Toolbar) continue;
    QAction* a = Add_Command(tool);
    a->setProperty(kGlyphProperty, QString::fromLatin1(tool.glyph));
    ToolBar1->addAction(a);
    Set_Button_Image(*a, kImageIdle);
    if (tool.Has(kSeparatorAfter)) ToolBar1->addSeparator();
  }
  // Gives every button (not the separators) at least 80 by 36 pixels.
  for (QAction* a : ToolBar1->actions()) {
    if (QWidget* w = ToolBar1->widgetForAction(a); w && !a->isSeparator())
      w->setMinimumSize(80, 36);
  }
  // The expanding spacer pushes lblEditTarget to the right end of the toolbar.
  auto* spacer = new QWidget;
  spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  ToolBar1->addWidget(spacer);
  lblEditTarget = new QLabel;
  lblEditTarget->setObjectName(QStringLiteral("lblEditTarget"));
  lblEditTarget->setContentsMargins(8, 0, 8, 0);
  ToolBar1->addWidget(lblEditTarget);
}

void TfrmMain::Build_Menus() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  mnuExit1 = file->addAction(QStringLiteral("Exit"));
  mnuExit1->setObjectName(QStringLiteral("mnuExit1"));
  connect(mnuExit1, &QAction::triggered, this, &QWidget::close);

  mnuTools = menuBar()->addMenu(QStringLiteral("&Tools"));
  // Disabled, so it only tells the operator what to do; Show_Edit_Target sets its text,
  // Reset_Tools shows it and Menu_Gating hides it.
  mnu_edit_hint = mnuTools->addAction(QStringLiteral("Click Start Data Link"));
  mnu_edit_hint->setObjectName(QStringLiteral("mnu_edit_hint"));
  mnu_edit_hint->setEnabled(false);
  mnuTankSettings = mnuTools->addAction(QStringLiteral("Tank Settings\u2026"));
  mnuTankSettings->setObjectName(QStringLiteral("mnuTankSettings"));
  connect(mnuTankSettings, &QAction::triggered, this, [this] {
    TTankFrame* frame = Edit_Frame();
    // With exactly one panel, Tank Settings works on it even when no panel is in edit mode.
    if (frame == nullptr && FTankFrameList.size() == 1) frame = FTankFrameList.front();
    if (frame != nullptr) {
      OpenTankSettings(*frame, context_, this);
    } else {
      context_.prompter.Information(
          this, QStringLiteral("Pick the tank first: tick its \"Edit Tank Settings\" box, or "
                               "right-click its panel and choose Tank Settings\u2026"));
    }
  });
  for (const ToolRow& tool : Tools()) {
    if (tool.place != ToolPlace::ToolsMenu) continue;
    mnuTools->addAction(Add_Command(tool));
    if (tool.Has(kSeparatorAfter)) mnuTools->addSeparator();
  }

  QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
  // help_ owns the object that fills the Help menu.
  help_ = std::make_unique<HelpMenu>(*help, context_.runModal, context_.prompter, this);
}

QAction* TfrmMain::Add_Command(const ToolRow& tool) {
  auto* action = new QAction(QString::fromLatin1(tool.caption), this);
  action->setObjectName(QString::fromLatin1(tool.objectName));
  const ToolCommand command = tool.command;
  // The command is captured by value, so each action runs its own command.
  connect(action, &QAction::triggered, this, [this, command] { Run_Command(command); });
  // Only the action is stored; run stays empty, and the command disabled, until Set_Command gives
  // it a function.
  commands_[static_cast<std::size_t>(command)].action = action;
  return action;
}

QAction* TfrmMain::Command_Action(ToolCommand command) const {
  return commands_[static_cast<std::size_t>(command)].action;
}

void TfrmMain::Set_Command(ToolCommand command, std::function<int(TTankFrame&)> action) {
  commands_[static_cast<std::size_t>(command)].run = std::move(action);
  // A command that arrives while its entry is already open to the operator is usable at once.
  if (Edit_Frame() == nullptr) return;
  // Reset first hides and disables the entries, then Menu_Gating opens again those that the edit
  // panel's sensor supports, now including this command.
  Reset_Tools();
  Menu_Gating(*Edit_Frame());
}

void TfrmMain::Build_Panels() {
  FConguration = context_.store.Get_Configuration();
  // One panel more than TankCount: 0 tanks gives 1 panel, 3 gives 4.
  const int panels = FConguration.TankCount + 1;
  std::vector<PanelRecords> rows;
  try {
    rows = Device_Rows_For_Panels(context_.store, panels);
  } catch (const StoreError& e) {
    context_.prompter.Error(this, QString::fromStdString(e.what()));
    // When the rows cannot be matched to panels, the error is shown and the rows are taken in ID
    // order.
    rows = Device_Rows_In_Id_Order(context_.store);
  }
  auto* grid = new QGridLayout(Panel_TankContainer);
  grid->setContentsMargins(1, 1, 1, 1);
  grid->setSpacing(2);
  for (int i = 0; i < panels; ++i) {
    // Each tank its own device row, in ID order.
    const PanelRecords records = Panel_Records(rows, i);
    TTankFrame* frame = nullptr;
    try {
      frame = new TTankFrame(records.tank, records.device, i, context_, Panel_TankContainer);
    } catch (const std::exception& e) {
      context_.prompter.Error(
          this, QStringLiteral("Tank %1: %2").arg(i).arg(QString::fromStdString(e.what())));
      // A panel that fails is reported as "Tank i: message" and skipped; the others are still
      // built.
      continue;
    }
    FTankFrameList.push_back(frame);
    // The grid slot is the panel's index among those built, so a skipped panel leaves no gap in
    // the grid.
    Place_Panel(*frame, static_cast<int>(FTankFrameList.size()) - 1);
    frame->OnTankEdit = [this](bool editable, int id) { OnTankEdit(editable, id); };
    frame->OnTerminateConnection = [this] { TerminateConnection(); };
    frame->openTankSettings = [this](TTankFrame& f) { OpenTankSettings(f, context_, this); };
  }
  // Single-tank mode only when the configuration has no extra tanks and that one panel was built.
  if (FConguration.TankCount == 0 && FTankFrameList.size() == 1)
    FTankFrameList.front()->SetSingleTank_Mode(true);
}

int TfrmMain::Panel_Columns(int panels) {
  // At most n² panels fit in n columns: 1 panel gives 1, 2–4 give 2, 5–9 give 3, more give 4.
  if (panels <= 1) return 1;
  if (panels <= 4) return 2;
  if (panels <= 9) return 3;
  return 4;
}

// In reading order: left to right, then down.
void TfrmMain::Place_Panel(TTankFrame& frame, int k) {
  // Columns follow the configured panel count; with 5 panels (3 columns), k = 4 goes to row 1,
  // column 1.
  const int columns = Panel_Columns(FConguration.TankCount + 1);
  static_cast<QGridLayout*>(Panel_TankContainer->layout())
      ->addWidget(&frame, k / columns, k % columns);
}

// Room for the panels at their smallest, or most of the screen when it has more.
QSize TfrmMain::Opening_Size() const {
  // At least one panel is counted, so a window with no panels still gets a size.
  const int panels = std::max<int>(1, static_cast<int>(FTankFrameList.size()));
  const int columns = Panel_Columns(panels);
  // Rounds up: 5 panels in 3 columns need 2 rows.
  const int rows = (panels + columns - 1) / columns;
  const QSize needed(columns * TTankFrame::kWidth + 40, rows * TTankFrame::kHeight +
                                                            menuBar()->sizeHint().height() +
                                                            ToolBar1->sizeHint().height() + 40);
  if (screen() == nullptr) return needed;
  // 90% of the screen's available area; the size is capped by that, then grown to at least
  // 1000×700 or the whole of that area, whichever is smaller.
  const QSize room = screen()->availableGeometry().size() * 0.9;
  return needed.boundedTo(room).expandedTo(
      QSize(std::min(room.width(), 1000), std::min(room.height(), 700)));
}

QImage TfrmMain::Echo_Profile(int tankId) const {
  const auto found = echoProfiles_.find(tankId);
  // A null QImage when no profile was kept for that tank.
  return found != echoProfiles_.end() ? found->second : QImage();
}

TTankFrame* TfrmMain::Edit_Frame() const {
  // -1 means that no panel is in edit mode; an ID that matches no panel also gives nullptr.
  if (FTankID_In_Edit_Mode < 0) return nullptr;
  for (TTankFrame* frame : FTankFrameList) {
    if (frame->TankID() == FTankID_In_Edit_Mode) return frame;
  }
  return nullptr;
}

void TfrmMain::cmdStartDataLinkClick() {
  // A new link clears the request left by a calibration run that stopped the link.
  showCalibrationMustExit = false;
  FLinkStarted = true;
  // Tools flagged to switch off at a link change stay off until a panel is ticked again.
  Disable_Tools();
  Set_Button_Image(*cmdStartDataLink, kImageRunning);
  cmdStartDataLink->setChecked(true);
  Set_Button_Image(*cmdStopDataLink, kImageIdle);
  cmdStopDataLink->setChecked(false);
  for (TTankFrame* frame : FTankFrameList)
    frame->Start_Communication();
  Show_Edit_Target();
}

void TfrmMain::cmdStopDataLinkClick() {
  for (TTankFrame* frame : FTankFrameList) {
    // Each panel loses its edit tick before it stops; edit mode is then cleared for all of them.
    frame->Remove_Edit_Checkmark();
    frame->Stop_Communication();
  }
  FTankID_In_Edit_Mode = -1;
  FLinkStarted = false;
  Disable_Tools();
  Show_Edit_Target();
  Set_Button_Image(*cmdStartDataLink, kImageIdle);
  cmdStartDataLink->setChecked(false);
  Set_Button_Image(*cmdStopDataLink, kImageStopped);
  cmdStopDataLink->setChecked(true);
}

// Pause, the dialog, resume; the toolbar lamp shows that the command runs.
void TfrmMain::Run_Command(ToolCommand command) {
  TTankFrame* frame = Edit_Frame();
  // Copied, so the function runs whole even if Set_Command replaces it while the dialog is open.
  const auto run = commands_[static_cast<std::size_t>(command)].run;
  if (frame == nullptr || !run) return;
  QAction& action = *Command_Action(command);
  const ToolRow& tool = Tool(command);
  const bool onToolbar = tool.place == ToolPlace::Toolbar;
  if (onToolbar) Set_Button_Image(action, kImageRunning);
  frame->Pause_Communication(true);
  const int result = run(*frame);
  // The calibration data view returns 1 when a pipe change from it stopped the data link: the
  // panel stays stopped then.
  if (!tool.Has(kPausedUnlessZero) || result == 0) frame->Pause_Communication(false);
  if (tool.Has(kReloadsSensorType)) frame->Reload_Sensor_Type();
  // A tool with this flag that returns 1 stops the data link on every panel, and the flag that
  // asks for the calibration to exit is set.
  if (tool.Has(kStopsLinkOnOne) && result == 1) {
    cmdStopDataLinkClick();
    showCalibrationMustExit = true;
  }
  if (onToolbar) Set_Button_Image(action, kImageIdle);
}

void TfrmMain::OnTankEdit(bool Editable, int ATankID) {
  if (Editable) {
    // Only one panel may be in edit mode: ticking another unticks the earlier one.
    if (FTankID_In_Edit_Mode != -1 && FTankID_In_Edit_Mode != ATankID) {
      if (TTankFrame* other = Edit_Frame()) other->Remove_Edit_Checkmark();
    }
    FTankID_In_Edit_Mode = ATankID;
    // The Tools menu is disabled while its entries are re-gated and enabled afterwards.
    mnuTools->setEnabled(false);
    if (TTankFrame* frame = Edit_Frame()) Menu_Gating(*frame);
    mnuTools->setEnabled(true);
    Show_Edit_Target();
    return;
  }
  // Leaving edit mode removes the debug hook from that panel's HART object.
  if (TTankFrame* frame = Edit_Frame()) frame->HART().On_Debug = nullptr;
  FTankID_In_Edit_Mode = -1;
  Reset_Tools();
  Show_Edit_Target();
}

// With several tanks the operator picks the one to work on with its "Edit Tank Settings" box;
// the toolbar says which it is.
void TfrmMain::Show_Edit_Target() {
  const TTankFrame* frame = Edit_Frame();
  const bool several = FTankFrameList.size() > 1;
  if (frame != nullptr) {
    lblEditTarget->setText(QStringLiteral("Tools for: ") + frame->Caption());
  } else if (FLinkStarted && several) {
    lblEditTarget->setText(QStringLiteral("Tick \"Edit Tank Settings\" on a tank to work on it"));
  } else {
    lblEditTarget->clear();
  }
  // Once the link runs with several panels, the hint asks for a tick; otherwise it asks to start
  // the link.
  mnu_edit_hint->setText(FLinkStarted && several
                             ? QStringLiteral("Tick \"Edit Tank Settings\" on a tank")
                             : QStringLiteral("Click Start Data Link"));
}

void TfrmMain::Disable_Tools() {
  for (const ToolRow& tool : Tools()) {
    // Only rows with kOffAtLinkChange are disabled; the visibility of each entry stays as it was.
    if (tool.Has(kOffAtLinkChange)) Command_Action(tool.command)->setEnabled(false);
  }
}

// Shows the Tools entries the panel's sensor supports and opens the toolbar.
void TfrmMain::Menu_Gating(TTankFrame& frame) {
  mnu_edit_hint->setVisible(false);
  // The tools are written for the maker's sensors: another maker's device gets none.
  if (frame.Controller().Is_Other_Makers_Device()) return;
  const THART_Base& h = frame.HART();
  for (const ToolRow& tool : Tools()) {
    if (tool.place == ToolPlace::Toolbar) {
      Enable_Command(tool.command, true);
    } else if (tool.menuItem == 0 || h.Get_Menu_Item(tool.menuItem)) {
      Show_Command(tool.command, true, true);
    }
  }
}

// Entries a menu item offers are hidden again; the others stay in place, disabled.
void TfrmMain::Reset_Tools() {
  mnu_edit_hint->setVisible(true);
  for (const ToolRow& tool : Tools()) {
    if (tool.menuItem > 0) {
      // Rows tied to a menu item are hidden as well as disabled; the rest stay visible but
      // disabled.
      Show_Command(tool.command, false, false);
    } else {
      Enable_Command(tool.command, false);
    }
  }
}

void TfrmMain::Show_Command(ToolCommand command, bool enabled, bool visible) {
  Enable_Command(command, enabled);
  Command_Action(command)->setVisible(visible);
}

// A command whose dialog this program does not have yet stays disabled.
void TfrmMain::Enable_Command(ToolCommand command, bool enabled) {
  const Command& c = commands_[static_cast<std::size_t>(command)];
  // Enabled only when asked and a function has been set: if Menu_Gating asks for a command that
  // has no dialog, it stays disabled.
  c.action->setEnabled(enabled && static_cast<bool>(c.run));
}

void TfrmMain::Set_Button_Image(QAction& action, int image) {
  action.setProperty(kImageProperty, image);
  action.setIcon(ButtonImageIcon(action.property(kGlyphProperty).toString(), image));
  // repaint draws at once instead of waiting for the event loop, so Run_Command's running lamp
  // shows before the dialog blocks.
  if (QWidget* button = ToolBar1->widgetForAction(&action)) button->repaint();
}

int TfrmMain::Button_Image(const QAction& action) {
  // Gives 0 for an action whose image was never set.
  return action.property(kImageProperty).toInt();
}

void TfrmMain::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  Keep_On_Monitor();
}

void TfrmMain::Keep_On_Monitor() {
  if (!isVisible() || screen() == nullptr) return;
  // The window is moved only when Position_On_Monitor gives a top-left other than the current one.
  const QPoint place = Position_On_Monitor(frameGeometry(), screen()->geometry());
  if (place != frameGeometry().topLeft()) move(place);
}

}  // namespace tv
