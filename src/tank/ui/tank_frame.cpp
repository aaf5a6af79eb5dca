#include "tank/ui/tank_frame.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <algorithm>

#include "comm/comm_type.h"
#include "comm/communication_base.h"
#include "comm/line_timing.h"
#include "comm/ui/comm_channel_selection.h"
#include "hart/hart_base.h"
#include "store/tank.h"
#include "store/tankvista_db.h"
#include "tank/ui/click_label.h"
#include "tank/ui/fast_polling_setting.h"
#include "tank/ui/tank_gauge.h"
#include "widgets/latin1_text.h"
#include "widgets/prompter.h"
#include "widgets/status_lamp.h"
#include "widgets/tank_title.h"

namespace tv {
namespace {

// A panel comes up whatever the store says; without its strapping points it shows no volume.
StrappingTable Stored_Strapping(TTankvistaDB& store, int deviceId) {
  try {
    return store.Get_Strapping(deviceId);
  } catch (const StoreError&) {
    return {};
  }
}

}  // namespace

TTankFrame::TTankFrame(const TTank_Record& ATank, const TDevice_Record& ADevice, int ATankID,
                       const TankFrameContext& context, QWidget* parent)
    : QFrame(parent), context_(context), FTankID(ATankID) {
  setObjectName(QStringLiteral("TankFrame") + QString::number(ATankID));
  Build_Controls();
  FTank = std::make_unique<TTank>(context_.store, ATank, FTank_ProgressBar, FTank_ProgressBar);
  PortFactory ports = context_.ports ? context_.ports : termiosPortFactory(context_.folders);
  controller_ =
      std::make_unique<TankController>(ADevice, ATankID, context_.scheduler, context_.queue,
                                       std::move(ports), Controller_Options(), Display_Events());
  Load_Inventory(Stored_Strapping(context_.store, ATank.Device_ID));
  {
    const QSignalBlocker quiet(actFastPolling);
    actFastPolling->setChecked(controller_->Get_Fast_Polling());
  }
  lblFastPolling->setVisible(controller_->Get_Fast_Polling());
  Show_Port_Open();
  Show_Header();
}

// Once shown, every control has its place and its look.
void TTankFrame::showEvent(QShowEvent* event) {
  QFrame::showEvent(event);
  if (FPlaces_Held) return;
  FPlaces_Held = true;
  Paint_Changing_Controls_Alone();
  Settle_Layouts();
  Hold_Reading_Places();
}

// A new size is the one moment the readings may take new places: fonts grow with the panel.
void TTankFrame::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  Scale_To_Size();
}

// The panel in edit mode, the target of the toolbar and the Tools menu, is framed in the
// highlight colour.
void TTankFrame::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  if (!EditMode() || SingleTank_Mode()) return;
  QPainter p(this);
  p.setPen(QPen(palette().color(QPalette::Highlight), 3));
  p.drawRect(rect().adjusted(1, 1, -2, -2));
}

// The controller goes first: its events point into this panel's controls.
TTankFrame::~TTankFrame() {
  controller_.reset();
}

TankOptions TTankFrame::Controller_Options() {
  TankOptions options;
  options.fastPolling = Fast_Polling_Setting(FTankID);
  options.lines = context_.lines;
  options.hooks.selectCommunication = [this](TDevice_Record& d) { return Select_Communication(d); };
  options.hooks.saveDevice = [this](const TDevice_Record& d) {
    try {
      context_.store.Save_DeviceChanges(d.Device_ID, d);
    } catch (const StoreError& e) {
      Show_Error(QString::fromStdString(e.what()));
    }
  };
  const PortFolders folders = context_.folders;
  options.hooks.comPortAvailable = [folders](int n) { return isComPortAvailable(n, folders); };
  return options;
}

TankEvents TTankFrame::Display_Events() {
  TankEvents e;
  e.onStatusPanel = [this](int n, const std::string& s) { StatusPanelUpdate(n, s); };
  e.onLastStatus = [this](const std::string& s) { lblStatus_Success->setText(FromLatin1(s)); };
  e.onOperation = [this](const std::string& s) { lblOperation->setText(FromLatin1(s)); };
  e.onInitializeDisplay = [this] { Initialize_Display(); };
  e.onSendLamp = [this] { Display_Communication_TX(); };
  e.onReceiveLamp = [this] { Display_Communication_RX(); };
  e.onLampsOff = [this] { Display_Communication_Idle(); };
  e.onLoadingProgress = [this](int p) { FLoading_ProgressBar->setValue(p); };
  e.onLoadingCaption = [this](const std::string& s) { lblProgress->setText(FromLatin1(s)); };
  e.onLoadingVisible = [this](bool v) {
    lblProgress->setVisible(v);
    FLoading_ProgressBar->setVisible(v);
    // Loaded: with several tanks the operator picks the one to edit.
    if (!v) cbEditTankSettings->setEnabled(!SingleTank_Mode());
  };
  e.onIdentity = [this] { Display_Identity(); };
  e.onNoSensor = [this](int address) { Display_No_Sensor(address); };
  e.onSensorType = [this](const std::string& s) { lblSensor_Type->setText(FromLatin1(s)); };
  e.onPVDistance = [this] { Display_PV_Distance(); };
  e.onPVCurrent = [this] { Display_PV_Current(); };
  e.onPVPercentOfRange = [this] { Display_PV_PercentOfRange(); };
  e.onTankLimits = [this] { Display_Tank_Limits(); };
  e.onAdditionalStatus = [this] { Display_cmd_48_additional_status(); };
  e.onHARTStatus = [this] { Display_HART_Status_Information(); };
  e.onReadingsAge = [this](std::int64_t ageMs) { Display_Readings_Age(ageMs); };
  e.onSensorReplaced = [this](const std::string& text) { StatusPanelUpdate(6, text); };
  e.onEditModeRequest = [this](bool checked) { Set_Edit_Mark(checked); };
  e.onSessionChosen = [this] { Show_Device_Kind(); };
  e.OnTankEdit = [this](bool editable, int id) { Raise(OnTankEdit, editable, id); };
  e.OnTerminateConnection = [this] { Raise(OnTerminateConnection); };
  e.onNewerVersionRequired = [this](const std::string& s) {
    QString message = FromLatin1(s);
    message.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    Show_Error(message);
  };
  e.openCalibrationDialog = [this](THART_Base& h, TCommunication_Base& c) {
    const auto open = openCalibrationDialog;
    return open ? open(h, c) : true;
  };
  return e;
}

QString TTankFrame::Caption() const {
  const QString caption = QStringLiteral("Tank ") + QString::number(FTankID);
  const QString name = FromLatin1(FTank->Get_TankData().Name).trimmed();
  if (name.isEmpty() || name == caption) return caption;
  return caption + QStringLiteral(" (") + name + QLatin1Char(')');
}

void TTankFrame::Start_Communication() {
  controller_->Start_Communication();
}

void TTankFrame::Stop_Communication() {
  controller_->Stop_Communication();
  cbEditTankSettings->setEnabled(false);
}

void TTankFrame::Pause_Communication(bool Pause) {
  controller_->Pause_Communication(Pause);
}

// The tank's missing texts are filled in first, so the wizard can say which tank it is for.
bool TTankFrame::Select_Communication(TDevice_Record& ADevice) {
  TTank_Record tank = FTank->Get_TankData();
  if (tank.Name.empty()) tank.Name = " Tank " + std::to_string(FTankID);
  if (tank.Location.empty()) tank.Location = " Not Defined";
  if (tank.Material.empty()) tank.Material = " Unknown";
  FTank->Set_TankData(tank);

  const PortFolders folders = context_.folders;
  TfrmCommChannelSelection wizard(
      context_.scheduler, [folders] { return availableComPorts(folders); }, this);
  wizard.setWindowTitle(WithTank(wizard.windowTitle(), Caption()));
  wizard.Set_Device(ADevice);
  wizard.Initialize();
  wizard.AddTankDescription(QStringLiteral("Tank Details"));
  wizard.AddTankDescription(QStringLiteral("Tank ID: ") + QString::number(FTankID));
  wizard.AddTankDescription(QStringLiteral("Tank Name:") + FromLatin1(tank.Name));
  wizard.AddTankDescription(QStringLiteral("Tank Location:") + FromLatin1(tank.Location));
  wizard.AddTankDescription(QStringLiteral("Tank Material:") + FromLatin1(tank.Material));
  if (context_.runModal(wizard) != QDialog::Accepted) return false;
  ADevice.CommType = wizard.Get_CommType();
  if (IsSerialLine(ADevice.CommType)) ADevice.CommNumber = wizard.Get_CommNumber();
  if (ADevice.CommType == ctNetwork) {
    ADevice.IP_Address = wizard.Get_IPAddress();
    ADevice.Protocol = wizard.Get_Protocol();
  }
  return true;
}

void TTankFrame::pnlStatus1Click() {
  try {
    if (controller_->Change_Communication()) Show_Port_Open();
    Show_Header();
  } catch (const std::exception& e) {
    // The new port did not open: the status bar says so, and polling sends nothing until the
    // channel is changed again.
    Show_Error(QString::fromStdString(e.what()));
  }
}

void TTankFrame::pnlStatusTxClick() {
  controller_->Select_Communication_And_Save();
}

void TTankFrame::pnlStatus3Click() {
  Ask_Polling_Address(context_.dialogs.pollingAddress);
}

void TTankFrame::Tank_Settings_Changed(const TTank_Record& tank, const StrappingTable& strapping) {
  FTank->Set_TankData(tank);
  Load_Inventory(strapping);
  Show_Header();
  Display_Inventory();
}

// The contents line and the alarm bar keep their places while the tank asks for them, so a
// reading or an alarm coming and going moves nothing.
void TTankFrame::Load_Inventory(const StrappingTable& strapping) {
  const TTank_Record& tank = FTank->Get_TankData();
  controller_->Set_Tank(tank, strapping);
  const AlarmLimits limits = AlarmLimitsFromRecord(tank);
  const bool shows = tank.ShowLevel || tank.ShowVolume || tank.ShowMass || tank.ShowPercent;
  const bool alarms = std::any_of(limits.Limit.begin(), limits.Limit.end(),
                                  [](const auto& limit) { return limit.has_value(); });
  if (shows == lblInventory->isVisibleTo(this) && alarms == lblTankAlarm->isVisibleTo(this)) return;
  lblInventory->setVisible(shows);
  lblTankAlarm->setVisible(alarms);
  if (!FPlaces_Held) return;
  Release_Reading_Places();
  Settle_Layouts();
  Hold_Reading_Places();
}

void TTankFrame::cmdFindSensorsClick() {
  Ask_Polling_Address(context_.dialogs.findSensors);
}

// The program's dialog runs with polling paused; the address chosen is used.
void TTankFrame::Ask_Polling_Address(const PanelDialog& dialog) {
  if (!dialog) return;
  const PanelDialog ask = dialog;
  const bool paused = controller_->Get_Event_Timer().Enabled();
  if (paused) Pause_Communication(true);
  if (const auto address = ask(*this, context_)) Use_Polling_Address(*address);
  if (paused) Pause_Communication(false);
}

void TTankFrame::Use_Polling_Address(int address) {
  controller_->Set_Polling_Address(address);
  Show_Header();
  context_.prompter.Information(this, QStringLiteral("Now using polling address ") +
                                          QString::number(address) +
                                          QStringLiteral(" to communicate with Sensor"));
}

// The tank's name, or where its sensor is when it has none.
void TTankFrame::Show_Header() {
  const QString name = FromLatin1(FTank->Get_TankData().Name).trimmed();
  lblTankName->setText(name.isEmpty() ? pnlStatus1->text() + QStringLiteral(", address ") +
                                            QString::number(HART().Get_SensorPollingAddress())
                                      : name);
}

void TTankFrame::edPVDblClick() {
  Open_Direct_Edit(openUnitsDialog);
}

void TTankFrame::lblTankTopDblClick() {
  Open_Direct_Edit(openRangeDialog);
}

void TTankFrame::Open_Direct_Edit(const std::function<void(TTankFrame&)>& hook) {
  // The units and range editors are for the maker's sensors.
  if (!controller_->Get_Allow_Direct_Edit() || !hook || controller_->Is_Other_Makers_Device())
    return;
  const auto open = hook;
  Pause_Communication(true);
  open(*this);
  Pause_Communication(false);
}

void TTankFrame::cbEditTankSettingsClick() {
  controller_->cbEditTankSettingsClick(cbEditTankSettings->isChecked());
  update();
}

void TTankFrame::actFastPollingToggled(bool Checked) {
  controller_->Set_Fast_Polling(Checked);
  Save_Fast_Polling_Setting(FTankID, Checked);
  lblFastPolling->setVisible(Checked);
}

void TTankFrame::Remove_Edit_Checkmark() {
  controller_->Remove_Edit_Checkmark();
}

void TTankFrame::SetSingleTank_Mode(bool Value) {
  controller_->SetSingleTank_Mode(Value);
}

bool TTankFrame::SingleTank_Mode() const {
  return controller_->SingleTank_Mode();
}

bool TTankFrame::EditMode() const {
  return controller_->EditMode();
}

void TTankFrame::Reload_Sensor_Type() {
  controller_->Reload_Sensor_Type();
}

// The box shows edit mode; the operator never changes it (the panel sets it itself when it is
// the only tank).
void TTankFrame::Set_Edit_Mark(bool Checked) {
  const QSignalBlocker quiet(cbEditTankSettings);
  cbEditTankSettings->setChecked(Checked);
  update();
}

// The channel says "Opening COMn" and nothing once it is open; left standing, that reads as if
// the port never opened.
void TTankFrame::Show_Port_Open() {
  const QString opening = QStringLiteral("Opening ");
  const QString state = pnlStatus4->text();
  if (state.startsWith(opening))
    pnlStatus4->setText(state.mid(opening.size()) + QStringLiteral(" open"));
}

void TTankFrame::Show_Error(const QString& text) {
  context_.prompter.Error(this, text);
}

}  // namespace tv
