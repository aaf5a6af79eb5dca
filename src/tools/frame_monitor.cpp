/*
 * A dock window that lists, live, the transactions of the one tank chosen in its tank box. Listen
 * drops the current tap, decoder and rows, and when the window is open starts a new
 * TransactionDecoder following the tank's HART and a TransactionTap whose callback hands each
 * transaction to Take. Take decodes it into a MonitorRow, which goes straight to the model through
 * Show_Row or, while paused, into held_, replayed in order on resume. A proxy model filters rows
 * on the Command column, and Save writes out only the rows that filter lets through.
 */
#include "tools/frame_monitor.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include "tank/tank_controller.h"
#include "tools/trend_export.h"
#include "trace/transaction_decoder.h"
#include "trace/transaction_tap.h"

namespace tv {

// The prompter is held by reference, so it must outlive this window.
FrameMonitor::FrameMonitor(std::vector<Tank> tanks, WallClock clock, Prompter& prompter,
                           QWidget* parent)
    : QDockWidget(QStringLiteral("Communication"), parent),
      tanks_(std::move(tanks)),
      clock_(std::move(clock)),
      prompter_(prompter) {
  setObjectName(QStringLiteral("Communication"));
  Build();
  toggleViewAction()->setText(QStringLiteral("Communication"));
  // Recording starts and stops with the window's open state, through its toggle action rather than
  // show events.
  connect(toggleViewAction(), &QAction::toggled, this, [this](bool open) { Open_Changed(open); });
}

FrameMonitor::~FrameMonitor() {
  // The tap goes first, before any other member is destroyed, since its callback calls Take on
  // this monitor.
  tap_.reset();
}

void FrameMonitor::Build() {
  auto* content = new QWidget;
  tankBox = new QComboBox;
  tankBox->setObjectName(QStringLiteral("tank"));
  for (const Tank& t : tanks_)
    tankBox->addItem(t.label, t.id);
  // Choosing another tank restarts listening, which also empties the list.
  connect(tankBox, &QComboBox::currentIndexChanged, this, [this] { Listen(); });
  commandBox = new QComboBox;
  commandBox->setObjectName(QStringLiteral("command"));
  // The catch-all entry sits at index 0 with data -1. Offer_Command inserts commands from index 1,
  // and Filter_Command clears the filter for any negative value.
  commandBox->addItem(QStringLiteral("All commands"), -1);
  commandBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  connect(commandBox, &QComboBox::currentIndexChanged, this,
          [this] { Filter_Command(commandBox->currentData().toInt()); });
  pauseButton = new QPushButton(QStringLiteral("Pause"));
  connect(pauseButton, &QPushButton::clicked, this, [this] { Pause(!paused_); });
  clearButton = new QPushButton(QStringLiteral("Clear"));
  connect(clearButton, &QPushButton::clicked, this, [this] {
    model->Clear();
    // Held rows are dropped too, so a later resume replays nothing from before the clear.
    held_.clear();
  });
  saveButton = new QPushButton(QStringLiteral("Save…"));
  saveButton->setToolTip(QStringLiteral("Saves the frames listed, as text"));
  connect(saveButton, &QPushButton::clicked, this, [this] { Save(); });

  model = new TransactionModel(this);
  filter = new QSortFilterProxyModel(this);
  filter->setSourceModel(model);
  filter->setFilterKeyColumn(TransactionModel::Command);
  table = new QTableView;
  table->setModel(filter);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->verticalHeader()->hide();
  table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 4);
  table->horizontalHeader()->setStretchLastSection(true);
  table->setWordWrap(false);
  // The loop reads widths[c] for each column before Bytes, so Bytes must not exceed these seven
  // entries. The last column stretches instead of taking a width.
  const int widths[] = {90, 30, 40, 270, 110, 120, 300};
  for (int c = 0; c < TransactionModel::Bytes; ++c)
    table->setColumnWidth(c, widths[c]);

  auto* bar = new QHBoxLayout;
  bar->addWidget(new QLabel(QStringLiteral("Tank:")));
  bar->addWidget(tankBox);
  bar->addWidget(new QLabel(QStringLiteral("Command:")));
  bar->addWidget(commandBox);
  bar->addStretch(1);
  bar->addWidget(pauseButton);
  bar->addWidget(clearButton);
  bar->addWidget(saveButton);
  auto* layout = new QVBoxLayout(content);
  layout->addLayout(bar);
  layout->addWidget(table, 1);
  setWidget(content);
}

void FrameMonitor::Select_Tank(int tankId) {
  const int index = tankBox->findData(tankId);
  if (index >= 0) tankBox->setCurrentIndex(index);
}

int FrameMonitor::Selected_Tank() const {
  return tankBox->currentData().toInt();
}

// Follows the window's own open/closed state (its toggle action), which changes before the
// window is shown when the operator opens it from a menu.
void FrameMonitor::Open_Changed(bool open) {
  open_ = open;
  Listen();
}

// A fresh list for the tank chosen, recorded from now on while the window is open.
void FrameMonitor::Listen() {
  tap_.reset();
  model->Clear();
  held_.clear();
  decoder_.reset();
  const int index = tankBox->currentIndex();
  // When closed or with no valid tank, everything stays cleared and no tap exists, so nothing is
  // recorded.
  if (!open_ || index < 0 || index >= static_cast<int>(tanks_.size())) return;
  TankController& tank = *tanks_[static_cast<std::size_t>(index)].controller;
  // The decoder exists before the tap is made, so Take always has one to decode with.
  decoder_ = std::make_unique<TransactionDecoder>();
  decoder_->Follow(tank.Get_HART());
  tap_ =
      std::make_unique<TransactionTap>(tank, clock_, [this](Transaction t) { Take(std::move(t)); });
}

void FrameMonitor::Take(Transaction t) {
  MonitorRow row{std::move(t), {}};
  row.words = decoder_->Decode(row.frame);
  if (!paused_) {
    Show_Row(std::move(row));
    return;
  }
  // Held rows are capped at kMaxRows: once full, each new row pushes out the oldest.
  if (held_.size() >= TransactionModel::kMaxRows) held_.pop_front();
  held_.push_back(std::move(row));
}

void FrameMonitor::Show_Row(MonitorRow row) {
  QScrollBar* bar = table->verticalScrollBar();
  // Whether the view was at the bottom is read before appending. Only then does it follow new
  // rows, so a reader scrolled up keeps their place.
  const bool atEnd = bar->value() >= bar->maximum();
  Offer_Command(row.words);
  Fit_Status_Column(row.words.status);
  model->Append(std::move(row));
  if (atEnd) table->scrollToBottom();
}

// The status column widens to the longest status seen, so none is cut off.
void FrameMonitor::Fit_Status_Column(const std::string& status) {
  // The room beyond the text is twice the style's focus-frame margin plus 8 px. The column only
  // ever widens, never narrows back.
  const int margin =
      2 * table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 8;
  const int needed = table->fontMetrics().horizontalAdvance(QString::fromLatin1(
                         status.data(), static_cast<qsizetype>(status.size()))) +
                     margin;
  if (needed > table->columnWidth(TransactionModel::Status))
    table->setColumnWidth(TransactionModel::Status, needed);
}

// Every command seen becomes a choice of the filter, in number order.
void FrameMonitor::Offer_Command(const DecodedFrame& f) {
  // Negative commands and ones already listed add nothing. Example: with 3 and 48 listed, a 13
  // walks past 3 and stops at 48, going in between them.
  if (f.command < 0 || commandBox->findData(f.command) >= 0) return;
  int at = 1;
  while (at < commandBox->count() && commandBox->itemData(at).toInt() < f.command)
    ++at;
  commandBox->insertItem(
      at,
      QString::number(f.command) + QStringLiteral(" ") +
          QString::fromLatin1(f.name.data(), static_cast<qsizetype>(f.name.size())),
      f.command);
}

void FrameMonitor::Filter_Command(int command) {
  // The anchors make command 1 match only "1", not "11" or "110", in the Command column's text.
  filter->setFilterRegularExpression(
      command < 0 ? QRegularExpression() : QRegularExpression(QStringLiteral("^%1$").arg(command)));
  const int index = commandBox->findData(command);
  // A command with no entry still filters, but leaves the box as it is.
  if (index >= 0 && commandBox->currentIndex() != index) commandBox->setCurrentIndex(index);
}

void FrameMonitor::Pause(bool paused) {
  paused_ = paused;
  pauseButton->setText(paused ? QStringLiteral("Resume") : QStringLiteral("Pause"));
  if (paused) return;
  // Held rows are shown oldest first, each through Show_Row, so filter choices, column width and
  // scrolling update as if they had arrived live.
  while (!held_.empty()) {
    Show_Row(std::move(held_.front()));
    held_.pop_front();
  }
}

QByteArray FrameMonitor::Shown_Text() const {
  QByteArray out;
  for (int i = 0; i < filter->rowCount(); ++i) {
    // Each proxy row is mapped back to its model row, so the text matches what the view lists, in
    // the same order.
    const MonitorRow& r = model->Row(filter->mapToSource(filter->index(i, 0)).row());
    out += QByteArray::fromStdString(TraceLine(r.frame, r.words)) + '\n';
  }
  return out;
}

void FrameMonitor::Save() {
  SaveWithChooser(
      this, prompter_, chooseSaveFile, QStringLiteral("Save…"),
      SuggestedName(QStringLiteral("Communication"), Selected_Tank(), QStringLiteral("txt")),
      QStringLiteral("Text files (*.txt)"), Shown_Text());
}

}  // namespace tv
