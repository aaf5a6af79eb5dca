#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "store/device_row.h"

namespace tv {

// tbDevice in memory: the rows of tank.dat in ID order, with a cursor and an end-of-table flag
// that behave like a dataset's: Next on the last row sets the flag and stays there.
class DeviceTable {
 public:
  // Replaces the rows (sorted by ID) and puts the cursor on the first.
  void Assign(std::vector<DeviceRow> rows);
  // Orders the rows by ID; the cursor stays on its row.
  void SortById();

  std::size_t Count() const { return rows_.size(); }
  bool Empty() const { return rows_.empty(); }
  const DeviceRow& Row(std::size_t index) const { return rows_[index]; }
  std::optional<std::size_t> Find(int id) const;

  void First();
  void Last();
  void Next();
  void MoveTo(std::size_t index);
  bool Eof() const { return eof_; }
  // The cursor's row; nullptr on an empty table.
  const DeviceRow* Current() const;

  // Memory only: the caller has written the file first.
  void Append(DeviceRow row);
  void Erase(std::size_t index);
  // Returns the row's index after its ID has put it in place.
  std::size_t ReplaceDevice(std::size_t index, const TDevice_Record& device);
  void ReplaceTank(std::size_t index, const TTank_Record& tank);

 private:
  std::vector<DeviceRow> rows_;
  std::size_t cursor_ = 0;
  bool eof_ = true;
};

}  // namespace tv
