#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "comm/communication_base.h"
#include "event/scheduler.h"

namespace tv {

class LineMember;

// One line to sensors (a serial port, or a HART-IP session with one server) shared by the tanks
// whose device rows name it. It owns the line's channel; each tank talks through a LineMember
// of its own. With one tank on the line it passes everything straight through, so the wire is
// as that tank alone makes it. With several, exactly one transaction is on the line at a time:
// a tank's polling tick asks for a turn and the turns go round in the order asked; a request
// made while the line is busy waits for it in the same order; each answer goes to the tank whose
// request it answers, by the address it carries; a whole reply frees the line at once; and a
// tank whose dialog is open owns the line, the others waiting until it lets go.
class LineArbiter {
 public:
  // An answer still arriving this long after its request is thrown away.
  static constexpr int kLongestAnswerMs = 5'000;

  LineArbiter(Scheduler& scheduler, std::unique_ptr<TCommunication_Base> channel);
  ~LineArbiter();
  LineArbiter(const LineArbiter&) = delete;
  LineArbiter& operator=(const LineArbiter&) = delete;

  // A tank joins the line with its device record.
  std::unique_ptr<LineMember> Join(const TDevice_Record& ADevice);
  std::size_t Members() const { return members_.size(); }
  bool Shared() const { return members_.size() > 1; }
  TCommunication_Base& Channel() const { return *channel_; }
  // Raised when the last member has left.
  std::function<void()> OnEmpty;

  // What a member asks of the line (LineMember forwards its own calls here).
  void Open_For(LineMember& m);
  void Submit(LineMember& m, int byteCount, const std::string& Preamble,
              std::span<const std::uint8_t> Msg);
  void Request_Turn(LineMember& m, std::function<void()> grant);
  void Withdraw(LineMember& m);
  // Holds on the line nest: it is let go when every hold is.
  void Own(LineMember& m, bool own);
  void Disown(LineMember& m);
  void Leave(LineMember& m);
  // Bytes of an answer the line is collecting for this member.
  int Collecting_For(const LineMember& m) const;
  void Clear_Collecting(LineMember& m);
  // A member's wish for whole replies at once has changed.
  void Frame_Complete_Changed();

 private:
  struct Waiting {
    LineMember* member;
    std::function<void()> action;
  };
  void On_Answer(std::span<const std::uint8_t> msg, int byteCount);
  // Bytes that are no tank's answer, for every tank's frame log.
  void Overheard_By_All(std::span<const std::uint8_t> bytes);
  void On_Status(int panel, const std::string& text);
  LineMember* Route(std::span<const std::uint8_t> answer) const;
  void Send_Now(LineMember& m, int byteCount, const std::string& Preamble,
                std::span<const std::uint8_t> Msg);
  void Transaction_Over();
  void Take_Up_Timers();
  void Watch();
  void Next();
  bool Line_Free() const;
  void Queue(LineMember& m, std::function<void()> action);

  Scheduler& scheduler_;
  std::unique_ptr<TCommunication_Base> channel_;
  std::vector<LineMember*> members_;
  std::deque<Waiting> waiting_;
  LineMember* owner_ = nullptr;
  int holds_ = 0;  // the owner's
  LineMember* inFlight_ = nullptr;
  // Counts the requests put on the line: an answer ends only the transaction it answers, not
  // one its session started while taking it.
  std::uint64_t sends_ = 0;
  std::int64_t sentAtMs_ = 0;
  int windowMs_ = 0;
  std::int64_t gapEndsAtMs_ = 0;
  bool gap_ = false;
  std::unique_ptr<Timer> watch_;
  std::unique_ptr<Timer> gapTimer_;
  // The status texts the line has given, by panel, for a member that joins later.
  std::vector<std::pair<int, std::string>> statuses_;
  bool opened_ = false;
  // The channel's answer just went through On_Answer (its frame log hears it from there).
  bool answerHandled_ = false;
};

}  // namespace tv
