/*
 * Edits PublishingSettings for the broker and for the CSV history in one modal form. Set_Settings
 * fills the fields from stored settings, and Get_Settings reads them back trimmed. The password
 * travels apart, through Get_Password, and is never filled in. accept() first rewrites the CSV
 * folder as a full path, then asks CheckPublishingSettings, and stays open with the reason shown
 * in red until that returns empty.
 */
#include "app/publishing_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "publish/broker_url.h"

namespace tv {

PublishingDialog::PublishingDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("PublishingDialog"));
  setWindowTitle(QStringLiteral("Publishing"));
  cbEnabled = new QCheckBox(QStringLiteral("Publish every reading to the broker"));
  edBroker = new QLineEdit;
  edBroker->setPlaceholderText(QStringLiteral("mqtt://host:1883 or mqtts://host:8883"));
  edUser = new QLineEdit;
  edPassword = new QLineEdit;
  edPassword->setEchoMode(QLineEdit::Password);
  edPrefix = new QLineEdit;
  // Shown only as a hint: a prefix left empty stays empty in Get_Settings, and the settings read
  // empty as the default.
  edPrefix->setPlaceholderText(QString::fromStdString(DefaultTopicPrefix()));
  cbCsv = new QCheckBox(QStringLiteral("Log every reading to CSV files"));
  edCsvFolder = new QLineEdit;
  edCsvFolder->setPlaceholderText(QStringLiteral("none"));
  cmdBrowse = new QPushButton(QStringLiteral("Browse…"));
  connect(cmdBrowse, &QPushButton::clicked, this, [this] { Browse(); });
  auto* csvRow = new QHBoxLayout;
  csvRow->addWidget(edCsvFolder, 1);
  csvRow->addWidget(cmdBrowse);

  auto* form = new QFormLayout;
  form->addRow(cbEnabled);
  form->addRow(QStringLiteral("Broker URL:"), edBroker);
  form->addRow(QStringLiteral("User:"), edUser);
  form->addRow(QStringLiteral("Password:"), edPassword);
  auto* passwordNote = new QLabel(
      QStringLiteral("The password is kept for this session only; set TANKVISTA_MQTT_PASSWORD "
                     "to have it at every start."));
  passwordNote->setWordWrap(true);
  form->addRow(QString(), passwordNote);
  form->addRow(QStringLiteral("Topic prefix:"), edPrefix);
  form->addRow(cbCsv);
  form->addRow(QStringLiteral("CSV folder:"), csvRow);

  lblError = new QLabel;
  lblError->setObjectName(QStringLiteral("lblError"));
  lblError->setStyleSheet(QStringLiteral("color: red"));
  lblError->setWordWrap(true);
  // Hidden until accept() finds a problem; a hidden widget takes no room in the layout, so no
  // blank line shows.
  lblError->hide();

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(lblError);
  layout->addWidget(buttons);
  setMinimumWidth(520);
}

void PublishingDialog::Set_Settings(const PublishingSettings& p, bool passwordKnown) {
  cbEnabled->setChecked(p.enabled);
  edBroker->setText(p.brokerUrl);
  edUser->setText(p.user);
  // The field starts empty every time and only the placeholder tells whether a password is known,
  // so Get_Password returns text only when the operator typed a new one.
  edPassword->clear();
  edPassword->setPlaceholderText(passwordKnown ? QStringLiteral("(known; type to change)")
                                               : QStringLiteral("none"));
  edPrefix->setText(p.topicPrefix);
  cbCsv->setChecked(p.csvEnabled);
  edCsvFolder->setText(p.csvFolder);
}

PublishingSettings PublishingDialog::Get_Settings() const {
  PublishingSettings p;
  p.enabled = cbEnabled->isChecked();
  p.brokerUrl = edBroker->text().trimmed();
  p.user = edUser->text().trimmed();
  p.topicPrefix = edPrefix->text().trimmed();
  // A blank folder becomes empty, and a relative one is taken from the working directory: "logs"
  // run from /srv gives /srv/logs.
  p.csvFolder = FullFolderPath(edCsvFolder->text());
  p.csvEnabled = cbCsv->isChecked();
  return p;
}

QString PublishingDialog::Get_Password() const {
  return edPassword->text();
}

void PublishingDialog::accept() {
  // Rewritten before the check, so the operator sees the full path that will be saved even when
  // the check keeps the dialog open.
  edCsvFolder->setText(FullFolderPath(edCsvFolder->text()));
  const QString problem = CheckPublishingSettings(Get_Settings());
  lblError->setText(problem);
  lblError->setVisible(!problem.isEmpty());
  // Only an empty problem closes the dialog as Accepted.
  if (problem.isEmpty()) QDialog::accept();
}

void PublishingDialog::Browse() {
  const QString folder =
      QFileDialog::getExistingDirectory(this, QStringLiteral("CSV folder"), edCsvFolder->text());
  // An empty result means the chooser was cancelled, and the field keeps its text.
  if (!folder.isEmpty()) edCsvFolder->setText(folder);
}

}  // namespace tv
