#include "comm/line_arbiter.h"

#include <algorithm>
#include <utility>

#include "comm/comm_type.h"
#include "comm/communication_serial.h"
#include "comm/line_member.h"
#include "comm/line_timing.h"
#include "comm/reply_scan.h"

namespace tv {
namespace {

// The address a reply carries, as LineMember::Last_Address keeps a request's; empty when no
// reply frame is found.
std::vector<std::uint8_t> ReplyAddress(std::span<const std::uint8_t> answer) {
  const ReplyScan scan = ScanReply(answer, static_cast<int>(answer.size()));
  if (!scan.found) return {};
  const auto at = static_cast<std::size_t>(scan.iAddress);
  const bool isLong = answer[at] == 0x86;
  const std::size_t n = isLong ? 5 : 1;
  if (at + n >= answer.size()) return {};
  std::vector<std::uint8_t> address(answer.begin() + static_cast<std::ptrdiff_t>(at + 1),
                                    answer.begin() + static_cast<std::ptrdiff_t>(at + 1 + n));
  address[0] &= 0x3F;
  return address;
}

}  // namespace

LineArbiter::LineArbiter(Scheduler& scheduler, std::unique_ptr<TCommunication_Base> channel)
    : scheduler_(scheduler),
      channel_(std::move(channel)),
      watch_(scheduler.createTimer()),
      gapTimer_(scheduler.createTimer()) {
  channel_->OnReceiveData = [this](std::span<const std::uint8_t> msg, int count) {
    On_Answer(msg, count);
    return true;
  };
  channel_->OnStatusUpdate = [this](int panel, const std::string& text) { On_Status(panel, text); };
  channel_->OnLineReady = [this] {
    const std::vector<LineMember*> members = members_;
    for (LineMember* m : members)
      if (auto h = m->OnLineReady) h();
  };
  channel_->OnNoAnswer = [this] {
    if (inFlight_ == nullptr) return;
    LineMember* m = inFlight_;
    Transaction_Over();
    if (auto h = m->OnNoAnswer) h();
  };
  channel_->onFrameSent = [this](std::span<const std::uint8_t> bytes) {
    LineMember* m = Shared() ? inFlight_ : (members_.empty() ? nullptr : members_[0]);
    if (m != nullptr) m->Sent(bytes);
  };
  // Answers reach the members' logs through their own delivery; what the line threw away (a
  // line error) only here.
  channel_->onFrameReceived = [this](std::span<const std::uint8_t> bytes) {
    if (std::exchange(answerHandled_, false)) return;
    Overheard_By_All(bytes);
  };
  watch_->setOnTimer([this] { Watch(); });
  gapTimer_->setOnTimer([this] {
    gapTimer_->setEnabled(false);
    gap_ = false;
    Next();
  });
}

LineArbiter::~LineArbiter() {
  watch_->setEnabled(false);
  gapTimer_->setEnabled(false);
  channel_->OnReceiveData = nullptr;
  channel_->OnStatusUpdate = nullptr;
  channel_->OnNoAnswer = nullptr;
  channel_->OnLineReady = nullptr;
  channel_->onFrameSent = nullptr;
  channel_->onFrameReceived = nullptr;
}

std::unique_ptr<LineMember> LineArbiter::Join(const TDevice_Record& ADevice) {
  auto member = std::make_unique<LineMember>(ADevice, scheduler_, *this);
  members_.push_back(member.get());
  if (members_.size() == 2) Take_Up_Timers();
  Frame_Complete_Changed();
  return member;
}

void LineArbiter::Leave(LineMember& m) {
  std::erase(members_, &m);
  Withdraw(m);
  if (owner_ == &m) {
    owner_ = nullptr;
    holds_ = 0;
  }
  if (inFlight_ == &m) Transaction_Over();
  Frame_Complete_Changed();
  if (members_.empty()) {
    watch_->setEnabled(false);
    gapTimer_->setEnabled(false);
    if (auto h = OnEmpty) h();  // may destroy this arbiter: nothing after it
    return;
  }
  Next();
}

void LineArbiter::Open_For(LineMember& m) {
  if (!opened_) {
    channel_->Open();
    opened_ = true;
    return;
  }
  for (const auto& [panel, text] : statuses_)
    m.Show_Status(panel, text);
}

void LineArbiter::On_Status(int panel, const std::string& text) {
  // Panels 4, 5 and 6 are one field in three colours: only the last of them is kept.
  const auto same = [panel](const auto& s) {
    return s.first == panel || (panel >= 4 && s.first >= 4);
  };
  std::erase_if(statuses_, same);
  statuses_.emplace_back(panel, text);
  const std::vector<LineMember*> members = members_;
  for (LineMember* m : members)
    m->Show_Status(panel, text);
}

// A shared line takes a whole reply at once, whatever its tanks' pace: the quiet gap a tank alone
// waits would otherwise keep every other tank off the line for as long again as the reply.
void LineArbiter::Frame_Complete_Changed() {
  const bool on =
      Shared() || std::any_of(members_.begin(), members_.end(),
                              [](const LineMember* m) { return m->frameCompleteDelivery(); });
  if (on != channel_->frameCompleteDelivery()) channel_->setFrameCompleteDelivery(on);
}

bool LineArbiter::Line_Free() const {
  return inFlight_ == nullptr && !gap_ && channel_->Get_Byte_Count() == 0;
}

int LineArbiter::Collecting_For(const LineMember& m) const {
  return !Shared() || inFlight_ == &m ? channel_->Get_Byte_Count() : 0;
}

void LineArbiter::Clear_Collecting(LineMember& m) {
  if (!Shared() || inFlight_ == &m) channel_->Clear_Buffer();
}

void LineArbiter::Submit(LineMember& m, int byteCount, const std::string& Preamble,
                         std::span<const std::uint8_t> Msg) {
  const auto count = static_cast<std::size_t>(std::clamp<long long>(
      static_cast<long long>(byteCount) + 1, 0, static_cast<long long>(Msg.size())));
  m.Note_Request(Msg.first(count));
  // Alone on the line, a tank sends when it likes, as on a line of its own; the transaction is
  // still watched, for a tank that joins while it is on the line.
  if (!Shared() || (Line_Free() && (owner_ == nullptr || owner_ == &m))) {
    Send_Now(m, byteCount, Preamble, Msg);
    return;
  }
  // The request waits for the line, in its place among the turns.
  std::vector<std::uint8_t> frame(Msg.begin(), Msg.begin() + static_cast<std::ptrdiff_t>(count));
  Queue(m, [this, &m, byteCount, Preamble, frame = std::move(frame)] {
    Send_Now(m, byteCount, Preamble, frame);
  });
}

void LineArbiter::Send_Now(LineMember& m, int byteCount, const std::string& Preamble,
                           std::span<const std::uint8_t> Msg) {
  m.Note_Request(Msg.first(std::min<std::size_t>(Msg.size(), byteCount + 1)));
  inFlight_ = &m;
  ++sends_;
  sentAtMs_ = scheduler_.nowMs();
  windowMs_ = AnswerWindowMs(channel_->Get_CommType(),
                             Preamble.size() + static_cast<std::size_t>(byteCount) + 1);
  if (Shared()) {
    watch_->setInterval(windowMs_);
    watch_->restart();
  }
  channel_->Send(byteCount, Preamble, Msg);
}

void LineArbiter::Request_Turn(LineMember& m, std::function<void()> grant) {
  if (!Shared()) {
    grant();
    return;
  }
  Queue(m, std::move(grant));
  Next();
}

void LineArbiter::Queue(LineMember& m, std::function<void()> action) {
  const auto mine = std::find_if(waiting_.begin(), waiting_.end(),
                                 [&m](const Waiting& w) { return w.member == &m; });
  if (mine != waiting_.end()) {
    mine->action = std::move(action);
  } else {
    waiting_.push_back({&m, std::move(action)});
  }
}

void LineArbiter::Withdraw(LineMember& m) {
  std::erase_if(waiting_, [&m](const Waiting& w) { return w.member == &m; });
}

void LineArbiter::Own(LineMember& m, bool own) {
  if (own) {
    if (owner_ != &m) holds_ = 0;
    owner_ = &m;
    ++holds_;
    return;
  }
  if (owner_ != &m) return;
  if (--holds_ > 0) return;
  Disown(m);
}

void LineArbiter::Disown(LineMember& m) {
  if (owner_ != &m) return;
  owner_ = nullptr;
  holds_ = 0;
  Next();
}

// The next turn, while the line is free: the owner's, or the first asked for. A turn that sends
// nothing (its tank found an answer still arriving) passes the line on at once.
void LineArbiter::Next() {
  for (std::size_t tries = waiting_.size(); tries > 0; --tries) {
    if (!Line_Free()) {
      // Bytes nobody asked for are on the line: wait until it is quiet.
      if (inFlight_ == nullptr && !gap_ && !watch_->Enabled()) {
        watch_->setInterval(TCommunication_Serial::kQuietMs + 1);
        watch_->restart();
      }
      return;
    }
    const auto next = std::find_if(waiting_.begin(), waiting_.end(), [this](const Waiting& w) {
      return owner_ == nullptr || w.member == owner_;
    });
    if (next == waiting_.end()) return;
    const std::function<void()> action = std::move(next->action);
    waiting_.erase(next);
    action();
  }
}

void LineArbiter::On_Answer(std::span<const std::uint8_t> msg, int byteCount) {
  const auto n = static_cast<std::size_t>(std::clamp(byteCount, 0, static_cast<int>(msg.size())));
  const std::vector<std::uint8_t> answer(msg.begin(), msg.begin() + static_cast<std::ptrdiff_t>(n));
  // The session clears its own copy; the line's is cleared here, as the session would.
  channel_->Clear_Buffer();
  answerHandled_ = true;
  // A device in burst mode speaks unasked: no answer, and the transaction on the line goes on.
  if (HoldsOnlyBursts(answer, static_cast<int>(answer.size()))) {
    Overheard_By_All(answer);
    return;
  }
  LineMember* target = Shared() ? Route(answer) : (members_.empty() ? nullptr : members_[0]);
  const bool ends = inFlight_ != nullptr && target == inFlight_;
  const std::uint64_t answered = sends_;
  if (target != nullptr) {
    target->Deliver(answer);
  } else if (Shared()) {
    channel_->Log("An answer no tank on the line asked for: dropped");
    Overheard_By_All(answer);
  }
  if (ends && inFlight_ == target && sends_ == answered) Transaction_Over();
}

void LineArbiter::Overheard_By_All(std::span<const std::uint8_t> bytes) {
  const std::vector<LineMember*> members = members_;
  for (LineMember* m : members)
    m->Overhear(bytes);
}

// The member whose request the answer carries the address of, the one on the line first. An
// answer without a frame goes to the member on the line (whose session throws it away, as on a
// line of its own), and so does a long reply for another device (its session says "Incorrect
// Address"); a short reply for a polling address nobody asked is nobody's.
LineMember* LineArbiter::Route(std::span<const std::uint8_t> answer) const {
  const std::vector<std::uint8_t> address = ReplyAddress(answer);
  if (address.empty()) return inFlight_;
  if (inFlight_ != nullptr && inFlight_->Last_Address() == address) return inFlight_;
  for (LineMember* m : members_) {
    if (m->Last_Address() == address) return m;
  }
  return address.size() == 5 ? inFlight_ : nullptr;
}

void LineArbiter::Transaction_Over() {
  inFlight_ = nullptr;
  watch_->setEnabled(false);
  gapEndsAtMs_ = scheduler_.nowMs() + GapMs(channel_->Get_CommType());
  if (!Shared()) return;
  gap_ = true;
  gapTimer_->setInterval(GapMs(channel_->Get_CommType()));
  gapTimer_->restart();
}

// Alone on its line a tank's transactions run without the line's timers (they would only wake
// the program for nothing); a second tank joining takes them up where the first tank's
// transaction stands: its answer window, or the gap after it.
void LineArbiter::Take_Up_Timers() {
  const std::int64_t now = scheduler_.nowMs();
  if (inFlight_ != nullptr) {
    watch_->setInterval(static_cast<int>(std::max<std::int64_t>(1, sentAtMs_ + windowMs_ - now)));
    watch_->restart();
  } else if (gapEndsAtMs_ > now) {
    gap_ = true;
    gapTimer_->setInterval(static_cast<int>(gapEndsAtMs_ - now));
    gapTimer_->restart();
  }
}

// The answer window has passed: silence ends the transaction; an answer still arriving is waited
// for until it has been long enough.
void LineArbiter::Watch() {
  const bool arriving = channel_->Get_Byte_Count() > 0;
  if (inFlight_ == nullptr) {
    if (!arriving) {
      watch_->setEnabled(false);
      Next();
    }
    return;
  }
  const std::int64_t left = sentAtMs_ + kLongestAnswerMs - scheduler_.nowMs();
  if (arriving && left > 0) {
    watch_->setInterval(
        static_cast<int>(std::min<std::int64_t>(TCommunication_Serial::kQuietMs + 1, left)));
    return;
  }
  if (arriving) {
    channel_->Log("An answer still arriving after " + std::to_string(kLongestAnswerMs) +
                  " ms: thrown away");
    channel_->Clear_Buffer();
  }
  Transaction_Over();
}

}  // namespace tv
