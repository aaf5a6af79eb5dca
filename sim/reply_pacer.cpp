/*
 * Gives each reply byte its time on the line and hands over due bytes from a single timer. send
 * starts a reply at the later of two times: turnaround after the request, or the end of the
 * previous reply. It stamps every byte and advances lineFreeAtMs_. onTimer delivers everything due
 * in one call, but stops at a line break so the break is reported on its own.
 */
#include "sim/reply_pacer.h"

#include <algorithm>
#include <vector>

namespace tv::sim {

ReplyPacer::ReplyPacer(Scheduler& scheduler, Deliver deliver, LineTiming timing)
    : scheduler_(scheduler),
      deliver_(std::move(deliver)),
      timing_(timing),
      timer_(scheduler.createTimer()) {
  timer_->setOnTimer([this] { onTimer(); });
}

void ReplyPacer::send(const Transmission& transmission, std::int64_t madeAtMs) {
  // For a reply made at 1000, with turnaround 20 and the line free at 900, the first byte goes at
  // 1020; with the line free at 1100, it goes at 1100.
  std::int64_t start = std::max(madeAtMs + timing_.turnaroundMs, lineFreeAtMs_);
  for (const Segment& segment : transmission) {
    start += segment.delayMs;
    for (std::size_t k = 0; k < segment.bytes.size(); ++k)
      queue_.push_back({start + byteTimeMs(k, timing_.baud), segment.bytes[k], segment.lineBreak});
    start += byteTimeMs(segment.bytes.size(), timing_.baud);
  }
  lineFreeAtMs_ = start;
  arm();
}

void ReplyPacer::clear() {
  queue_.clear();
  timer_->setEnabled(false);
}

void ReplyPacer::arm() {
  timer_->setEnabled(false);
  if (queue_.empty()) return;
  const std::int64_t wait = queue_.front().atMs - scheduler_.nowMs();
  // An overdue byte still gets a 1 ms interval, so the timer is never set to zero or a negative
  // value.
  timer_->setInterval(static_cast<int>(std::max<std::int64_t>(1, wait)));
  timer_->setEnabled(true);
}

void ReplyPacer::onTimer() {
  const std::int64_t now = scheduler_.nowMs();
  std::vector<std::uint8_t> due;
  bool lineBreak = false;
  // A break ends the bytes delivered together: it is announced on its own.
  while (!queue_.empty() && queue_.front().atMs <= now && !lineBreak) {
    // Without onLineBreak, a break segment's bytes go out as ordinary data.
    lineBreak = queue_.front().lineBreak && onLineBreak;
    if (!lineBreak) due.push_back(queue_.front().byte);
    queue_.pop_front();
  }
  // The timer is rearmed before the callbacks, so a send made from inside them finds the timer
  // already set for the remaining queue.
  arm();
  if (!due.empty()) deliver_(due);
  if (lineBreak) onLineBreak();
}

}  // namespace tv::sim
