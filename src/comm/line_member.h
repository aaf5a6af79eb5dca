#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "comm/communication_base.h"

namespace tv {

class LineArbiter;

// One tank's channel on a shared line: what the tank's session and dialogs see as their channel.
// It lights the tank's own lamps and hands on the answers meant for the tank; the line itself
// belongs to the arbiter.
class LineMember : public TCommunication_Base {
 public:
  LineMember(const TDevice_Record& ADevice, Scheduler& scheduler, LineArbiter& line);
  ~LineMember() override;

  void Send(int byteCount, const std::string& Preamble, std::span<const std::uint8_t> Msg) override;
  void Receive() override;
  // Opens the line (a failure to open it propagates) or, when it is open already, tells this
  // tank what the line has said of itself.
  void Open() override;
  void Close() override {}
  int Data_Being_Received() override { return Get_Byte_Count(); }
  int Get_Byte_Count() override;
  void Clear_Buffer() override;
  void Debug() override;
  SerialPort* Get_Serial_PORT() override;
  // The line takes whole replies at once while any of its tanks asks for it, and always while
  // it is shared.
  void setFrameCompleteDelivery(bool on) override;
  bool frameCompleteDelivery() const override { return frameComplete_; }
  bool lastAnswerWhole() const override;
  bool unaskedArriving() override;

  // The line's turn-taking, for the tank's polling tick: `grant` runs when it is this tank's
  // turn (at once when the line is free, or not shared).
  void Request_Turn(std::function<void()> grant);
  // A turn asked for and not yet given is given up (the tank stopped or paused).
  void Withdraw_Turn();
  // A dialog or a scan of this tank owns the line, or lets it go; holds nest.
  void Hold_Line(bool hold) override;
  // Whatever holds this tank has on the line are given up (the tank stopped).
  void Release_Line();
  bool Shared() const;
  LineArbiter& Line() const { return line_; }

  // The address of this tank's last request: one byte (polling address) for a short frame, five
  // for a long one; empty before any.
  const std::vector<std::uint8_t>& Last_Address() const { return lastAddress_; }
  void Note_Request(std::span<const std::uint8_t> Msg);
  // An answer for this tank: collected, then handed on as the line would.
  void Deliver(std::span<const std::uint8_t> answer);
  void Show_Status(int panel, const std::string& text) { Status(panel, text); }
  // Bytes on the line that are no answer for this tank: for its frame log only.
  void Overhear(std::span<const std::uint8_t> bytes) { Overheard(bytes); }
  // This tank's request has just gone onto the line, preambles included.
  void Sent(std::span<const std::uint8_t> bytes) {
    if (auto h = onFrameSent) h(bytes);
  }

 private:
  LineArbiter& line_;
  std::vector<std::uint8_t> lastAddress_;
  bool frameComplete_ = false;
};

}  // namespace tv
