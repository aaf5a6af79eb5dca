/*
 * Stands in for a tank's channel by passing its calls to the shared LineArbiter. A send is
 * recorded by the base channel and then submitted to the line, which sends it or queues it for a
 * turn. The arbiter hands back answers through Deliver, which fills this member's own buffer and
 * runs Receive as a private line would.
 */
#include "comm/line_member.h"

#include <algorithm>

#include "comm/line_arbiter.h"

namespace tv {

LineMember::LineMember(const TDevice_Record& ADevice, Scheduler& scheduler, LineArbiter& line)
    : TCommunication_Base(ADevice, scheduler), line_(line) {}

LineMember::~LineMember() {
  // Leave can raise the arbiter's OnEmpty, which may destroy the arbiter, so the line must not be
  // touched after this call.
  line_.Leave(*this);
}

void LineMember::Send(int byteCount, const std::string& Preamble,
                      std::span<const std::uint8_t> Msg) {
  TCommunication_Base::Send(byteCount, Preamble, Msg);
  line_.Submit(*this, byteCount, Preamble, Msg);
}

void LineMember::Note_Request(std::span<const std::uint8_t> Msg) {
  lastAddress_.clear();
  // Short frame (0x02): the polling address is the second byte with its top two bits masked off.
  // For example, 0x82 gives 0x02, so it compares equal to the masked address the arbiter reads
  // from a reply.
  if (Msg.size() >= 2 && Msg[0] == 0x02) lastAddress_ = {static_cast<std::uint8_t>(Msg[1] & 0x3F)};
  // Long frame (0x82): the five address bytes follow the delimiter. The first byte is masked the
  // same way, so the master and burst bits do not spoil the match.
  if (Msg.size() >= 6 && Msg[0] == 0x82) {
    lastAddress_.assign(Msg.begin() + 1, Msg.begin() + 6);
    lastAddress_[0] &= 0x3F;
  }
}

void LineMember::Deliver(std::span<const std::uint8_t> answer) {
  // Drops any partial answer first, so the delivered bytes start at the front of In_Buffer. An
  // answer longer than kBufferSize is cut to fit.
  TCommunication_Base::Clear_Buffer();
  const std::size_t n = std::min<std::size_t>(answer.size(), kBufferSize);
  std::copy_n(answer.begin(), n, In_Buffer.begin());
  FByte_Count = static_cast<int>(n);
  Receive();
}

void LineMember::Receive() {
  Hand_On_Answer();
  TCommunication_Base::Receive();
}

void LineMember::Open() {
  line_.Open_For(*this);
}

int LineMember::Get_Byte_Count() {
  // Until an answer has been delivered, this returns what the line is still collecting for this
  // member. On a shared line that is zero unless this member's request is on the line.
  return FByte_Count != 0 ? FByte_Count : line_.Collecting_For(*this);
}

void LineMember::Clear_Buffer() {
  TCommunication_Base::Clear_Buffer();
  line_.Clear_Collecting(*this);
}

void LineMember::Debug() {
  line_.Channel().Debug();
}

SerialPort* LineMember::Get_Serial_PORT() {
  return line_.Channel().Get_Serial_PORT();
}

void LineMember::setFrameCompleteDelivery(bool on) {
  frameComplete_ = on;
  line_.Frame_Complete_Changed();
}

bool LineMember::lastAnswerWhole() const {
  return line_.Channel().lastAnswerWhole();
}

bool LineMember::unaskedArriving() {
  // Only bytes collected for this member count, so another tank's incoming reply is never reported
  // as arriving here.
  return line_.Collecting_For(*this) > 0 && line_.Channel().unaskedArriving();
}

void LineMember::Request_Turn(std::function<void()> grant) {
  line_.Request_Turn(*this, std::move(grant));
}

void LineMember::Withdraw_Turn() {
  line_.Withdraw(*this);
}

void LineMember::Hold_Line(bool hold) {
  line_.Own(*this, hold);
}

void LineMember::Release_Line() {
  line_.Disown(*this);
}

bool LineMember::Shared() const {
  return line_.Shared();
}

}  // namespace tv
