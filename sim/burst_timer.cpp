/*
 * Sends a line's burst messages through one reusable timer: each firing either waits until the
 * line has been quiet for quietMs_, or sends every burst now due and re-arms for the next time the
 * responder reports.
 */
#include "sim/burst_timer.h"

#include <algorithm>

namespace tv::sim {

BurstTimer::BurstTimer(Scheduler& scheduler, Responder& line, LineFreeAt lineFreeAt, Send send)
    : scheduler_(scheduler),
      line_(line),
      lineFreeAt_(std::move(lineFreeAt)),
      send_(std::move(send)),
      timer_(scheduler.createTimer()) {
  timer_->setOnTimer([this] { onTimer(); });
  if (const auto next = line_.nextBurstMs()) arm(*next);
}

void BurstTimer::arm(std::int64_t atMs) {
  // The interval is at least 1 ms, so a due time already past (atMs 95 at now 100) still fires on
  // the next tick.
  timer_->setInterval(static_cast<int>(std::max<std::int64_t>(1, atMs - scheduler_.nowMs())));
  timer_->restart();
}

void BurstTimer::onTimer() {
  // The timer stays off unless arm runs again below, so it stops when the line reports no next
  // burst.
  timer_->setEnabled(false);
  const std::int64_t now = scheduler_.nowMs();
  const std::int64_t quietFrom = lineFreeAt_() + quietMs_;
  if (quietFrom > now) {
    arm(quietFrom);
    return;
  }
  for (const Transmission& burst : line_.bursts(now))
    send_(burst, now);
  if (const auto next = line_.nextBurstMs()) arm(*next);
}

}  // namespace tv::sim
