#pragma once

#include <QDialog>

#include "app/publishing_settings.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tv {

// File → "Publishing…": the broker, its user and password, the topic prefix, the CSV folder and
// the switch. OK is taken only for settings that can be used.
class PublishingDialog : public QDialog {
  Q_OBJECT
 public:
  explicit PublishingDialog(QWidget* parent = nullptr);

  void Set_Settings(const PublishingSettings& p, bool passwordKnown);
  PublishingSettings Get_Settings() const;
  // Typed in this dialog; empty when left blank (the one known before is kept).
  QString Get_Password() const;

  void accept() override;

  QCheckBox* cbEnabled = nullptr;
  QLineEdit* edBroker = nullptr;
  QLineEdit* edUser = nullptr;
  QLineEdit* edPassword = nullptr;
  QLineEdit* edPrefix = nullptr;
  QLineEdit* edCsvFolder = nullptr;
  QPushButton* cmdBrowse = nullptr;
  QLabel* lblError = nullptr;

 private:
  void Browse();
};

}  // namespace tv
