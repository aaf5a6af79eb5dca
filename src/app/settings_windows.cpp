/*
 * Builds the three dialogs of the sensor settings commands: a busy window whose Cancel rejects it,
 * a table of a settings file against the sensor, and a table of restore lines that either asks to
 * write or shows the outcome. Both tables are made by MakeTable, filled row by row with SetRow and
 * sized by FitTable once every row is in. A row that differs, or whose restore result did not go
 * well, takes the compare window's highlight colour.
 */
#include "app/settings_windows.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "settings/setting_value.h"

namespace tv {
namespace {

// The length comes from the view, so the text need not end in a NUL.
QString ToQt(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Read-only, selecting whole rows, without row numbers; FitTable multiplies the fixed row height
// set here by the row count.
QTableWidget* MakeTable(const QStringList& headings, int rows, QWidget* parent) {
  auto* table = new QTableWidget(rows, static_cast<int>(headings.size()), parent);
  table->setHorizontalHeaderLabels(headings);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->verticalHeader()->setVisible(false);
  table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 8);
  table->horizontalHeader()->setStretchLastSection(true);
  return table;
}

// Each cell gets a new item, owned by the table, with the same background, so one brush colours
// the whole row; a default QBrush leaves it plain.
void SetRow(QTableWidget& table, int row, const QStringList& cells, const QBrush& background) {
  for (int c = 0; c < cells.size(); ++c) {
    auto* item = new QTableWidgetItem(cells[c]);
    item->setBackground(background);
    table.setItem(row, c, item);
  }
}

// An absent value shows as an empty cell.
QString ValueOrEmpty(const std::optional<SettingValue>& v) {
  return v ? ToQt(ValueText(*v)) : QString();
}

// Room for every row up to most of the screen, the columns as wide as their texts.
void FitTable(QTableWidget& table, QDialog& window) {
  table.resizeColumnsToContents();
  int width = 90;  // margins, frame and the vertical scroll bar
  for (int c = 0; c < table.columnCount(); ++c)
    width += table.columnWidth(c);
  // Every row has the height set in MakeTable; e.g. 40 rows of 22 pixels under a 24-pixel header
  // give 24 + 880 + 100 = 1004, cut to 860, and the table scrolls the rest.
  const int height = table.horizontalHeader()->height() +
                     table.rowCount() * table.verticalHeader()->defaultSectionSize() + 100;
  window.resize(std::min(width, 1100), std::min(height, 860));
}

}  // namespace

SettingsProgress::SettingsProgress(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("SettingsProgress"));
  auto* layout = new QVBoxLayout(this);
  lblStep = new QLabel;
  lblStep->setObjectName(QStringLiteral("lblStep"));
  barProgress = new QProgressBar;
  barProgress->setObjectName(QStringLiteral("barProgress"));
  barProgress->setRange(0, 0);  // how many requests a step takes is not known before
  barProgress->setMinimumWidth(360);
  btnCancel = new QPushButton(QStringLiteral("Cancel"));
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  // Cancel rejects the window, so whoever runs it modally gets QDialog::Rejected.
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  layout->addWidget(lblStep);
  layout->addWidget(barProgress);
  layout->addWidget(btnCancel, 0, Qt::AlignRight);
}

SettingsCompareWindow::SettingsCompareWindow(const std::vector<CompareRow>& rows,
                                             const QString& file, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("SettingsCompareWindow"));
  setWindowTitle(QStringLiteral("Compare with file"));
  auto* layout = new QVBoxLayout(this);
  // Any state but Same counts as a difference; e.g. 3 of 40 rows differing reads "… : 3 of 40
  // settings.", while no rows at all reads as every setting the same.
  int differ = 0;
  for (const CompareRow& r : rows)
    differ += r.state == Comparison::Same ? 0 : 1;
  lblSummary = new QLabel(
      differ == 0 ? QStringLiteral("Every setting of %1 is the same in the sensor.").arg(file)
                  : QStringLiteral("Not the same in %1 and the sensor: %2 of %3 settings.")
                        .arg(file)
                        .arg(differ)
                        .arg(rows.size()));
  lblSummary->setObjectName(QStringLiteral("lblSummary"));
  lblSummary->setWordWrap(true);
  tblSettings = MakeTable({QStringLiteral("Setting"), QStringLiteral("File"),
                           QStringLiteral("Sensor"), QStringLiteral("Result")},
                          static_cast<int>(rows.size()), this);
  tblSettings->setObjectName(QStringLiteral("tblSettings"));
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    const CompareRow& r = rows[static_cast<std::size_t>(i)];
    SetRow(*tblSettings, i,
           {ToQt(r.label), ValueOrEmpty(r.file), ValueOrEmpty(r.sensor),
            ToQt(ComparisonText(r.state))},
           r.state == Comparison::Same ? QBrush() : QBrush(Highlight()));
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
  // Close has the reject role, so closing answers Rejected.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(lblSummary);
  layout->addWidget(tblSettings);
  layout->addWidget(buttons);
  FitTable(*tblSettings, *this);
}

QColor SettingsCompareWindow::Highlight() {
  return {0xff, 0xe0, 0x8a};
}

SettingsRestoreWindow::SettingsRestoreWindow(const std::vector<RestoreLine>& lines,
                                             const QString& heading, bool confirm, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("SettingsRestoreWindow"));
  setWindowTitle(QStringLiteral("Restore settings"));
  auto* layout = new QVBoxLayout(this);
  lblHeading = new QLabel(heading);
  lblHeading->setObjectName(QStringLiteral("lblHeading"));
  lblHeading->setWordWrap(true);
  tblLines = MakeTable(
      {QStringLiteral("Setting"), QStringLiteral("Result"), QStringLiteral("Values or reason")},
      static_cast<int>(lines.size()), this);
  tblLines->setObjectName(QStringLiteral("tblLines"));
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    const RestoreLine& l = lines[static_cast<std::size_t>(i)];
    // Confirmed, WouldWrite and Skipped count as going well and stay plain; every other result is
    // highlighted.
    const bool fine = l.result == RestoreResult::Confirmed ||
                      l.result == RestoreResult::WouldWrite || l.result == RestoreResult::Skipped;
    SetRow(*tblLines, i,
           QStringList{ToQt(l.what), ToQt(SettingsRestore::ResultText(l.result)), ToQt(l.detail)},
           fine ? QBrush() : QBrush(SettingsCompareWindow::Highlight()));
  }
  auto* buttons = new QDialogButtonBox;
  // With confirm, Write accepts and Cancel rejects, so the caller writes only on Accepted; without
  // it only Close, which rejects, and btnWrite stays nullptr.
  if (confirm) {
    btnWrite = buttons->addButton(QStringLiteral("Write"), QDialogButtonBox::AcceptRole);
    btnWrite->setObjectName(QStringLiteral("btnWrite"));
    buttons->addButton(QDialogButtonBox::Cancel);
  } else {
    buttons->addButton(QDialogButtonBox::Close);
  }
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(lblHeading);
  layout->addWidget(tblLines);
  layout->addWidget(buttons);
  // Sizing comes last so the widths measured are those of the filled cells.
  FitTable(*tblLines, *this);
}

}  // namespace tv
