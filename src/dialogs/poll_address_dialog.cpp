/*
 * Builds the polling-address dialog and checks the typed address before accepting it. Bind or
 * ShowModal store the incoming address, show "Find sensors…" only when findSensors is set, and
 * fill the edit through FormShow. showEvent fills it again on each showing. The address is checked
 * when focus leaves the edit for a control other than Cancel, and again on Save. Only a value that
 * passes is copied into PollAddress, which Get_PollAddress returns after accept.
 */
#include "dialogs/poll_address_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/leave_watch.h"
#include "widgets/number_field.h"
#include "widgets/prompter.h"

namespace tv {

TfrmPollAddress::TfrmPollAddress(Prompter& prompter, QWidget* parent)
    : QDialog(parent), prompter_(prompter) {
  setWindowTitle(QStringLiteral("Device Polling Address"));
  Label1 = new QLabel(QStringLiteral("Set polling address to match Sensor (0 to 62)"));
  lblPollingAddress = new QLabel(QStringLiteral("Polling Address"));
  edPollingAddress = new NumberField(QStringLiteral("Polling Address"), 0, 2);
  lblPollingAddress->setBuddy(edPollingAddress);

  cmdFindSensors = new QPushButton(QStringLiteral("Find sensors\u2026"));
  // Keeps Enter going to Save, the default button, even while "Find sensors…" has focus.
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
  // An empty findSensors hides the button.
  cmdFindSensors->setVisible(static_cast<bool>(findSensors));
  PollAddress = APollingAddress;
  // Clears the result of an earlier showing so it does not carry over.
  setResult(0);
  FormShow();
}

int TfrmPollAddress::ShowModal(int APollingAddress) {
  Bind(APollingAddress);
  return exec();
}

void TfrmPollAddress::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Each showing refills the edit from PollAddress, which is the bound address or the last one
  // saved.
  FormShow();
}

void TfrmPollAddress::FormShow() {
  edPollingAddress->Show(PollAddress);
  edPollingAddress->setFocus();
  edPollingAddress->selectAll();
}

// Empty or not a whole number is named as such; a number outside 0..62 gets the range.
bool TfrmPollAddress::edPollingAddressExit() {
  const auto value = edPollingAddress->Take(prompter_);
  // Take has already told the operator why the text is no address.
  if (!value) return false;
  // 62 passes. For 63, the operator is told the range, and the edit gets focus back with its text
  // selected for retyping.
  if (*value <= kHighestAddress) return true;
  prompter_.Error(this, QStringLiteral("Polling address must be in range 0 to 62"));
  edPollingAddress->setFocus();
  edPollingAddress->selectAll();
  return false;
}

void TfrmPollAddress::cmdFindSensorsClick() {
  // The call runs on a local copy of findSensors, so it uses the function that was set when the
  // click came.
  const auto find = findSensors;
  if (!find) return;
  // If nothing is picked, the edit keeps what it held.
  if (const auto address = find()) {
    edPollingAddress->Show(*address);
    edPollingAddress->setFocus();
    edPollingAddress->selectAll();
  }
}

// Enter saves without leaving the edit, so the range is checked here too: 63 is no polling
// address a sensor can have.
void TfrmPollAddress::cmdSaveClick() {
  if (!edPollingAddressExit()) return;
  // Value holds a number here because edPollingAddressExit has just accepted it.
  PollAddress = static_cast<int>(*edPollingAddress->Value());
  accept();
}

void TfrmPollAddress::cmdCancelClick() {
  // PollAddress keeps the bound address, so Get_PollAddress after a cancel returns what came in.
  reject();
}

}  // namespace tv
