/*
 * Keeps the watched descriptors as shared entries and turns them into one poll(2) call per poll().
 * add() stores an entry and returns a Watch that holds a reference to it. The watch's setters
 * change the entry's interest flags, which the next poll reads when it builds its pollfd array.
 * Destroying the watch marks the entry removed and erases it. Dispatch runs over a copy of the
 * entry list, so callbacks may add or end watches meanwhile.
 */
#include "event/fd_watch_set.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>

namespace tv {

class FdWatchSet::Watch : public FdWatch {
 public:
  Watch(FdWatchSet& set, std::shared_ptr<Entry> entry) : set_(&set), entry_(std::move(entry)) {}
  ~Watch() override {
    if (set_ != nullptr) set_->remove(entry_.get());
  }
  void setWriteInterest(bool on) override { entry_->wantWrite = on; }
  void setReadInterest(bool on) override { entry_->wantRead = on; }
  void detach() { set_ = nullptr; }

 private:
  FdWatchSet* set_;
  std::shared_ptr<Entry> entry_;
};

FdWatchSet::~FdWatchSet() {
  // Watches that outlive the set must not reach back into it.
  for (auto& e : entries_)
    e->removed = true;
}

std::unique_ptr<FdWatch> FdWatchSet::add(int fd, std::function<void()> onReadable,
                                         std::function<void()> onWritable) {
  auto entry = std::make_shared<Entry>();
  entry->fd = fd;
  entry->onReadable = std::move(onReadable);
  entry->onWritable = std::move(onWritable);
  entries_.push_back(entry);
  return std::make_unique<Watch>(*this, entry);
}

void FdWatchSet::remove(Entry* entry) {
  entry->removed = true;
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                [entry](const auto& e) { return e.get() == entry; }),
                 entries_.end());
}

bool FdWatchSet::poll(int timeoutMs) {
  std::vector<pollfd> fds;
  fds.reserve(entries_.size());
  for (const auto& e : entries_) {
    // With no readable callback, or with read interest off, the entry asks for no input events,
    // but poll still reports a hang-up or an error for it.
    short events = e->onReadable && e->wantRead ? POLLIN : 0;
    if (e->wantWrite && e->onWritable) events = static_cast<short>(events | POLLOUT);
    fds.push_back(pollfd{e->fd, events, 0});
  }
  int n = ::poll(fds.data(), fds.size(), timeoutMs);
  // A signal interrupting the wait counts as success with nothing ready, so the caller just polls
  // again.
  if (n < 0) return errno == EINTR;
  if (n == 0) return true;
  // Callbacks may add or remove watches: keep the entries alive and skip removed ones.
  std::vector<std::shared_ptr<Entry>> snapshot = entries_;
  // fds and the snapshot have equal length and order, because nothing runs between building one
  // and copying the other. Watches added by a callback sit past the end and wait for the next
  // poll.
  for (std::size_t i = 0; i < fds.size(); ++i) {
    const auto& e = snapshot[i];
    const short re = fds[i].revents;
    if (re == 0) continue;
    if (!e->removed && (re & (POLLIN | POLLHUP | POLLERR)) && e->onReadable) {
      auto cb = e->onReadable;
      cb();
    }
    if (!e->removed && (re & POLLOUT) && e->wantWrite && e->onWritable) {
      auto cb = e->onWritable;
      cb();
    }
  }
  return true;
}

}  // namespace tv
