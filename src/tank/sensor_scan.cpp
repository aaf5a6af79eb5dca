#include "tank/sensor_scan.h"

#include <algorithm>

#include "hart/hart_events.h"

namespace tv {
namespace {

// The scan's own session keeps its queue entries apart from every tank's.
constexpr int kScanTank = -1;
constexpr std::uint8_t kIdentity = 0;
constexpr std::uint8_t kReadTag = 13;

}  // namespace

SensorScan::SensorScan(Scheduler& scheduler, TCommunication_Base& channel, ScanOptions options)
    : channel_(channel), options_(options), timer_(scheduler.createTimer()) {
  options_.first = std::clamp(options_.first, 0, kHighestAddress);
  options_.last = std::clamp(options_.last, options_.first, kHighestAddress);
  options_.tries = std::max(1, options_.tries);
  timer_->setOnTimer([this] { onTick(); });
}

SensorScan::~SensorScan() {
  timer_->setEnabled(false);
  giveBack();
}

void SensorScan::start() {
  if (running_) return;
  ownerReceive_ = channel_.OnReceiveData;
  // On a shared line the other tanks wait: a request kept waiting for its turn would count as
  // unanswered.
  channel_.Hold_Line(true);
  session_ = std::make_unique<THART_Base>(&channel_, kScanTank, queue_);
  // Direct sends: replies touch no queue.
  session_->Set_Calibration(true);
  session_->On_Command_0_Reply = [this] { identityReply(); };
  session_->On_Command_13_Reply = [this] { tagReply(); };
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
  ++tries_;
  if (step_ == Step::Identity) session_->Set_SensorPollingAddress(address_);
  session_->SendCommand_byValue(step_ == Step::Identity ? kIdentity : kReadTag, "", "",
                                queue_.clock()(), 0, 0, 0);
  timer_->setInterval(options_.replyMs);
  timer_->restart();
}

// No reply within the wait: ask again, or go on.
void SensorScan::onTick() {
  if (tries_ < options_.tries) {
    ask();
    return;
  }
  if (step_ == Step::Tag && current_) {
    found_.push_back(*current_);
    Raise(onFound, found_.back());
  }
  next();
}

void SensorScan::identityReply() {
  if (step_ != Step::Identity) return;
  // A reply from another address (late, or a sensor answering wrongly) is not this one's.
  if ((session_->Get_PollingAddress() & 0x3F) != address_) return;
  current_ = ScanFound{address_, TakeIdentity(*session_), "", false};
  step_ = Step::Tag;
  tries_ = 0;
  // The reply is still being handled: the tag request goes out once the line has turned round.
  timer_->setInterval(kAfterReplyMs);
  timer_->setOnTimer([this] {
    timer_->setOnTimer([this] { onTick(); });
    ask();
  });
  timer_->restart();
}

void SensorScan::tagReply() {
  if (step_ != Step::Tag || !current_) return;
  // The packed tag comes padded with blanks to its eight characters.
  std::string tag = session_->Get_Tag();
  tag.erase(tag.find_last_not_of(' ') + 1);
  current_->tag = std::move(tag);
  current_->tagRead = true;
  found_.push_back(*current_);
  current_.reset();
  Raise(onFound, found_.back());
  timer_->setInterval(kAfterReplyMs);
  timer_->setOnTimer([this] {
    timer_->setOnTimer([this] { onTick(); });
    next();
  });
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
  channel_.OnReceiveData = ownerReceive_;
  ownerReceive_ = nullptr;
}

}  // namespace tv
