#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "inventory/tank_alarms.h"

namespace tv {

class THART_Base;
class TCommunication_Base;

// What a tank's controller tells its view. Every event is one handler, raised through a local
// copy; an unassigned one is skipped. Handlers of the reading events read the session
// (TankController::Get_HART()).
struct TankEvents {
  // Status-bar panels: 1 port, 2 port settings, 3 polling address, 4 port state, 5 port state in
  // red, 6 port state in the normal colour.
  std::function<void(int APanel, const std::string& AText)> onStatusPanel;
  // The last-command status label, overwritten by the polling tick.
  std::function<void(const std::string& AText)> onLastStatus;
  // The current operation label.
  std::function<void(const std::string& AText)> onOperation;
  // Every start of polling: readings back to "No Echo", state lamps lit.
  std::function<void()> onInitializeDisplay;

  // Send and receive lamps.
  std::function<void()> onSendLamp;
  std::function<void()> onReceiveLamp;
  std::function<void()> onLampsOff;

  // The start-up loading bar.
  std::function<void(int APercent)> onLoadingProgress;
  std::function<void(const std::string& ACaption)> onLoadingCaption;
  std::function<void(bool AVisible)> onLoadingVisible;
  // The sensor-type caption.
  std::function<void(const std::string& AText)> onSensorType;

  // Readings, one per display operation the session's events feed.
  std::function<void()> onPVDistance;        // command 1
  std::function<void()> onPVCurrent;         // command 2: loop current
  std::function<void()> onPVPercentOfRange;  // command 2: level
  std::function<void()> onTankLimits;        // command 15
  std::function<void()> onAdditionalStatus;  // command 48
  std::function<void()> onHARTStatus;        // every decoded response status
  // One of the tank's alarms raised or cleared by a distance, before onPVDistance shows it.
  std::function<void(const AlarmChange& AChange)> onTankAlarm;

  // Single-tank mode, loading done: the view checks its edit box (the controller has already
  // entered edit mode) or, with false, unchecks it.
  std::function<void(bool AChecked)> onEditModeRequest;
  std::function<void(bool Editable, int ATankID)> OnTankEdit;
  // The sensor cannot be served.
  std::function<void()> OnTerminateConnection;
  // An error message with an OK button; "\r" is the line break.
  std::function<void(const std::string& AText)> onNewerVersionRequired;
  // An uncalibrated radar: runs the calibration dialog modally and returns true, or returns
  // false while the writer is busy with another tank (the controller asks again a polling tick
  // later). Unassigned, the controller raises onUncalibrated and keeps polling the sensor as it
  // is.
  std::function<bool(THART_Base& AHART, TCommunication_Base& AComm)> openCalibrationDialog;
  std::function<void()> onUncalibrated;

  // Every identity reply, after the controller has handled it.
  std::function<void()> onIdentity;
  // No sensor has answered the identity request at this polling address for a few requests in
  // a row since the start (a wrong address, or nothing on the line).
  std::function<void(int AAddress)> onNoSensor;
  // Another sensor answers where the loaded one did (found when the link came back after a
  // silence): it is being loaded from scratch. The text says which.
  std::function<void(const std::string& AText)> onSensorReplaced;
  // The last readings are older than two polling cycles: their age in ms, at every tick while
  // no new one comes; 0 once a reading is fresh again.
  std::function<void(std::int64_t AAgeMs)> onReadingsAge;
  // The session for the identified sensor is chosen (a model, or the generic session kept).
  std::function<void()> onSessionChosen;
  // A reply has been shown: lamp, start-up progress and operation are up to date.
  std::function<void()> onReplyShown;
};

}  // namespace tv
