/*
 * Stands between the session's On_Debug handler and a dialog's single request. The constructor
 * keeps the earlier handler and installs one that calls it and then Replied; the destructor puts
 * it back. Ask sends at once and starts the one-second resend timer. A matching or refused reply
 * stops that timer and starts the 1 ms after_ timer, so `done` runs from the scheduler once the
 * session has read the reply, not from inside the handler.
 */
#include "settings/request_runner.h"

namespace tv {

RequestRunner::RequestRunner(THART_Base& h, Scheduler& scheduler, int giveUpMs)
    : h_(h),
      scheduler_(scheduler),
      giveUpMs_(giveUpMs),
      kept_(h.On_Debug),
      resend_(scheduler.createTimer()),
      after_(scheduler.createTimer()) {
  // The kept handler runs first, so earlier listeners still see every message.
  h_.On_Debug = [this](Msg_t msg, int count, int command) {
    Raise(kept_, msg, count, command);
    Replied(command);
  };
  resend_->setInterval(kResendMs);
  resend_->setOnTimer([this] { Resend(); });
  after_->setInterval(1);
  after_->setOnTimer([this] {
    after_->setEnabled(false);
    Finish(outcome_, status_);
  });
}

RequestRunner::~RequestRunner() {
  h_.On_Debug = kept_;
}

void RequestRunner::Ask(int command, std::function<void()> send, Done done) {
  command_ = command;
  send_ = std::move(send);
  done_ = std::move(done);
  // An absolute deadline, checked at each tick. With giveUpMs 3500 the request is sent again at 1,
  // 2 and 3 s, and at 4 s the result is NoAnswer.
  deadline_ = scheduler_.nowMs() + giveUpMs_;
  send_();
  resend_->setEnabled(true);
}

void RequestRunner::Cancel() {
  command_ = -1;
  resend_->setEnabled(false);
  after_->setEnabled(false);
  done_ = nullptr;
  send_ = nullptr;
}

// The session calls this before it reads the reply's data (an error reply comes as -1).
void RequestRunner::Replied(int command) {
  // No request is under way, so the message is not ours.
  if (command_ < 0) return;
  if (command == command_) {
    outcome_ = Outcome::Answered;
  } else if (command == -1 && h_.Get_Status_Error() && !h_.Get_Busy() && !h_.Get_DelayResponce()) {
    outcome_ = Outcome::Refused;
  } else {
    return;  // busy, delayed, or a request the sensor could not read: sent again
  }
  status_ = h_.Get_StatusString();
  command_ = -1;
  resend_->setEnabled(false);
  after_->setEnabled(true);
}

void RequestRunner::Resend() {
  if (scheduler_.nowMs() >= deadline_) {
    command_ = -1;
    resend_->setEnabled(false);
    Finish(Outcome::NoAnswer, {});
    return;
  }
  send_();
}

void RequestRunner::Finish(Outcome outcome, const std::string& status) {
  // `done` is moved out before it runs so that it may call Ask again.
  auto done = std::move(done_);
  done_ = nullptr;
  if (done) done(outcome, status);
}

}  // namespace tv
