#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "event/scheduler.h"
#include "store/records.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

namespace tv {

// "Device Communication": the small wizard in which the operator chooses how one tank's sensor
// is reached: a HART modem on one of COM1..COM50 that is present on this computer, or a network
// interface (HART-IP over TCP or UDP) at an IP address.
//
// The caller gives it the tank's device record, calls Initialize and adds the description
// lines, runs it modally, and on OK reads Get_CommType and Get_CommNumber, or Get_IPAddress and
// Get_Protocol.
class TfrmCommChannelSelection : public QDialog {
  Q_OBJECT
 public:
  // The page numbers.
  enum Page {
    TabSheet0_start = 0,
    Tab_HART_Modem = 1,
    TabSerial_Direct = 2,
    TabNetwork = 3,
    TabWirelessModule = 4,
    TabAndroid = 5,
    TabFinished = 6
  };
  static constexpr int kInitializeMs = 300;

  // `listPorts` gives the numbers of the COM ports present, ascending.
  TfrmCommChannelSelection(Scheduler& scheduler, std::function<std::vector<int>()> listPorts,
                           QWidget* parent = nullptr);
  ~TfrmCommChannelSelection() override;

  void Set_Device(const TDevice_Record& ADevice) { FDevice = ADevice; }
  void Initialize();
  void AddTankDescription(const QString& AString);
  int Get_CommType() const { return FCommType; }
  int Get_CommNumber() const { return FComNumber; }
  // The network interface's address as typed: IPv4, with ":port" when not 5094.
  std::string Get_IPAddress() const { return FIPAddress; }
  // kHartIpTcp or kHartIpUdp, for the device row's Protocol.
  int Get_Protocol() const;
  // The device row holds the address in 15 characters.
  static constexpr int kIPAddressLength = 15;

  // The port number of a list entry "Direct to COM12"; 0 for any other text.
  static int PortNumberOf(const QString& itemText);

  // Handlers, public so that the wizard can be walked without an event loop.
  void FormShow();
  void TimerInitializeTimer();
  void rgCommChannelClick();
  void cmdNextClick();
  void cmdPreviousClick();
  void combo_HARTModem_SerialPortSelectChange();
  void combo_HART_Device_SerialPortSelectChange();
  void edIPAddressChange();
  void cmdCancelClick();
  void cmdFinishedClick();

  int Current_Page() const;
  int Selected_Channel() const;
  void Select_Channel(int index);

  QStackedWidget* PageControl = nullptr;
  QLabel* Label_Select_CommInterface = nullptr;
  QButtonGroup* rgCommChannel = nullptr;
  QPlainTextEdit* MemoTankDetails = nullptr;
  QComboBox* combo_HARTModem_SerialPortSelect = nullptr;
  QComboBox* combo_HART_Device_SerialPortSelect = nullptr;
  QLineEdit* edIPAddress = nullptr;
  QButtonGroup* rgNetworkProtocol = nullptr;
  QPushButton* cmdFinished = nullptr;
  QPushButton* cmdCancel = nullptr;
  QPushButton* cmdPrevious = nullptr;
  QPushButton* cmdNext = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormCreate();
  void Build_Pages();
  QWidget* Build_Start_Page();
  QWidget* Build_Port_Page(const QString& intro, QComboBox*& list);
  QWidget* Build_Unavailable_Page();
  QWidget* Build_Network_Page();
  QWidget* Build_Finished_Page();
  void Fill_Port_Lists();
  void Offer_Tank_Port(QComboBox& list);
  void Port_Chosen(QComboBox& list);
  void Go_To(int page);

  std::function<std::vector<int>()> listPorts_;
  std::unique_ptr<Timer> TimerInitialize;
  int FCommType = 0;
  int FComNumber = 0;
  std::string FIPAddress;
  int FPrevousTab = 0;
  int Communication_Selected = 0;
  TDevice_Record FDevice;
};

}  // namespace tv
