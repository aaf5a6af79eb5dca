#pragma once

#include <functional>
#include <memory>
#include <string>

#include "event/scheduler.h"
#include "hart/hart_base.h"

namespace tv {

// One request at a time to a sensor whose polling is paused, as a dialog sends it: sent at
// once and again every second until its reply comes, for at most `giveUpMs`. A busy or
// delayed-response answer, or a reply the sensor could not read, is no answer: the request
// goes again. The reply's data are in the session when `done` runs.
class RequestRunner {
 public:
  static constexpr int kResendMs = 1000;

  enum class Outcome {
    Answered,  // the reply to the command, with its data
    Refused,   // an error response code; `status` says which
    NoAnswer,  // nothing usable within the time given
  };
  using Done = std::function<void(Outcome outcome, const std::string& status)>;

  RequestRunner(THART_Base& h, Scheduler& scheduler, int giveUpMs);
  ~RequestRunner();
  RequestRunner(const RequestRunner&) = delete;
  RequestRunner& operator=(const RequestRunner&) = delete;

  // `send` puts the request on the line; it is called again at every resend.
  void Ask(int command, std::function<void()> send, Done done);
  // Stops the request under way: no more resends, and its `done` is not called.
  void Cancel();

 private:
  void Replied(int command);
  void Resend();
  void Finish(Outcome outcome, const std::string& status);

  THART_Base& h_;
  Scheduler& scheduler_;
  int giveUpMs_;
  TOn_debug kept_;
  std::unique_ptr<Timer> resend_;
  std::unique_ptr<Timer> after_;  // runs `done` once the reply's data are read
  int command_ = -1;
  std::function<void()> send_;
  Done done_;
  std::int64_t deadline_ = 0;
  Outcome outcome_ = Outcome::NoAnswer;
  std::string status_;
};

}  // namespace tv
