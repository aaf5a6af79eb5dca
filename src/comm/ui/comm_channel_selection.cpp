/*
 * Builds and drives a Qt wizard of stacked pages in which the operator picks how one tank's sensor
 * is reached. Pages are added in the order of the Page enum, and the start page's radio ids match
 * those page indices, so Next jumps from the start page straight to the checked channel's page,
 * and from any channel page to Finished. Previous goes back to the start page, or from Finished to
 * the page that Next left. Next is enabled only while the current page holds a usable choice, and
 * each page writes FCommType, FComNumber or FIPAddress as the choice is made. Initialize fills the
 * pages from FDevice, so Set_Device must be called first.
 */
#include "comm/ui/comm_channel_selection.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "comm/comm_type.h"
#include "comm/hart_ip_header.h"
#include "comm/network_address.h"

namespace tv {
namespace {

const QString kDirectToCom = QStringLiteral("Direct to COM");
const QString kUnavailable =
    QStringLiteral("This communication interface is not currently not available.");

// The label is created without a parent; adding it to a layout gives it the page as its parent.
QLabel* WrappedLabel(const QString& text) {
  auto* label = new QLabel(text);
  label->setWordWrap(true);
  return label;
}

}  // namespace

TfrmCommChannelSelection::TfrmCommChannelSelection(Scheduler& scheduler,
                                                   std::function<std::vector<int>()> listPorts,
                                                   QWidget* parent)
    : QDialog(parent), listPorts_(std::move(listPorts)), TimerInitialize(scheduler.createTimer()) {
  setWindowTitle(QStringLiteral("Device Communication"));
  Build_Pages();
  // The timer runs only once Initialize enables it; TimerInitializeTimer then disables it, so it
  // fires a single time.
  TimerInitialize->setInterval(kInitializeMs);
  TimerInitialize->setOnTimer([this] { TimerInitializeTimer(); });
  FormCreate();
}

// The timer's callback captures this, so it is stopped before the dialog's members go away.
TfrmCommChannelSelection::~TfrmCommChannelSelection() {
  TimerInitialize->setEnabled(false);
}

void TfrmCommChannelSelection::Build_Pages() {
  // The insertion order below must match the Page enum (start 0, modem 1, direct 2, network 3, two
  // unavailable pages 4 and 5, finished 6), because page indices and channel ids are compared with
  // those values.
  PageControl = new QStackedWidget;
  PageControl->addWidget(Build_Start_Page());
  PageControl->addWidget(
      Build_Port_Page(QStringLiteral("Select the serial port of your HART modem."),
                      combo_HARTModem_SerialPortSelect));
  PageControl->addWidget(Build_Port_Page(
      QStringLiteral("Only use this configuration when instructed to by manufacture.\n\n"
                     "Select the serial port of your HART device."),
      combo_HART_Device_SerialPortSelect));
  PageControl->addWidget(Build_Network_Page());
  // Adds one placeholder page each for TabWirelessModule and TabAndroid, which keeps Finished at
  // index 6.
  for (int page = TabWirelessModule; page <= TabAndroid; ++page)
    PageControl->addWidget(Build_Unavailable_Page());
  PageControl->addWidget(Build_Finished_Page());

  cmdCancel = new QPushButton(QStringLiteral("Cancel"));
  cmdPrevious = new QPushButton(QStringLiteral("Previous"));
  cmdNext = new QPushButton(QStringLiteral("Next"));
  cmdPrevious->setEnabled(false);
  cmdNext->setEnabled(false);
  // As the default button, Next is what Enter presses.
  cmdNext->setDefault(true);
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancelClick(); });
  connect(cmdPrevious, &QPushButton::clicked, this, [this] { cmdPreviousClick(); });
  connect(cmdNext, &QPushButton::clicked, this, [this] { cmdNextClick(); });

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmdCancel);
  buttons->addStretch();
  buttons->addWidget(cmdPrevious);
  buttons->addWidget(cmdNext);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(PageControl, 1);
  layout->addLayout(buttons);
  setMinimumSize(500, 380);
}

QWidget* TfrmCommChannelSelection::Build_Start_Page() {
  auto* page = new QWidget;
  Label_Select_CommInterface = WrappedLabel({});
  QFont bold = Label_Select_CommInterface->font();
  bold.setBold(true);
  Label_Select_CommInterface->setFont(bold);

  auto* group = new QGroupBox(QStringLiteral(" Sensor Communication"));
  auto* groupLayout = new QVBoxLayout(group);
  rgCommChannel = new QButtonGroup(this);
  const QStringList items = {QStringLiteral("None"),
                             QStringLiteral("HART Modem"),
                             QStringLiteral("Direct Serial Connection"),
                             QStringLiteral("Network Interface"),
                             QStringLiteral("Wireless Interface"),
                             QStringLiteral("Android Interface")};
  for (int i = 0; i < items.size(); ++i) {
    auto* radio = new QRadioButton(items[i]);
    // Each button's id is its list position: None 0, HART Modem 1, Direct Serial 2, Network 3,
    // Wireless 4, Android 5. cmdNextClick uses these ids as page numbers.
    rgCommChannel->addButton(radio, i);
    groupLayout->addWidget(radio);
  }
  // Only the newly checked button is handled; the toggle that unchecks the old one is ignored.
  connect(rgCommChannel, &QButtonGroup::idToggled, this, [this](int, bool checked) {
    if (checked) rgCommChannelClick();
  });

  MemoTankDetails = new QPlainTextEdit;
  MemoTankDetails->setReadOnly(true);
  MemoTankDetails->setMinimumWidth(190);

  auto* row = new QHBoxLayout;
  row->addWidget(group);
  row->addWidget(MemoTankDetails, 1);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(Label_Select_CommInterface);
  layout->addLayout(row, 1);
  return page;
}

QWidget* TfrmCommChannelSelection::Build_Port_Page(const QString& intro, QComboBox*& list) {
  auto* page = new QWidget;
  list = new QComboBox;
  list->setMinimumWidth(220);
  // The reference parameter is copied into a local pointer, because the lambda outlives this call
  // and must not capture the reference.
  QComboBox* chosen = list;
  // This reacts to activated, which only the user's choice emits, so setting the index from code
  // does not reach Port_Chosen; Offer_Tank_Port therefore calls it itself.
  connect(list, &QComboBox::activated, this, [this, chosen] { Port_Chosen(*chosen); });
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(WrappedLabel(intro));
  layout->addWidget(list, 0, Qt::AlignLeft);
  layout->addStretch();
  return page;
}

QWidget* TfrmCommChannelSelection::Build_Unavailable_Page() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(WrappedLabel(kUnavailable));
  layout->addStretch();
  return page;
}

QWidget* TfrmCommChannelSelection::Build_Network_Page() {
  auto* page = new QWidget;
  edIPAddress = new QLineEdit;
  // Limits typed text to the 15 characters that the device record can hold.
  edIPAddress->setMaxLength(kIPAddressLength);
  edIPAddress->setPlaceholderText(QStringLiteral("10.0.0.5"));
  edIPAddress->setMinimumWidth(220);
  connect(edIPAddress, &QLineEdit::textChanged, this, [this] { edIPAddressChange(); });
  auto* protocol = new QGroupBox(QStringLiteral(" HART-IP over"));
  auto* protocolLayout = new QHBoxLayout(protocol);
  rgNetworkProtocol = new QButtonGroup(this);
  for (const int p : {kHartIpTcp, kHartIpUdp}) {
    auto* radio = new QRadioButton(QString::fromLatin1(HartIpProtocolName(p)));
    // The button ids are the protocol values themselves, so checkedId returns kHartIpTcp or
    // kHartIpUdp directly.
    rgNetworkProtocol->addButton(radio, p);
    protocolLayout->addWidget(radio);
  }
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(WrappedLabel(
      QStringLiteral("Enter the IP address of your HART-IP gateway or device (port 5094; add "
                     ":port for another) and choose how it is reached: TCP, or UDP.")));
  layout->addWidget(edIPAddress, 0, Qt::AlignLeft);
  layout->addWidget(protocol, 0, Qt::AlignLeft);
  layout->addStretch();
  return page;
}

QWidget* TfrmCommChannelSelection::Build_Finished_Page() {
  auto* page = new QWidget;
  cmdFinished = new QPushButton(QStringLiteral("Finish"));
  connect(cmdFinished, &QPushButton::clicked, this, [this] { cmdFinishedClick(); });
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(WrappedLabel(
      QStringLiteral("You are done! Your communication selection will be saved after you click "
                     "the  ") +
      QStringLiteral("\"Finish\"") + QStringLiteral(" button.")));
  layout->addWidget(cmdFinished, 0, Qt::AlignLeft);
  layout->addStretch();
  return page;
}

void TfrmCommChannelSelection::FormCreate() {
  Communication_Selected = 0;
  FPrevousTab = 0;
  Select_Channel(ctSerial_1200Baud);
}

void TfrmCommChannelSelection::Initialize() {
  PageControl->setCurrentIndex(TabSheet0_start);
  Communication_Selected = 0;
  Select_Channel(ctSerial_1200Baud);
  FPrevousTab = 0;
  combo_HARTModem_SerialPortSelect->setCurrentIndex(-1);
  combo_HART_Device_SerialPortSelect->setCurrentIndex(-1);
  edIPAddress->setText(QString::fromLatin1(FDevice.IP_Address.c_str()));
  // Any stored Protocol other than UDP, including unknown values, checks TCP.
  rgNetworkProtocol->button(FDevice.Protocol == kHartIpUdp ? kHartIpUdp : kHartIpTcp)
      ->setChecked(true);
  MemoTankDetails->clear();
  Label_Select_CommInterface->setText(
      QStringLiteral("Select your sensors communication interface for Tank ") +
      QString::number(FDevice.TankID));
  // Only the serial channel and the network channel can be picked; the other radios stay disabled.
  for (int i = 0; i < rgCommChannel->buttons().size(); ++i)
    rgCommChannel->button(i)->setEnabled(i == ctSerial_1200Baud || i == ctNetwork);
  TimerInitialize->setEnabled(true);
}

void TfrmCommChannelSelection::AddTankDescription(const QString& AString) {
  MemoTankDetails->appendPlainText(AString);
}

void TfrmCommChannelSelection::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TfrmCommChannelSelection::FormShow() {
  // Communication_Selected is only ever set to 0 here, so showing the dialog checks "None" until
  // the initialize timer fires.
  Select_Channel(Communication_Selected);
}

// The dialog shows with nothing chosen, then settles on the one kind that can be chosen.
void TfrmCommChannelSelection::TimerInitializeTimer() {
  Select_Channel(ctSerial_1200Baud);
  TimerInitialize->setEnabled(false);
}

void TfrmCommChannelSelection::rgCommChannelClick() {
  // A checkedId of 0 ("None") or -1 (nothing checked) leaves Next as it is.
  if (Selected_Channel() > 0) cmdNext->setEnabled(true);
}

void TfrmCommChannelSelection::cmdNextClick() {
  const int page = Current_Page();
  // Recorded before any move, so Previous on the Finished page can return to the page Next was
  // clicked on.
  FPrevousTab = page;
  int next = page;
  if (page == TabSheet0_start) {
    if (Selected_Channel() < 0) return;
    FCommType = Selected_Channel();
    // The channel id is used as the page index: choosing HART Modem (1) opens Tab_HART_Modem (1).
    next = FCommType;
  } else if (page <= TabAndroid) {
    next = TabFinished;
  }
  Go_To(next);
  // The port lists are filled the first time a port page is reached. While listPorts_ returns no
  // ports, they are filled again on every visit.
  if ((next == Tab_HART_Modem && combo_HARTModem_SerialPortSelect->count() == 0) ||
      (next == TabSerial_Direct && combo_HART_Device_SerialPortSelect->count() == 0))
    Fill_Port_Lists();
  // Next starts disabled on every later page; Offer_Tank_Port and edIPAddressChange enable it
  // again when there is a valid choice. The unavailable pages and Finished keep it off.
  if (next >= Tab_HART_Modem) {
    cmdPrevious->setEnabled(true);
    cmdNext->setEnabled(false);
  }
  if (next == Tab_HART_Modem) Offer_Tank_Port(*combo_HARTModem_SerialPortSelect);
  if (next == TabSerial_Direct) Offer_Tank_Port(*combo_HART_Device_SerialPortSelect);
  if (next == TabNetwork) edIPAddressChange();
}

void TfrmCommChannelSelection::cmdPreviousClick() {
  const int page = Current_Page();
  if (page >= Tab_HART_Modem && page <= TabAndroid) {
    Go_To(TabSheet0_start);
  } else if (page == TabFinished) {
    Go_To(FPrevousTab);
  }
  const int now = Current_Page();
  cmdPrevious->setEnabled(now != TabSheet0_start);
  // Next is enabled on the start page and on both port pages; on the network page,
  // edIPAddressChange below decides instead.
  cmdNext->setEnabled(now <= TabSerial_Direct);
  if (now == TabNetwork) edIPAddressChange();
}

void TfrmCommChannelSelection::Fill_Port_Lists() {
  // Both lists are cleared and refilled together, so any selection in either list is lost here.
  combo_HARTModem_SerialPortSelect->clear();
  combo_HART_Device_SerialPortSelect->clear();
  for (const int n : listPorts_()) {
    // Port 12 gives the entry "Direct to COM12".
    const QString item = kDirectToCom + QString::number(n);
    combo_HARTModem_SerialPortSelect->addItem(item);
    combo_HART_Device_SerialPortSelect->addItem(item);
  }
  combo_HARTModem_SerialPortSelect->setCurrentIndex(-1);
  combo_HART_Device_SerialPortSelect->setCurrentIndex(-1);
}

int TfrmCommChannelSelection::PortNumberOf(const QString& itemText) {
  if (!itemText.contains(kDirectToCom)) return 0;
  bool ok = false;
  // The number is read from after the prefix: "Direct to COM12" gives 12, while "Direct to COMx"
  // fails toInt and gives 0.
  const int n = itemText.mid(kDirectToCom.size()).toInt(&ok);
  return ok ? n : 0;
}

// A port page opens at the port the tank uses now, when it is listed: Next keeps it as it is.
void TfrmCommChannelSelection::Offer_Tank_Port(QComboBox& list) {
  if (list.currentIndex() < 0)
    list.setCurrentIndex(list.findText(kDirectToCom + QString::number(FDevice.CommNumber)));
  Port_Chosen(list);
}

void TfrmCommChannelSelection::Port_Chosen(QComboBox& list) {
  // With nothing chosen the text is empty and FComNumber becomes 0, and Next stays as it is.
  FComNumber = PortNumberOf(list.currentText());
  if (list.currentIndex() >= 0) cmdNext->setEnabled(true);
}

void TfrmCommChannelSelection::combo_HARTModem_SerialPortSelectChange() {
  Port_Chosen(*combo_HARTModem_SerialPortSelect);
}

void TfrmCommChannelSelection::combo_HART_Device_SerialPortSelectChange() {
  Port_Chosen(*combo_HART_Device_SerialPortSelect);
}

// Next goes on once the text is an address the network channel can connect to.
void TfrmCommChannelSelection::edIPAddressChange() {
  const std::string text = edIPAddress->text().trimmed().toStdString();
  // An address without ":port" is accepted with the HART-IP default port, and FIPAddress keeps the
  // trimmed text exactly as typed.
  const bool ok = parseNetworkAddress(text, hartip::kDefaultPort).has_value();
  FIPAddress = ok ? text : std::string();
  // Initialize's setText also triggers this while the start page is shown, so Next is changed only
  // on the network page.
  if (Current_Page() == TabNetwork) cmdNext->setEnabled(ok);
}

int TfrmCommChannelSelection::Get_Protocol() const {
  // When no protocol is checked (-1), TCP is returned.
  return rgNetworkProtocol->checkedId() == kHartIpUdp ? kHartIpUdp : kHartIpTcp;
}

void TfrmCommChannelSelection::cmdCancelClick() {
  // The timer is stopped so that a pending tick cannot change the channel after the dialog has
  // closed.
  TimerInitialize->setEnabled(false);
  reject();
}

void TfrmCommChannelSelection::cmdFinishedClick() {
  TimerInitialize->setEnabled(false);
  accept();
}

int TfrmCommChannelSelection::Current_Page() const {
  return PageControl->currentIndex();
}

int TfrmCommChannelSelection::Selected_Channel() const {
  return rgCommChannel->checkedId();
}

void TfrmCommChannelSelection::Select_Channel(int index) {
  if (auto* radio = rgCommChannel->button(index)) radio->setChecked(true);
}

void TfrmCommChannelSelection::Go_To(int page) {
  PageControl->setCurrentIndex(page);
}

}  // namespace tv
