#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "event/scheduler.h"

namespace tv {

// The file descriptors a scheduler watches, and one poll(2) over them.
class FdWatchSet {
 public:
  FdWatchSet() = default;
  FdWatchSet(const FdWatchSet&) = delete;
  FdWatchSet& operator=(const FdWatchSet&) = delete;
  ~FdWatchSet();

  std::unique_ptr<FdWatch> add(int fd, std::function<void()> onReadable,
                               std::function<void()> onWritable);
  bool empty() const { return entries_.empty(); }

  // Waits up to timeoutMs (-1: no limit) and runs the callbacks of the ready descriptors.
  // Returns false when poll failed for a reason other than a signal.
  bool poll(int timeoutMs);

 private:
  struct Entry {
    int fd;
    std::function<void()> onReadable;
    std::function<void()> onWritable;
    bool wantRead = true;
    bool wantWrite = false;
    bool removed = false;
  };
  class Watch;
  void remove(Entry* entry);

  std::vector<std::shared_ptr<Entry>> entries_;
};

}  // namespace tv
