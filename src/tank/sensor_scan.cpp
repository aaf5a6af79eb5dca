#include "tank/sensor_scan.h"

#include <algorithm>

#include "comm/line_timing.h"
#include "comm/reply_scan.h"
#include "hart/hart_events.h"

namespace tv {
namespace {

// The scan's own session keeps its queue entries apart from every tank's.
constexpr int kScanTank = -1;
constexpr std::uint8_t kIdentity = 0;
constexpr std::uint8_t kReadTag = 13;

}  // namespace

SensorScan::SensorScan(Scheduler& scheduler, TCommunication_Base& channel, ScanOptions options)
    : scheduler_(scheduler), channel_(channel), options_(options), timer_(scheduler.createTimer()) {
  options_.first = std::clamp(options_.first, 0, kHighestAddress);
  options_.last = std::clamp(options_.last, options_.first, kHighestAddress);
  options_.tries = std::max(1, options_.tries);
}

SensorScan::~SensorScan() {
  timer_->setEnabled(false);
  giveBack();
}

void SensorScan::start() {
  if (running_) return;
  ownerReceive_ = channel_.OnReceiveData;
  ownerNoAnswer_ = channel_.OnNoAnswer;
  ownerFrameComplete_ = channel_.frameCompleteDelivery();
  // On a shared line the other tanks wait: a request kept waiting for its turn would count as
  // unanswered.
  channel_.Hold_Line(true);
  // A reply is taken as soon as it is whole, not after the quiet gap.
  channel_.setFrameCompleteDelivery(true);
  session_ = std::make_unique<THART_Base>(&channel_, kScanTank, queue_);
  // Direct sends: replies touch no queue.
  session_->Set_Calibration(true);
  session_->On_Command_0_Reply = [this] { identityReply(); };
  session_->On_Command_13_Reply = [this] { tagReply(); };
  channel_.OnReceiveData = [this](std::span<const std::uint8_t> msg, int count) {
    replied_ = false;
    const bool burstsOnly = HoldsOnlyBursts(msg, count);
    const bool passed = session_->ProcessDeviceReply(msg, count);
    answered(replied_, burstsOnly);
    return passed;
  };
  // A HART-IP server that says no device answered.
  channel_.OnNoAnswer = [this] {
    if (waiting_) noAnswer();
  };
  running_ = true;
  found_.clear();
  asked_ = 0;
  address_ = options_.first;
  step_ = Step::Identity;
  tries_ = 0;
  Raise(onAddress, address_, 0);
  ask();
}

void SensorScan::ask() {
  if (!running_) return;
  // A device in burst mode (or noise) is on the line: the request goes in the gap after it.
  if (channel_.unaskedArriving() || channel_.Get_Byte_Count() != 0) {
    afterGap(&SensorScan::ask);
    return;
  }
  ++tries_;
  if (step_ == Step::Identity) session_->Set_SensorPollingAddress(address_);
  session_->SendCommand_byValue(step_ == Step::Identity ? kIdentity : kReadTag, "", "",
                                queue_.clock()(), 0, 0, 0);
  waiting_ = true;
  sentAtMs_ = scheduler_.nowMs();
  const auto sent = session_->Get_Send_Buffer();
  const std::size_t requestBytes = session_->Get_PreambleStr().size() + sent.size();
  timer_->setOnTimer([this] { waitForAnswer(); });
  timer_->setInterval(AnswerWindowMs(channel_.Get_CommType(), requestBytes));
  timer_->restart();
}

// The master's time-out has passed: silence is no answer; an answer begun is waited for until
// it is in (a whole reply goes on at once).
void SensorScan::waitForAnswer() {
  timer_->setEnabled(false);
  if (!waiting_) return;
  const std::int64_t left = sentAtMs_ + kLongestAnswerMs - scheduler_.nowMs();
  if (channel_.Get_Byte_Count() != 0 && left > 0) {
    timer_->setInterval(
        static_cast<int>(std::min<std::int64_t>(left, GapMs(channel_.Get_CommType()))));
    timer_->restart();
    return;
  }
  if (channel_.Get_Byte_Count() != 0) {
    channel_.Clear_Buffer();
    garbled();
    return;
  }
  noAnswer();
}

// What came back: the reply asked for, a burst frame (no answer: the wait goes on), or anything
// else (noise, a bad checksum, another address), which is asked again.
void SensorScan::answered(bool accepted, bool burstsOnly) {
  if (!waiting_ || accepted || burstsOnly) return;
  garbled();
}

void SensorScan::garbled() {
  waiting_ = false;
  timer_->setEnabled(false);
  if (tries_ < options_.tries) {
    afterGap(&SensorScan::ask);
    return;
  }
  noAnswer();
}

// Nothing for this request: the address is silent (or its tag unread), and the scan goes on.
void SensorScan::noAnswer() {
  waiting_ = false;
  timer_->setEnabled(false);
  if (step_ == Step::Tag && current_) {
    found_.push_back(*current_);
    Raise(onFound, found_.back());
  }
  afterGap(&SensorScan::next);
}

void SensorScan::identityReply() {
  if (step_ != Step::Identity || !waiting_) return;
  // A reply from another address (late, or a sensor answering wrongly) is not this one's.
  if (session_->Get_PollingAddress() != address_) return;
  replied_ = true;
  waiting_ = false;
  current_ = ScanFound{address_, TakeIdentity(*session_), "", false};
  step_ = Step::Tag;
  tries_ = 0;
  // The reply is still being handled: the tag request goes out once the line has turned round.
  afterGap(&SensorScan::ask);
}

void SensorScan::tagReply() {
  if (step_ != Step::Tag || !current_ || !waiting_) return;
  replied_ = true;
  waiting_ = false;
  // The packed tag comes padded with blanks to its eight characters.
  std::string tag = session_->Get_Tag();
  tag.erase(tag.find_last_not_of(' ') + 1);
  current_->tag = std::move(tag);
  current_->tagRead = true;
  found_.push_back(*current_);
  current_.reset();
  Raise(onFound, found_.back());
  afterGap(&SensorScan::next);
}

// The next step once the line has been free for a primary master's gap.
void SensorScan::afterGap(void (SensorScan::*step)()) {
  timer_->setOnTimer([this, step] {
    timer_->setEnabled(false);
    (this->*step)();
  });
  timer_->setInterval(GapMs(channel_.Get_CommType()));
  timer_->restart();
}

void SensorScan::next() {
  timer_->setEnabled(false);
  current_.reset();
  ++asked_;
  if (address_ >= options_.last) {
    finish(false);
    return;
  }
  ++address_;
  step_ = Step::Identity;
  tries_ = 0;
  Raise(onAddress, address_, asked_);
  if (running_) ask();
}

void SensorScan::cancel() {
  if (running_) finish(true);
}

void SensorScan::finish(bool cancelled) {
  timer_->setEnabled(false);
  running_ = false;
  waiting_ = false;
  giveBack();
  Raise(onDone, cancelled);
}

// The session itself stays until the next start or the end: a handler of its own reply may have
// ended the scan. What it would have cleared after that reply is cleared here.
void SensorScan::giveBack() {
  if (!session_ || session_->Get_Comm_Channel() == nullptr) return;
  session_->Free_Comm_Channel();
  channel_.Hold_Line(false);
  channel_.Clear_Buffer();
  channel_.setFrameCompleteDelivery(ownerFrameComplete_);
  channel_.OnReceiveData = ownerReceive_;
  channel_.OnNoAnswer = ownerNoAnswer_;
  ownerReceive_ = nullptr;
  ownerNoAnswer_ = nullptr;
}

}  // namespace tv
