#pragma once

#include <functional>

namespace tv {

class Timer;

// What a scheduler offers its timers: a countdown that calls Timer::fire() when it runs out.
class TimerHost {
 public:
  virtual ~TimerHost() = default;
  virtual void arm(Timer& timer, int delayMs) = 0;
  virtual void disarm(Timer& timer) = 0;
};

// A component timer: an interval in ms, an enabled flag and one handler. While enabled, with a
// non-zero interval and a handler, it fires every interval. Changing the interval or the handler
// restarts the countdown; enabling an enabled timer changes nothing. The handler may disable,
// re-enable, re-time or replace the handler of its own timer.
class Timer {
 public:
  using Handler = std::function<void()>;

  explicit Timer(TimerHost& host) : host_(host) {}
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  int Interval() const { return interval_; }
  void setInterval(int ms);
  bool Enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  void setOnTimer(Handler handler);
  bool hasHandler() const { return static_cast<bool>(handler_); }

  // Stop, then start again: a full interval from now.
  void restart();

  // Called by the host when the countdown has run out.
  void fire();

 private:
  void update();
  bool running() const { return enabled_ && interval_ > 0 && handler_; }

  TimerHost& host_;
  int interval_ = 1000;
  bool enabled_ = false;
  Handler handler_;
};

}  // namespace tv
