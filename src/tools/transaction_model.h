#pragma once

#include <QAbstractTableModel>
#include <deque>

#include "trace/transaction.h"

namespace tv {

// One line of the frame monitor: the frame and its words.
struct MonitorRow {
  Transaction frame;
  DecodedFrame words;
};

// The frame monitor's table: the newest transactions of one tank, at most kMaxRows of them (the
// oldest go first).
class TransactionModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { Time, Direction, Command, Name, Address, Status, Data, Bytes, ColumnCount };
  static constexpr int kMaxRows = 20000;

  explicit TransactionModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

  void Append(MonitorRow row);
  void Clear();
  const MonitorRow& Row(int i) const { return rows_[static_cast<std::size_t>(i)]; }

 private:
  std::deque<MonitorRow> rows_;
};

}  // namespace tv
