#pragma once

#include <QDialog>
#include <memory>
#include <optional>

#include "comm/communication_base.h"
#include "event/scheduler.h"
#include "tank/sensor_scan.h"

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;

namespace tv {

// "Find Sensors": asks every polling address on the tank's line for its sensor (0 to 15, or 0 to
// 62 on request), with a progress bar and Cancel, and lists the sensors that answer so the
// operator can pick one's address. It borrows the tank's channel while it searches; the tank is
// paused meanwhile.
class TfrmFindSensors : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kLastDefault = 15;
  static constexpr int kLastAll = 62;

  TfrmFindSensors(Scheduler& scheduler, TCommunication_Base& channel, QWidget* parent = nullptr);
  ~TfrmFindSensors() override;

  // Starts a search; the dialog then runs modally. A search runs by itself when shown.
  void Bind();
  // The address picked, after OK.
  std::optional<int> Get_Address() const { return address_; }

  // Handlers, public so that the dialog can be driven without an event loop.
  void cmdSearchClick();
  void cmdUseClick();
  void cmdCancelClick();
  void lvSensorsSelect();
  bool Searching() const { return scan_ && scan_->running(); }
  // However the dialog closes, a search stops first.
  void done(int r) override;

  QCheckBox* cbAllAddresses = nullptr;
  QPushButton* cmdSearch = nullptr;
  QProgressBar* pbSearch = nullptr;
  QLabel* lblSearch = nullptr;
  QTreeWidget* lvSensors = nullptr;
  QPushButton* cmdUse = nullptr;
  QPushButton* cmdCancel = nullptr;

 private:
  void Found(const ScanFound& sensor);
  void Done(bool cancelled);

  Scheduler& scheduler_;
  TCommunication_Base& channel_;
  std::unique_ptr<SensorScan> scan_;
  std::optional<int> address_;
};

}  // namespace tv
