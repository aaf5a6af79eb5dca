#pragma once

#include <QDialog>

#include "app/publishing_settings.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tv {

// File → "Publishing…": the broker, its user and password, the topic prefix and its switch; the
// CSV folder and its switch (the one "Log readings…" turns). OK is taken only for settings that
// can be used; a relative folder is shown as the full path it names.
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
  QCheckBox* cbCsv = nullptr;
  QLineEdit* edCsvFolder = nullptr;
  QPushButton* cmdBrowse = nullptr;
  QLabel* lblError = nullptr;

 private:
  void Browse();
};

}  // namespace tv
