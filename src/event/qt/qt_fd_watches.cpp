/*
 * Watches descriptors for the GUI through one epoll set, whose own descriptor sits behind a single
 * Qt socket notifier. When that notifier fires, Dispatch drains the ready events and routes each
 * one by descriptor to its Watch through a map that Watch objects add themselves to and erase
 * themselves from. A descriptor the set already holds, or one epoll refuses, gets a NotifierWatch
 * with socket notifiers of its own. Callers own the returned watch, and destroying it ends the
 * interest.
 */
#include "event/qt/qt_fd_watches.h"

#include <sys/epoll.h>
#include <unistd.h>

#include <array>

namespace tv {
namespace {

// Its own socket notifiers, for a descriptor epoll refuses.
class NotifierWatch : public FdWatch {
 public:
  // The write notifier starts disabled and the read notifier enabled, matching the defaults of the
  // epoll-backed Watch.
  NotifierWatch(int fd, std::function<void()> onReadable, std::function<void()> onWritable)
      : onReadable_(std::move(onReadable)), onWritable_(std::move(onWritable)) {
    if (onReadable_) {
      read_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
      QObject::connect(read_.get(), &QSocketNotifier::activated, [this] {
        // Called through a copy, so the callback may destroy this watch, and with it the stored
        // function, while it runs.
        auto cb = onReadable_;
        cb();
      });
    }
    if (onWritable_) {
      write_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write);
      write_->setEnabled(false);
      QObject::connect(write_.get(), &QSocketNotifier::activated, [this] {
        auto cb = onWritable_;
        cb();
      });
    }
  }
  void setWriteInterest(bool on) override {
    if (write_) write_->setEnabled(on);
  }
  void setReadInterest(bool on) override {
    if (read_) read_->setEnabled(on);
  }

 private:
  std::function<void()> onReadable_;
  std::function<void()> onWritable_;
  std::unique_ptr<QSocketNotifier> read_;
  std::unique_ptr<QSocketNotifier> write_;
};

}  // namespace

class QtFdWatches::Watch : public FdWatch {
 public:
  Watch(QtFdWatches& set, int fd, std::function<void()> onReadable,
        std::function<void()> onWritable)
      : set_(set),
        fd_(fd),
        onReadable_(std::move(onReadable)),
        onWritable_(std::move(onWritable)) {}
  // Leaves both the epoll set and the map, so events still queued for this descriptor in a
  // Dispatch batch find nothing.
  ~Watch() override {
    ::epoll_ctl(set_.epoll_, EPOLL_CTL_DEL, fd_, nullptr);
    set_.watches_.erase(fd_);
  }

  // Added with read interest on (if there is a reader) and write interest off.
  bool Add() { return Control(EPOLL_CTL_ADD); }
  void setWriteInterest(bool on) override {
    if (!onWritable_ || on == writing_) return;
    writing_ = on;
    Control(EPOLL_CTL_MOD);
  }
  // Out of the set's interest, a byte arriving wakes nobody, not even inside the kernel.
  void setReadInterest(bool on) override {
    if (!onReadable_ || on == reading_) return;
    reading_ = on;
    Control(EPOLL_CTL_MOD);
  }
  // Level-triggered, as poll(2): a hang-up or an error wakes the reader.
  void Ready(std::uint32_t events) const {
    // At most one callback per event. Because the set is level-triggered, a pending write
    // readiness comes back on the next pass.
    const bool readable = (events & (EPOLLIN | EPOLLHUP | EPOLLERR)) != 0;
    if (readable && onReadable_) {
      auto cb = onReadable_;
      cb();
    } else if ((events & EPOLLOUT) != 0 && onWritable_) {
      auto cb = onWritable_;
      cb();
    }
  }

 private:
  bool Control(int op) {
    epoll_event e{};
    // reading_ starts true, so a watch with a reader is added with EPOLLIN. epoll reports hang-ups
    // and errors whatever the mask holds.
    e.events = (onReadable_ && reading_ ? EPOLLIN : 0u) | (writing_ ? EPOLLOUT : 0u);
    e.data.fd = fd_;
    return ::epoll_ctl(set_.epoll_, op, fd_, &e) == 0;
  }

  QtFdWatches& set_;
  int fd_;
  std::function<void()> onReadable_;
  std::function<void()> onWritable_;
  bool writing_ = false;
  bool reading_ = true;
};

// If epoll_create1 fails, epoll_ stays negative and no notifier is made, so every watch() falls
// back to NotifierWatch.
QtFdWatches::QtFdWatches() : epoll_(::epoll_create1(EPOLL_CLOEXEC)) {
  if (epoll_ < 0) return;
  ready_ = std::make_unique<QSocketNotifier>(epoll_, QSocketNotifier::Read);
  QObject::connect(ready_.get(), &QSocketNotifier::activated, [this] { Dispatch(); });
}

QtFdWatches::~QtFdWatches() {
  // The notifier goes first, so it never watches a descriptor already closed.
  ready_.reset();
  if (epoll_ >= 0) ::close(epoll_);
}

std::unique_ptr<FdWatch> QtFdWatches::watch(int fd, std::function<void()> onReadable,
                                            std::function<void()> onWritable) {
  // Also falls back when EPOLL_CTL_ADD fails, for example for a regular file, which epoll rejects.
  if (epoll_ >= 0 && watches_.count(fd) == 0) {
    auto w = std::make_unique<Watch>(*this, fd, onReadable, onWritable);
    if (w->Add()) {
      // The map holds a non-owning pointer. The caller owns the Watch, and its destructor removes
      // this entry.
      watches_[fd] = w.get();
      return w;
    }
  }
  return std::make_unique<NotifierWatch>(fd, std::move(onReadable), std::move(onWritable));
}

// A watch's callback may end other watches, or its own: each is looked up as it comes.
void QtFdWatches::Dispatch() {
  std::array<epoll_event, 32> events{};
  // Timeout 0, since the notifier has already reported events pending. At most 32 are taken per
  // call; the rest keep the epoll descriptor readable, and the notifier fires again.
  const int n = ::epoll_wait(epoll_, events.data(), static_cast<int>(events.size()), 0);
  for (int i = 0; i < n; ++i) {
    // Looked up per event, so a watch destroyed by an earlier callback in this batch is skipped.
    const auto it = watches_.find(events[static_cast<std::size_t>(i)].data.fd);
    if (it != watches_.end()) it->second->Ready(events[static_cast<std::size_t>(i)].events);
  }
}

}  // namespace tv
