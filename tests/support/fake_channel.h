#pragma once

// A channel that records what the session sends and hands it scripted answers, as the serial
// channel does once the line has gone quiet.

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "comm/communication_base.h"
#include "event/manual_scheduler.h"

namespace tv::test {

class FakeChannel : public TCommunication_Base {
 public:
  explicit FakeChannel(Scheduler& s, int tankID = 0) : TCommunication_Base(Device(tankID), s) {}

  struct Sent {
    std::string preamble;
    std::vector<std::uint8_t> frame;
  };
  std::vector<Sent> sent;

  void Send(int byteCount, const std::string& Preamble,
            std::span<const std::uint8_t> Msg) override {
    TCommunication_Base::Send(byteCount, Preamble, Msg);
    sent.push_back({Preamble, {Msg.begin(), Msg.begin() + byteCount + 1}});
  }

  // Bytes that arrived and are still being collected (the session must not send over them).
  void Arrive(const std::vector<std::uint8_t>& bytes) {
    for (auto b : bytes) {
      FByte_Count = std::min(FByte_Count + 1, kBufferSize);
      In_Buffer[static_cast<std::size_t>(FByte_Count - 1)] = b;
    }
  }

  // A whole answer: collected, then delivered as the serial channel does after 380 ms of quiet.
  bool Deliver(const std::vector<std::uint8_t>& bytes) {
    Arrive(bytes);
    bool accepted = false;
    if (auto h = OnReceiveData) accepted = h(In_Buffer, FByte_Count);
    Receive();
    return accepted;
  }

  const std::vector<std::uint8_t>& lastFrame() const { return sent.back().frame; }
  // The data bytes of the last long request (after command and byte count, before the checksum).
  std::vector<std::uint8_t> lastData() const {
    const auto& f = lastFrame();
    return {f.begin() + 8, f.end() - 1};
  }

 private:
  static TDevice_Record Device(int tankID) {
    TDevice_Record d;
    d.TankID = tankID;
    return d;
  }
};

}  // namespace tv::test
