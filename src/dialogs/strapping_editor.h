#pragma once

#include <QWidget>
#include <functional>

#include "inventory/strapping_table.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace tv {

// A tank's strapping table: level and volume pairs edited in a table, imported from and exported
// to CSV files.
class StrappingEditor : public QWidget {
  Q_OBJECT

 public:
  explicit StrappingEditor(QWidget* parent = nullptr);

  void setTable(const StrappingTable& table);
  // The rows as entered; a row that is not two numbers makes `problem` name it.
  StrappingTable table(QString& problem) const;
  // The units the two columns are in, for their headers.
  void setUnits(const QString& length, const QString& volume);

  // Which file to import from or export to; empty: none chosen. File dialogs unless replaced.
  std::function<QString()> chooseImportFile;
  std::function<QString()> chooseExportFile;

  QTableWidget* const grid;
  QPushButton* const cmdAddRow;
  QPushButton* const cmdRemoveRow;
  QPushButton* const cmdImport;
  QPushButton* const cmdExport;
  QLabel* const lblNote;

 private:
  void Import();
  void Export();
};

}  // namespace tv
