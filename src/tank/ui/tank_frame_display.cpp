// How the tank panel shows the readings and states its controller reports.

#include <QCheckBox>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <cmath>

#include "hart/hart_base.h"
#include "inventory/inventory_text.h"
#include "store/tank.h"
#include "tank/display_text.h"
#include "tank/other_makers_text.h"
#include "tank/ui/click_label.h"
#include "tank/ui/tank_frame.h"
#include "tank/ui/tank_gauge.h"
#include "widgets/latin1_text.h"
#include "widgets/status_lamp.h"

namespace tv {
namespace {

// Both text roles: a label on a card (a base-coloured background) draws with the text role.
void SetTextColour(QLabel& label, const QColor& colour) {
  QPalette p = label.palette();
  p.setColor(QPalette::WindowText, colour);
  p.setColor(QPalette::Text, colour);
  label.setPalette(p);
}

}  // namespace

// At every start nothing is known yet: the readings say what the panel waits for, the lamps and
// the gauge show no state, and the last sensor's description goes.
void TTankFrame::Initialize_Display() {
  FKnown.clear();
  Show_Waiting(QStringLiteral("Identifying\u2026"));
  lblOperation->clear();
  lblDeviceStatus->clear();
  lblVariables->clear();
  lblTankTop->setText(QStringLiteral("20mA Distance"));
  lblTankBottom->setText(QStringLiteral("4 mA Distance"));
  lblStatus_Success->clear();
  lblStatus_Long->clear();
  lblStatus_Long->setVisible(false);
  lblSensor_Type->clear();
  lblFixedCurrent->setVisible(false);
  lblNoSensor->setVisible(false);
  cmdFindSensors->setVisible(false);
  FTank_ProgressBar->setValue(0);
  FTank_ProgressBar->setKnown(false);
  lblInventory->clear();
  Show_Tank_Alarm({});
  for (StatusLamp* lamp : {LED_LOE, LED_Noise, LED_TimeOut, LED_Temperature}) {
    lamp->setLit(true);
    lamp->setUnknown(true);
  }
  Display_Readings_Age(0);
  cbEditTankSettings->setEnabled(false);
}

void TTankFrame::Show_Waiting(const QString& what) {
  const bool other = controller_->Is_Other_Makers_Device();
  const std::pair<QLabel*, const char*> readings[] = {
      {edPV, other ? "PV: " : "Distance to target: "},
      {edCurrent, "Current: "},
      {edRange, other ? "Percent of range: " : "Level: "}};
  for (const auto& [label, caption] : readings) {
    if (FKnown.count(label) == 0) label->setText(QString::fromLatin1(caption) + what);
  }
}

void TTankFrame::Display_Identity() {
  lblNoSensor->setVisible(false);
  cmdFindSensors->setVisible(false);
  Show_Waiting(QStringLiteral("Loading\u2026"));
}

void TTankFrame::Display_No_Sensor(int address) {
  lblNoSensor->setText(QStringLiteral("No sensor answers at address %1").arg(address));
  lblNoSensor->setVisible(true);
  cmdFindSensors->setVisible(true);
}

void TTankFrame::Reading_Known(QLabel& reading) {
  FKnown.insert(&reading);
  Fit_Reading(reading);
  for (StatusLamp* lamp : {LED_LOE, LED_Noise, LED_TimeOut, LED_Temperature})
    lamp->setUnknown(false);
}

void TTankFrame::Display_PV_Distance() {
  const THART_Base& h = HART();
  if (controller_->Is_Other_Makers_Device()) {
    edPV->setText(FromLatin1(OtherMakersPVText(h)));
    Reading_Known(*edPV);
    lblVariables->setText(FromLatin1(MoreVariablesText(h)));
    return;
  }
  if (const auto text = DistanceText(h)) {
    edPV->setText(FromLatin1(*text));
    Reading_Known(*edPV);
  }
  lblFlatTopFilter->setVisible((h.get_FlatTopEchoFilter() & 0x01) != 0);
  Display_Inventory();
}

// Red while an alarm is active; an empty line otherwise.
void TTankFrame::Show_Tank_Alarm(const QString& text) {
  lblTankAlarm->setText(text);
  lblTankAlarm->setStyleSheet(
      text.isEmpty() ? QString()
                     : QStringLiteral("color: white; background: #c62828; padding: 0 6px"));
}

// The tank's contents from the last distance; with its height set, the gauge shows the level
// against that height rather than the sensor's range.
void TTankFrame::Display_Inventory() {
  const std::optional<Inventory>& contents = controller_->Get_Contents();
  if (FKnown.count(edPV) == 0 || !contents) return;
  const Inventory& inventory = *contents;
  const TankInventory& tank = *controller_->Get_Inventory();
  lblInventory->setText(QString::fromStdString(InventoryLine(inventory, FTank->Get_TankData())));
  Show_Tank_Alarm(QString::fromStdString(AlarmLine(tank.Alarms())));
  if (tank.Setup().Height > 0) {
    FTank_ProgressBar->setValue(LevelBar(!inventory.Percent, inventory.Percent.value_or(0)));
    FTank_ProgressBar->setKnown(inventory.Percent.has_value());
  }
}

void TTankFrame::Display_PV_Current() {
  const THART_Base& h = HART();
  if (!h.is_PV_Current_NaN()) Test_For_LOE();
  edCurrent->setText(FromLatin1(CurrentText(h)));
  Reading_Known(*edCurrent);
}

void TTankFrame::Display_PV_PercentOfRange() {
  const THART_Base& h = HART();
  const bool other = controller_->Is_Other_Makers_Device();
  edRange->setText(FromLatin1(other ? PercentOfRangeText(h) : LevelText(h)));
  Reading_Known(*edRange);
  if (controller_->Get_Inventory()->Setup().Height > 0)
    return;  // the gauge follows the tank's own height
  FTank_ProgressBar->setValue(LevelBar(h));
  FTank_ProgressBar->setKnown(!h.is_PV_Percent_NaN());
}

void TTankFrame::Display_Tank_Limits() {
  const THART_Base& h = HART();
  const TankLimitTexts limits =
      controller_->Is_Other_Makers_Device() ? OtherMakersRangeText(h) : TankLimitsText(h);
  lblTankTop->setText(FromLatin1(limits.top));
  lblTankBottom->setText(FromLatin1(limits.bottom));
}

void TTankFrame::Display_cmd_48_additional_status() {
  const THART_Base& h = HART();
  LED_TimeOut->setLit(!h.Get_EchoTimeOut_State());
  LED_Noise->setLit(!h.Get_Noise_State());
  LED_Temperature->setLit(!h.Get_Temperature_Sensor_Failed_State());
}

// Lit while the sensor sees its echo.
void TTankFrame::Test_For_LOE() {
  LED_LOE->setLit(!HART().Get_LOE_State());
}

// Readings older than two polling cycles are greyed with their age beside them, and the sensor
// state lamps say nothing is known; the next reading brings them back.
void TTankFrame::Display_Readings_Age(std::int64_t ageMs) {
  const bool stale = ageMs > 0;
  const QColor text = stale ? StatusLamp::Grey().darker(140) : palette().color(QPalette::Text);
  for (QLabel* l : {static_cast<QLabel*>(edPV), edCurrent, edRange})
    SetTextColour(*l, text);
  lblReadingAge->setText(stale ? FromLatin1(ReadingAgeText(ageMs)) : QString());
  for (StatusLamp* lamp : {LED_LOE, LED_Noise, LED_TimeOut, LED_Temperature})
    lamp->setUnknown(stale);
}

void TTankFrame::Display_HART_Status_Information() {
  lblFixedCurrent->setVisible(HART().is_Current_Fixed_State());
  if (controller_->Is_Other_Makers_Device())
    lblDeviceStatus->setText(FromLatin1(DeviceStatusText(HART())));
  const StatusTexts texts = HARTStatusTexts(HART().Get_StatusString());
  lblStatus_Success->setText(FromLatin1(texts.outcome));
  lblStatus_Long->setText(FromLatin1(texts.detail));
  lblStatus_Long->setVisible(texts.detailVisible);
}

// Panels 1-3 take the text; 4 is the port state, 5 the same in red, 6 back in the normal colour.
void TTankFrame::StatusPanelUpdate(int APanel, const std::string& AString) {
  const QString text = FromLatin1(AString);
  switch (APanel) {
    case 1:
      pnlStatus1->setText(text);
      break;
    case 2:
      pnlStatus2->setText(text);
      break;
    case 3:
      pnlStatus3->setText(text);
      break;
    case 4:
      pnlStatus4->setText(text);
      break;
    case 5:
      pnlStatus4->setText(text);
      SetTextColour(*pnlStatus4, StatusLamp::Red().darker(115));
      break;
    case 6:
      pnlStatus4->setText(text);
      SetTextColour(*pnlStatus4, palette().color(QPalette::WindowText));
      break;
    default:
      break;
  }
}

void TTankFrame::Display_Communication_TX() {
  LED_Send_Indicator->setLit(true);
}

void TTankFrame::Display_Communication_RX() {
  LED_Receive_Indicator->setLit(true);
}

void TTankFrame::Show_Device_Kind() {
  const bool other = controller_->Is_Other_Makers_Device();
  Show_Waiting(QStringLiteral("Loading\u2026"));
  boxSensorState->setVisible(!other);
  boxDeviceStatus->setVisible(other);
  const QString units = other ? QString() : QStringLiteral("Double-click to change the units");
  const QString range = other ? QString() : QStringLiteral("Double-click to change the range");
  edPV->setToolTip(units);
  lblTankTop->setToolTip(range);
  lblTankBottom->setToolTip(range);
}

void TTankFrame::Display_Communication_Idle() {
  LED_Send_Indicator->setLit(false);
  LED_Receive_Indicator->setLit(false);
}

}  // namespace tv
