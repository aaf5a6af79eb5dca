#pragma once

#include <QFont>
#include <QFrame>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "inventory/tank_inventory.h"
#include "store/records.h"
#include "tank/tank_controller.h"
#include "tank/ui/tank_frame_context.h"

class QAction;
class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace tv {

class ClickLabel;
class StatusLamp;
class TTank;
class TankGauge;

// The monitoring panel of one tank: shows what its controller (the tank's link) reports and
// forwards the operator's clicks. Creating it opens the tank's channel (a failure to open
// propagates); polling starts with Start_Communication.
class TTankFrame : public QFrame {
  Q_OBJECT
 public:
  // The smallest panel; panels grow with the window, their fonts up to this many times.
  static constexpr int kWidth = 592;
  static constexpr int kHeight = 450;
  static constexpr double kLargestScale = 2.5;

  TTankFrame(const TTank_Record& ATank, const TDevice_Record& ADevice, int ATankID,
             const TankFrameContext& context, QWidget* parent = nullptr);
  ~TTankFrame() override;

  void Start_Communication();
  void Stop_Communication();
  void Pause_Communication(bool Pause);

  // The channel-selection wizard for this tank; true on OK with the kind (and port) in ADevice.
  bool Select_Communication(TDevice_Record& ADevice);

  // Status-bar clicks: change the channel; choose it without replacing the running one; the
  // polling address.
  void pnlStatus1Click();
  void pnlStatusTxClick();
  void pnlStatus3Click();
  // The sensor answers at another polling address: the session, the status field and the device
  // row follow it, and the operator is told.
  void Use_Polling_Address(int address);
  // Double clicks on the distance and on either range label, once the sensor is loaded.
  void edPVDblClick();
  void lblTankTopDblClick();
  void cbEditTankSettingsClick();
  // The panel's context menu: fast polling on or off, kept with the user's settings.
  void actFastPollingToggled(bool Checked);

  void Remove_Edit_Checkmark();
  void SetSingleTank_Mode(bool Value);
  bool SingleTank_Mode() const;
  bool EditMode() const;
  void Reload_Sensor_Type();

  int TankID() const { return FTankID; }
  TankController& Controller() const { return *controller_; }
  THART_Base& HART() const { return controller_->Get_HART(); }
  TCommunication_Base& Comm_Channel() const { return controller_->Get_Comm_Channel(); }
  TTank& Tank() const { return *FTank; }

  // Raised when the edit box changes, and when the sensor cannot be served.
  std::function<void(bool Editable, int ATankID)> OnTankEdit;
  std::function<void()> OnTerminateConnection;
  // The units dialog (double click on the distance) and the range dialog (on a range label);
  // the panel pauses around them.
  std::function<void(TTankFrame&)> openUnitsDialog;
  std::function<void(TTankFrame&)> openRangeDialog;
  // The calibration writer, run modally for an uncalibrated radar during start-up loading;
  // polling stays stopped afterwards. False while the writer is busy with another tank.
  std::function<bool(THART_Base& AHART, TCommunication_Base& AComm_Channel)> openCalibrationDialog;
  // The tank settings dialog (the panel's context menu).
  std::function<void(TTankFrame&)> openTankSettings;
  // New tank settings, saved: the header, the contents and the alarms follow them.
  void Tank_Settings_Changed(const TTank_Record& tank, const StrappingTable& strapping);
  // "Tank 0" or "Tank 0 (its name)", by its tank id, for messages about the tank.
  QString Caption() const;

  // The search for the sensors on the tank's line; the address of the one picked is used.
  void cmdFindSensorsClick();

  // Controls.
  QLabel* lblTankName = nullptr;      // the tank's name, or its port and address
  QLabel* lblFastPolling = nullptr;   // shown while the tank polls fast
  QLabel* lblFixedCurrent = nullptr;  // a banner while the loop current is fixed
  QLabel* lblNoSensor = nullptr;      // "No sensor answers at address N"
  QPushButton* cmdFindSensors = nullptr;
  ClickLabel* edPV = nullptr;
  // The tank's level, volume and mass as its Show switches ask, and its active alarms.
  QLabel* lblInventory = nullptr;
  QLabel* lblTankAlarm = nullptr;
  QAction* actTankSettings = nullptr;
  QLabel* edCurrent = nullptr;
  QLabel* edRange = nullptr;
  // The readings' age once they are older than two polling cycles; empty while they are fresh.
  QLabel* lblReadingAge = nullptr;
  ClickLabel* lblTankTop = nullptr;
  ClickLabel* lblTankBottom = nullptr;
  TankGauge* FTank_ProgressBar = nullptr;  // the tank picture and its level meter
  QLabel* lblStatusshow = nullptr;
  QLabel* lblStatus_Success = nullptr;
  QLabel* lblStatus_Long = nullptr;
  QLabel* lblOperation_ = nullptr;
  QLabel* lblOperation = nullptr;
  QLabel* lblProgress = nullptr;
  QProgressBar* FLoading_ProgressBar = nullptr;
  QLabel* lblSensor_Type = nullptr;
  StatusLamp* LED_LOE = nullptr;
  StatusLamp* LED_Noise = nullptr;
  StatusLamp* LED_TimeOut = nullptr;
  StatusLamp* LED_Temperature = nullptr;
  QLabel* lblFlatTopFilter = nullptr;
  // The maker's sensor states, or, for another maker's device, its status and variables.
  QWidget* boxSensorState = nullptr;
  QWidget* boxDeviceStatus = nullptr;
  QLabel* lblDeviceStatus = nullptr;
  QLabel* lblVariables = nullptr;
  QCheckBox* cbEditTankSettings = nullptr;
  ClickLabel* pnlStatus1 = nullptr;
  ClickLabel* pnlStatusTx = nullptr;
  StatusLamp* LED_Send_Indicator = nullptr;
  StatusLamp* LED_Receive_Indicator = nullptr;
  QLabel* pnlStatus2 = nullptr;
  ClickLabel* pnlStatus3 = nullptr;
  QLabel* pnlStatus4 = nullptr;
  QAction* actFastPolling = nullptr;  // "Fast polling" in the context menu

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // Layout (tank_frame_layout.cpp).
  void Build_Controls();
  QWidget* Build_Tank_Column();
  QWidget* Build_Readings_Column();
  QWidget* Build_Status_Bar();
  void Build_Context_Menu();
  void Paint_Changing_Controls_Alone();
  void Hold_Reading_Places();
  void Release_Reading_Places();
  void Settle_Layouts();
  void Fit_Reading(QLabel& reading);
  // Fonts that grow with the panel.
  void Scale_To_Size();
  void Show_Header();
  void Ask_Polling_Address(const PanelDialog& dialog);

  // Wiring to the controller.
  TankEvents Display_Events();
  TankOptions Controller_Options();
  void Open_Direct_Edit(const std::function<void(TTankFrame&)>& hook);
  void Show_Error(const QString& text);
  void Show_Port_Open();

  // Display (tank_frame_display.cpp).
  void Initialize_Display();
  void Display_PV_Distance();
  void Display_Inventory();
  void Show_Tank_Alarm(const QString& text);
  void Load_Inventory(const StrappingTable& strapping);
  void Display_PV_Current();
  void Display_PV_PercentOfRange();
  void Display_Tank_Limits();
  void Display_cmd_48_additional_status();
  void Display_HART_Status_Information();
  void Display_Readings_Age(std::int64_t ageMs);
  // Before the first value: "Identifying…", then "Loading…" once the sensor answered.
  void Show_Waiting(const QString& what);
  void Display_No_Sensor(int address);
  void Display_Identity();
  // A value arrived: the panel knows what it shows.
  void Reading_Known(QLabel& reading);
  void Test_For_LOE();
  void StatusPanelUpdate(int APanel, const std::string& AString);
  void Display_Communication_TX();
  void Display_Communication_RX();
  void Display_Communication_Idle();
  void Set_Edit_Mark(bool Checked);
  // Another maker's device gets the universal view: no maker's sensor states or editors.
  void Show_Device_Kind();

  TankFrameContext context_;
  int FTankID = 0;
  bool FPlaces_Held = false;
  // The readings that have shown a value since the start.
  std::set<const QLabel*> FKnown;
  double FScale = 1.0;
  QFont FReading_Font;
  static constexpr double kSmallestReadingPoints = 8;
  std::unique_ptr<TTank> FTank;
  // What turns the distance into the tank's contents, and the tank's alarms.
  std::unique_ptr<TankController> controller_;
};

}  // namespace tv
