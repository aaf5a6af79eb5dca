#include "event/timer.h"

namespace tv {

Timer::~Timer() {
  host_.disarm(*this);
}

void Timer::setInterval(int ms) {
  if (ms == interval_) return;
  interval_ = ms;
  update();
}

void Timer::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  update();
}

void Timer::setOnTimer(Handler handler) {
  handler_ = std::move(handler);
  update();
}

void Timer::restart() {
  enabled_ = true;
  update();
}

void Timer::update() {
  host_.disarm(*this);
  if (running()) host_.arm(*this, interval_);
}

void Timer::fire() {
  if (!running()) return;
  host_.arm(*this, interval_);
  // A local copy: the handler may replace itself, or destroy this timer's owner.
  Handler handler = handler_;
  handler();
}

}  // namespace tv
