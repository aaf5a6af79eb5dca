#pragma once

#include <QDialog>
#include <QString>
#include <vector>

#include "settings/settings_compare.h"
#include "settings/settings_restore.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace tv {

// What runs while the tank's polling is paused: what it does now, a moving bar, and Cancel.
class SettingsProgress : public QDialog {
  Q_OBJECT
 public:
  explicit SettingsProgress(QWidget* parent = nullptr);
  QLabel* lblStep = nullptr;
  QProgressBar* barProgress = nullptr;
  QPushButton* btnCancel = nullptr;
};

// A settings file against the sensor: one row per setting, the differences highlighted.
class SettingsCompareWindow : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kSettingColumn = 0;
  static constexpr int kFileColumn = 1;
  static constexpr int kSensorColumn = 2;
  static constexpr int kResultColumn = 3;

  SettingsCompareWindow(const std::vector<CompareRow>& rows, const QString& file,
                        QWidget* parent = nullptr);
  // The colour a row that is not the same is shown in.
  static QColor Highlight();

  QLabel* lblSummary = nullptr;
  QTableWidget* tblSettings = nullptr;
};

// A restore's lines: the dry run to confirm (Write and Cancel), or the outcome (Close).
class SettingsRestoreWindow : public QDialog {
  Q_OBJECT
 public:
  SettingsRestoreWindow(const std::vector<RestoreLine>& lines, const QString& heading, bool confirm,
                        QWidget* parent = nullptr);

  QLabel* lblHeading = nullptr;
  QTableWidget* tblLines = nullptr;
  QPushButton* btnWrite = nullptr;  // only when confirming
};

}  // namespace tv
