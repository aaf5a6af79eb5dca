#pragma once

#include <QDialog>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace tv {

class NumberField;
class Prompter;

// "Device Polling Address": the address through which the program talks to a tank's sensor, so
// that it matches the one the sensor already has. It sends nothing; the tank panel that opens it
// applies and stores the address.
class TfrmPollAddress : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kHighestAddress = 62;

  explicit TfrmPollAddress(Prompter& prompter, QWidget* parent = nullptr);

  // The address in; run modally; after OK the address out.
  void Bind(int APollingAddress);
  int ShowModal(int APollingAddress);
  int Get_PollAddress() const { return PollAddress; }

  // Searches the tank's line for its sensors and gives the address picked, or nothing. Set,
  // the dialog offers "Find sensors…".
  std::function<std::optional<int>()> findSensors;

  // Handlers, public so that the dialog can be driven without an event loop.
  void FormShow();
  void cmdFindSensorsClick();
  // False (and the operator told) when the edit holds no address from 0 to 62.
  bool edPollingAddressExit();
  void cmdSaveClick();
  void cmdCancelClick();

  QLabel* Label1 = nullptr;
  QLabel* lblPollingAddress = nullptr;
  NumberField* edPollingAddress = nullptr;
  QPushButton* cmdFindSensors = nullptr;
  QPushButton* cmdSave = nullptr;
  QPushButton* cmdCancel = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  Prompter& prompter_;
  int PollAddress = 0;
};

}  // namespace tv
