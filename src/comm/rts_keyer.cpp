/*
 * Keys RTS with a timer state machine. beginTransmit raises RTS and sets a hold deadline, and
 * endTransmit starts Draining. Each tick stays in Draining while bytes are queued, moves to
 * Trailing once the transmitter is empty, and lowers RTS only when the deadline has also passed.
 */
#include "comm/rts_keyer.h"

#include <algorithm>

namespace tv {

RtsKeyer::RtsKeyer(Scheduler& scheduler, Line line, int charTimeUs)
    : scheduler_(scheduler),
      line_(std::move(line)),
      charTimeUs_(charTimeUs),
      charTimeMs_(std::max(1, (charTimeUs + 999) / 1000)),
      timer_(scheduler.createTimer()) {
  timer_->setOnTimer([this] { onTimer(); });
}

void RtsKeyer::beginTransmit(std::size_t bytes) {
  timer_->setEnabled(false);
  phase_ = Phase::Idle;
  // Each byte is counted plus one extra: 3 bytes at 9166 us make 36664 us, rounded up to 37 ms
  // after now.
  const long long us = static_cast<long long>(bytes + 1) * charTimeUs_;
  holdUntilMs_ = scheduler_.nowMs() + (us + 999) / 1000;
  if (!on_) {
    line_.setRts(true);
    on_ = true;
  }
}

void RtsKeyer::endTransmit() {
  if (!on_) return;
  phase_ = Phase::Draining;
  timer_->setInterval(drainMs(line_.outputQueued()));
  timer_->restart();
}

void RtsKeyer::drop() {
  timer_->setEnabled(false);
  phase_ = Phase::Idle;
  if (on_) lower();
}

void RtsKeyer::onTimer() {
  const int queued = line_.outputQueued();
  if (queued > 0) {
    phase_ = Phase::Draining;
    timer_->setInterval(drainMs(queued));
    return;
  }
  if (phase_ == Phase::Draining) {
    // The queue is empty, but the UART's FIFO may still be sending.
    if (line_.transmitterEmpty()) phase_ = Phase::Trailing;
    // A tick with an empty queue in Trailing skips this block and goes on to the hold check.
    timer_->setInterval(charTimeMs_);
    return;
  }
  if (const std::int64_t now = scheduler_.nowMs(); now < holdUntilMs_) {
    timer_->setInterval(static_cast<int>(holdUntilMs_ - now));
    return;
  }
  timer_->setEnabled(false);
  phase_ = Phase::Idle;
  lower();
}

int RtsKeyer::drainMs(int queued) const {
  const long long us = static_cast<long long>(std::max(queued, 0)) * charTimeUs_;
  return std::max(1, static_cast<int>((us + 999) / 1000));
}

void RtsKeyer::lower() {
  line_.setRts(false);
  on_ = false;
}

}  // namespace tv
