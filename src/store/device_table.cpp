/*
 * Keeps tank.dat's rows in memory, sorted by device ID, with a dataset-style cursor and end flag.
 * Every change moves the cursor onto the row it touched. Find's binary search relies on the sorted
 * order that Assign, SortById, Append and ReplaceDevice keep.
 */
#include "store/device_table.h"

#include <algorithm>

namespace tv {
namespace {

bool ById(const DeviceRow& a, const DeviceRow& b) {
  return a.Device.Device_ID < b.Device.Device_ID;
}

}  // namespace

void DeviceTable::Assign(std::vector<DeviceRow> rows) {
  rows_ = std::move(rows);
  // A stable sort keeps rows with equal IDs in the order they were given.
  std::stable_sort(rows_.begin(), rows_.end(), ById);
  First();
}

void DeviceTable::SortById() {
  if (rows_.empty()) return;
  const int id = rows_[cursor_].Device.Device_ID;
  std::stable_sort(rows_.begin(), rows_.end(), ById);
  cursor_ = *Find(id);
}

std::optional<std::size_t> DeviceTable::Find(int id) const {
  // Binary search over the ID order; among equal IDs it finds the first.
  const auto it = std::lower_bound(rows_.begin(), rows_.end(), id, [](const DeviceRow& r, int v) {
    return r.Device.Device_ID < v;
  });
  if (it == rows_.end() || it->Device.Device_ID != id) return std::nullopt;
  return static_cast<std::size_t>(it - rows_.begin());
}

void DeviceTable::First() {
  cursor_ = 0;
  eof_ = rows_.empty();
}

void DeviceTable::Last() {
  cursor_ = rows_.empty() ? 0 : rows_.size() - 1;
  eof_ = rows_.empty();
}

void DeviceTable::Next() {
  // On the last row the cursor stays put and only the end flag is set.
  if (cursor_ + 1 < rows_.size()) {
    ++cursor_;
  } else {
    eof_ = true;
  }
}

void DeviceTable::MoveTo(std::size_t index) {
  cursor_ = index;
  eof_ = false;
}

const DeviceRow* DeviceTable::Current() const {
  return rows_.empty() ? nullptr : &rows_[cursor_];
}

void DeviceTable::Append(DeviceRow row) {
  // upper_bound places a new row after any row with the same ID.
  const auto it = std::upper_bound(rows_.begin(), rows_.end(), row, ById);
  cursor_ = static_cast<std::size_t>(rows_.insert(it, std::move(row)) - rows_.begin());
  eof_ = false;
}

void DeviceTable::Erase(std::size_t index) {
  rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(index));
  // The cursor stays at the erased index, or moves to the new last row; erasing row 2 of 3 leaves
  // it on row 1.
  cursor_ = std::min(index, rows_.empty() ? 0 : rows_.size() - 1);
  eof_ = rows_.empty();
}

std::size_t DeviceTable::ReplaceDevice(std::size_t index, const TDevice_Record& device) {
  rows_[index].Device = device;
  // Keeps the tank half's ID in step, then resorts, since the ID may have changed.
  rows_[index].Tank.Device_ID = device.Device_ID;
  cursor_ = index;
  eof_ = false;
  SortById();
  return cursor_;
}

void DeviceTable::ReplaceTank(std::size_t index, const TTank_Record& tank) {
  const int id = rows_[index].Device.Device_ID;
  rows_[index].Tank = tank;
  // The tank half always takes the device half's ID, whatever the given record holds.
  rows_[index].Tank.Device_ID = id;
  cursor_ = index;
  eof_ = false;
}

}  // namespace tv
