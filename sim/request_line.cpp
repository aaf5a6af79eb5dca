/*
 * Delays the master's writes by their time on a serial line. send queues each write as one block,
 * due when its last byte has crossed, and never starting before the previous block's end. onTimer
 * passes all due blocks to the arrive callback together with the current time.
 */
#include "sim/request_line.h"

#include <algorithm>

#include "sim/reply_pacer.h"

namespace tv::sim {

RequestLine::RequestLine(Scheduler& scheduler, Arrive arrive, int baud)
    : scheduler_(scheduler),
      arrive_(std::move(arrive)),
      baud_(baud),
      timer_(scheduler.createTimer()) {
  timer_->setOnTimer([this] { onTimer(); });
}

void RequestLine::send(std::span<const std::uint8_t> bytes) {
  const std::int64_t start = std::max(scheduler_.nowMs(), freeAtMs_);
  // At 1200 baud a 10-byte write takes 91 ms: sent at 0, it is due at 91, and a second one sent at
  // 50 waits and is due at 182.
  freeAtMs_ = start + byteTimeMs(bytes.size(), baud_);
  crossing_.push_back({freeAtMs_, {bytes.begin(), bytes.end()}});
  arm();
}

void RequestLine::clear() {
  crossing_.clear();
  timer_->setEnabled(false);
}

void RequestLine::arm() {
  timer_->setEnabled(false);
  if (crossing_.empty()) return;
  const std::int64_t wait = crossing_.front().dueMs - scheduler_.nowMs();
  timer_->setInterval(static_cast<int>(std::max<std::int64_t>(1, wait)));
  timer_->setEnabled(true);
}

void RequestLine::onTimer() {
  const std::int64_t now = scheduler_.nowMs();
  std::vector<std::uint8_t> arrived;
  // Due blocks are joined into one arrival, so a request written in pieces reaches the sensor in
  // one call.
  while (!crossing_.empty() && crossing_.front().dueMs <= now) {
    const auto& b = crossing_.front().bytes;
    arrived.insert(arrived.end(), b.begin(), b.end());
    crossing_.pop_front();
  }
  arm();
  // The timer is rearmed before calling out, so a send made by the callback finds the timer in a
  // consistent state.
  arrive_(arrived, now);
}

}  // namespace tv::sim
