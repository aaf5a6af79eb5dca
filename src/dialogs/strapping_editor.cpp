/*
 * Edits a tank's level and volume pairs in a two-column table and moves them to and from CSV
 * files. setTable writes a StrappingTable into the grid as decimal text, and table() reads it
 * back. Import and Export go through the replaceable file choosers and read or write the whole
 * file at once. They report the outcome or the failure on the note label under the buttons rather
 * than in a box.
 */
#include "dialogs/strapping_editor.h"

#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <stdexcept>

#include "inventory/decimal_text.h"

namespace tv {
namespace {

// A cell the operator never touched has no item and reads as empty, so a new row from Add row
// counts as a blank row.
QString Cell(const QTableWidget* grid, int row, int column) {
  const QTableWidgetItem* item = grid->item(row, column);
  return item != nullptr ? item->text() : QString();
}

}  // namespace

StrappingEditor::StrappingEditor(QWidget* parent)
    : QWidget(parent),
      grid(new QTableWidget(0, 2)),
      cmdAddRow(new QPushButton(QStringLiteral("Add row"))),
      cmdRemoveRow(new QPushButton(QStringLiteral("Remove row"))),
      cmdImport(new QPushButton(QStringLiteral("Import CSV…"))),
      cmdExport(new QPushButton(QStringLiteral("Export CSV…"))),
      lblNote(new QLabel) {
  // These headers stand until the owner sets the tank's units; setUnits replaces both labels.
  setUnits(QStringLiteral("ft"), QStringLiteral("gal"));
  grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  grid->setAccessibleName(QStringLiteral("Strapping table"));
  lblNote->setWordWrap(true);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {cmdAddRow, cmdRemoveRow, cmdImport, cmdExport})
    buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(grid, 1);
  layout->addLayout(buttons);
  layout->addWidget(lblNote);
  // The choosers are members, so they can be replaced. An empty name from either one stops the
  // action with nothing changed.
  chooseImportFile = [this] {
    return QFileDialog::getOpenFileName(this, QStringLiteral("Import strapping table"), {},
                                        QStringLiteral("CSV files (*.csv);;All files (*)"));
  };
  chooseExportFile = [this] {
    return QFileDialog::getSaveFileName(this, QStringLiteral("Export strapping table"), {},
                                        QStringLiteral("CSV files (*.csv)"));
  };
  connect(cmdAddRow, &QPushButton::clicked, this, [this] { grid->insertRow(grid->rowCount()); });
  // Removes the selected row, or the last row when none is selected. With no rows it does nothing.
  connect(cmdRemoveRow, &QPushButton::clicked, this, [this] {
    if (grid->rowCount() > 0)
      grid->removeRow(grid->currentRow() >= 0 ? grid->currentRow() : grid->rowCount() - 1);
  });
  connect(cmdImport, &QPushButton::clicked, this, [this] { Import(); });
  connect(cmdExport, &QPushButton::clicked, this, [this] { Export(); });
}

void StrappingEditor::setUnits(const QString& length, const QString& volume) {
  grid->setHorizontalHeaderLabels(
      {QStringLiteral("Level (%1)").arg(length), QStringLiteral("Volume (%1)").arg(volume)});
}

void StrappingEditor::setTable(const StrappingTable& table) {
  // setRowCount drops rows past the table's size, and each remaining row gets two new items, so
  // nothing of the earlier contents is left.
  grid->setRowCount(static_cast<int>(table.size()));
  for (int row = 0; row < grid->rowCount(); ++row) {
    const auto& point = table[static_cast<std::size_t>(row)];
    grid->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(DecimalText(point.Level))));
    grid->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(DecimalText(point.Volume))));
  }
}

StrappingTable StrappingEditor::table(QString& problem) const {
  StrappingTable table;
  for (int row = 0; row < grid->rowCount(); ++row) {
    const QString level = Cell(grid, row, 0).trimmed();
    const QString volume = Cell(grid, row, 1).trimmed();
    // A row with both cells blank is skipped, so rows added and left empty do not fail. A row with
    // only one cell filled does fail: level "3" with an empty volume names that row.
    if (level.isEmpty() && volume.isEmpty()) continue;
    const auto l = ParseDecimal(level.toStdString());
    const auto v = ParseDecimal(volume.toStdString());
    // The first bad row ends the read. `problem` gets a 1-based row number (grid row 0 is "Row 1")
    // and an empty table is returned. `problem` is written only on failure, so callers start it
    // empty and test it, not the table's size.
    if (!l || !v) {
      problem =
          QStringLiteral("Row %1 of the strapping table is not a level and a volume.").arg(row + 1);
      return {};
    }
    table.push_back({*l, *v});
  }
  return table;
}

void StrappingEditor::Import() {
  const QString name = chooseImportFile();
  if (name.isEmpty()) return;
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly)) {
    lblNote->setText(QStringLiteral("%1 could not be read: %2").arg(name, file.errorString()));
    return;
  }
  try {
    // A malformed file comes back as std::invalid_argument. Parsing finishes before setTable runs,
    // so a rejected file leaves the grid as it was.
    const StrappingTable table = ParseStrappingCsv(file.readAll().toStdString());
    setTable(table);
    lblNote->setText(QStringLiteral("%1 points imported from %2").arg(table.size()).arg(name));
  } catch (const std::invalid_argument& e) {
    lblNote->setText(QStringLiteral("%1 was not imported: %2").arg(name, e.what()));
  }
}

void StrappingEditor::Export() {
  QString problem;
  // The grid is checked before a file is chosen, so a bad row is reported without asking for a
  // name.
  const StrappingTable points = table(problem);
  if (!problem.isEmpty()) {
    lblNote->setText(problem);
    return;
  }
  const QString name = chooseExportFile();
  if (name.isEmpty()) return;
  QFile file(name);
  const QByteArray csv = QByteArray::fromStdString(StrappingCsv(points));
  // A failed open and a short write (fewer bytes than the CSV holds) are both reported with the
  // file's error string.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(csv) != csv.size()) {
    lblNote->setText(QStringLiteral("%1 could not be written: %2").arg(name, file.errorString()));
    return;
  }
  lblNote->setText(QStringLiteral("%1 points exported to %2").arg(points.size()).arg(name));
}

}  // namespace tv
