/*
 * Holds the monitor's rows in a deque and turns each one into text for its column only when a view
 * asks. Append trims the front before it adds, so the table never passes kMaxRows. Each change is
 * wrapped in Qt's begin and end calls, so attached views and the sort/filter proxy stay in step.
 */
#include "tools/transaction_model.h"

#include "trace/frame_bytes.h"
#include "trace/transaction_decoder.h"

namespace tv {
namespace {

QString Text(const std::string& bytes) {
  // Texts from the sensor are 8-bit.
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

int TransactionModel::rowCount(const QModelIndex& parent) const {
  // The table is flat: only the invisible root has rows, so any valid parent reports zero.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TransactionModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

QVariant TransactionModel::data(const QModelIndex& index, int role) const {
  // Tooltips get the same text as the cells, so a long Data or Bytes value can still be read
  // whole.
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) return {};
  const MonitorRow& r = Row(index.row());
  switch (index.column()) {
    case Time:
      return Text(LocalClockText(r.frame.unixMs));
    case Direction:
      return Text(DirectionText(r.frame, r.words));
    case Command:
      // A negative command number shows as "?"; any other stays an int in the variant rather than
      // text.
      return r.words.command < 0 ? QVariant(QStringLiteral("?")) : QVariant(r.words.command);
    case Name:
      return Text(r.words.name);
    case Address:
      return Text(r.words.address);
    case Status:
      return Text(r.words.status);
    case Data:
      return Text(r.words.data);
    case Bytes:
      return Text(SpacedHex(r.frame.bytes));
    default:
      return {};
  }
}

QVariant TransactionModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  static const char* const kTitles[ColumnCount] = {"Time",    "Dir",    "Cmd",  "Name",
                                                   "Address", "Status", "Data", "Bytes"};
  return section >= 0 && section < ColumnCount ? QString::fromLatin1(kTitles[section]) : QVariant();
}

void TransactionModel::Append(MonitorRow row) {
  // With 20000 rows already held, row 0 is removed first, so the count is still 20000 after the
  // insert.
  if (rows_.size() >= kMaxRows) {
    beginRemoveRows({}, 0, 0);
    rows_.pop_front();
    endRemoveRows();
  }
  const int at = static_cast<int>(rows_.size());
  beginInsertRows({}, at, at);
  rows_.push_back(std::move(row));
  endInsertRows();
}

void TransactionModel::Clear() {
  beginResetModel();
  rows_.clear();
  endResetModel();
}

}  // namespace tv
