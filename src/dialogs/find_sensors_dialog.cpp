/*
 * Runs a SensorScan over polling addresses 0 to 15, or 0 to 62 with the check box, and lists each
 * sensor that answers with its address, model and frequency, device ID and tag. The scan reports
 * back through three callbacks: each address asked moves the progress bar, each find adds a row,
 * and the end re-enables the search controls and sums up. Picking a row and Use Address (or a
 * double click) stores the address and accepts. Closing goes through done, which cancels a running
 * scan first.
 */
#include "dialogs/find_sensors_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "widgets/latin1_text.h"

namespace tv {
namespace {

// Column indexes in the order of the header labels, used both for setText and for the address kept
// as item data.
enum Column { kAddress, kSensor, kDeviceId, kTag };

// The model alone when the identity has no frequency; otherwise the model with the frequency in
// brackets after it.
QString SensorText(const IdentityReport& r) {
  QString text = FromLatin1(r.model);
  if (!r.frequency.empty()) text += QStringLiteral(" (") + FromLatin1(r.frequency) + ")";
  return text;
}

}  // namespace

TfrmFindSensors::TfrmFindSensors(Scheduler& scheduler, TCommunication_Base& channel,
                                 QWidget* parent)
    : QDialog(parent), scheduler_(scheduler), channel_(channel) {
  setWindowTitle(QStringLiteral("Find Sensors"));
  cbAllAddresses = new QCheckBox(QStringLiteral("All polling addresses (0 to 62)"));
  cmdSearch = new QPushButton(QStringLiteral("Search Again"));
  pbSearch = new QProgressBar;
  pbSearch->setRange(0, 100);
  lblSearch = new QLabel;
  lvSensors = new QTreeWidget;
  lvSensors->setRootIsDecorated(false);
  lvSensors->setHeaderLabels({QStringLiteral("Address"), QStringLiteral("Sensor"),
                              QStringLiteral("Device ID"), QStringLiteral("Tag")});
  lvSensors->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  lvSensors->setMinimumSize(420, 160);
  cmdUse = new QPushButton(QStringLiteral("Use Address"));
  cmdUse->setDefault(true);
  cmdUse->setEnabled(false);
  cmdCancel = new QPushButton(QStringLiteral("Cancel"));
  connect(cmdSearch, &QPushButton::clicked, this, [this] { cmdSearchClick(); });
  connect(cmdUse, &QPushButton::clicked, this, [this] { cmdUseClick(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancelClick(); });
  connect(lvSensors, &QTreeWidget::itemSelectionChanged, this, [this] { lvSensorsSelect(); });
  connect(lvSensors, &QTreeWidget::itemDoubleClicked, this, [this] { cmdUseClick(); });

  auto* top = new QHBoxLayout;
  top->addWidget(cbAllAddresses);
  top->addStretch();
  top->addWidget(cmdSearch);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdUse);
  buttons->addWidget(cmdCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(pbSearch);
  layout->addWidget(lblSearch);
  layout->addWidget(lvSensors, 1);
  layout->addLayout(buttons);
}

TfrmFindSensors::~TfrmFindSensors() = default;

// Clears any earlier pick and result, so a dialog shown again starts fresh before the scan begins.
void TfrmFindSensors::Bind() {
  address_.reset();
  setResult(0);
  cmdSearchClick();
}

void TfrmFindSensors::cmdSearchClick() {
  // A click while a scan runs starts no second one over it.
  if (Searching()) return;
  lvSensors->clear();
  cmdUse->setEnabled(false);
  const int last = cbAllAddresses->isChecked() ? kLastAll : kLastDefault;
  // Replacing scan_ destroys the previous scan, which has finished by now because Searching() was
  // false.
  scan_ = std::make_unique<SensorScan>(scheduler_, channel_, ScanOptions{0, last});
  scan_->onAddress = [this](int address, int index) {
    // Percent of addresses asked, rounded down: with count() 16, index 4 gives 4*100/16 = 25. Done
    // sets 100 when the scan ends by itself.
    pbSearch->setValue(index * 100 / scan_->count());
    lblSearch->setText(QStringLiteral("Asking polling address ") + QString::number(address) +
                       QStringLiteral("..."));
  };
  scan_->onFound = [this](const ScanFound& sensor) { Found(sensor); };
  scan_->onDone = [this](bool cancelled) { Done(cancelled); };
  // Both stay off until Done, so the range cannot change while addresses are being asked.
  cmdSearch->setEnabled(false);
  cbAllAddresses->setEnabled(false);
  scan_->start();
}

void TfrmFindSensors::Found(const ScanFound& sensor) {
  auto* item = new QTreeWidgetItem(lvSensors);
  item->setText(kAddress, QString::number(sensor.address));
  // The address is also kept as a number, so cmdUseClick reads it without parsing the column text.
  item->setData(kAddress, Qt::UserRole, sensor.address);
  item->setText(kSensor, SensorText(sensor.identity));
  item->setText(kDeviceId, FromLatin1(sensor.identity.DEVID));
  // "?" marks a tag that could not be read, telling it apart from an empty tag.
  item->setText(kTag, sensor.tagRead ? FromLatin1(sensor.tag) : QStringLiteral("?"));
  // Only the first sensor found is made current; later finds leave the operator's choice as it is.
  if (lvSensors->topLevelItemCount() == 1) lvSensors->setCurrentItem(item);
}

void TfrmFindSensors::Done(bool cancelled) {
  cmdSearch->setEnabled(true);
  cbAllAddresses->setEnabled(true);
  const int n = lvSensors->topLevelItemCount();
  // A cancelled scan leaves the bar where it stopped, showing how far it got.
  if (!cancelled) pbSearch->setValue(100);
  // For example, 0 found gives "No sensor answered.", and 3 found with a cancel gives "3 sensors
  // found before the search was cancelled."
  QString text = n == 0   ? QStringLiteral("No sensor answered")
                 : n == 1 ? QStringLiteral("1 sensor found")
                          : QString::number(n) + QStringLiteral(" sensors found");
  if (cancelled) text += QStringLiteral(" before the search was cancelled");
  lblSearch->setText(text + QStringLiteral("."));
}

void TfrmFindSensors::lvSensorsSelect() {
  // Use Address is on only while a row is current.
  cmdUse->setEnabled(lvSensors->currentItem() != nullptr);
}

void TfrmFindSensors::cmdUseClick() {
  const QTreeWidgetItem* item = lvSensors->currentItem();
  if (item == nullptr) return;
  // The address read back from the item data set in Found; Get_Address returns it after accept.
  address_ = item->data(kAddress, Qt::UserRole).toInt();
  accept();
}

// Accept, reject and the dialog's own closing all pass through here, so a scan never outlives the
// dialog.
void TfrmFindSensors::done(int r) {
  if (Searching()) scan_->cancel();
  QDialog::done(r);
}

// Cancel stops a search first; a second Cancel closes.
void TfrmFindSensors::cmdCancelClick() {
  if (Searching()) {
    scan_->cancel();
    return;
  }
  reject();
}

}  // namespace tv
