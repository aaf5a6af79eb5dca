#include "dialogs/poll_address_dialog.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/leave_watch.h"
#include "widgets/prompter.h"

namespace tv {

TfrmPollAddress::TfrmPollAddress(Prompter& prompter, QWidget* parent)
    : QDialog(parent), prompter_(prompter) {
  setWindowTitle(QStringLiteral("Device Polling Address"));
  Label1 = new QLabel(QStringLiteral("Set polling address to match Sensor (0 to 62)"));
  lblPollingAddress = new QLabel(QStringLiteral("Polling Address"));
  edPollingAddress = new QLineEdit;
  edPollingAddress->setMaxLength(2);
  edPollingAddress->setValidator(new QIntValidator(0, 63, edPollingAddress));
  edPollingAddress->setFixedWidth(edPollingAddress->fontMetrics().horizontalAdvance("000") + 16);
  lblPollingAddress->setBuddy(edPollingAddress);

  cmdFindSensors = new QPushButton(QStringLiteral("Find sensors\u2026"));
  cmdFindSensors->setAutoDefault(false);
  connect(cmdFindSensors, &QPushButton::clicked, this, [this] { cmdFindSensorsClick(); });
  cmdSave = new QPushButton(QStringLiteral("Save"));
  cmdSave->setDefault(true);
  cmdCancel = new QPushButton(QStringLiteral("Cancel"));
  connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSaveClick(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancelClick(); });
  // Cancel stays possible: the check waits for a control other than Cancel.
  On_Leaving(edPollingAddress, cmdCancel, [this] { edPollingAddressExit(); });

  auto* field = new QHBoxLayout;
  field->addWidget(lblPollingAddress);
  field->addWidget(edPollingAddress);
  field->addStretch();
  field->addWidget(cmdFindSensors);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdSave);
  buttons->addWidget(cmdCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addLayout(field);
  layout->addSpacing(8);
  layout->addLayout(buttons);
}

void TfrmPollAddress::Bind(int APollingAddress) {
  cmdFindSensors->setVisible(static_cast<bool>(findSensors));
  PollAddress = APollingAddress;
  setResult(0);
  FormShow();
}

int TfrmPollAddress::ShowModal(int APollingAddress) {
  Bind(APollingAddress);
  return exec();
}

void TfrmPollAddress::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TfrmPollAddress::FormShow() {
  edPollingAddress->setText(QString::number(PollAddress));
  edPollingAddress->setFocus();
  edPollingAddress->selectAll();
}

bool TfrmPollAddress::edPollingAddressExit() {
  bool ok = false;
  const int value = edPollingAddress->text().toInt(&ok);
  if (ok && value >= 0 && value <= kHighestAddress) return true;
  prompter_.Error(this, QStringLiteral("Polling address must be in range 0 to 62"));
  edPollingAddress->setFocus();
  edPollingAddress->selectAll();
  return false;
}

void TfrmPollAddress::cmdFindSensorsClick() {
  const auto find = findSensors;
  if (!find) return;
  if (const auto address = find()) {
    edPollingAddress->setText(QString::number(*address));
    edPollingAddress->setFocus();
    edPollingAddress->selectAll();
  }
}

// Enter saves without leaving the edit, so the range is checked here too: 63 is no polling
// address a sensor can have.
void TfrmPollAddress::cmdSaveClick() {
  if (!edPollingAddressExit()) return;
  PollAddress = edPollingAddress->text().toInt();
  accept();
}

void TfrmPollAddress::cmdCancelClick() {
  reject();
}

}  // namespace tv
