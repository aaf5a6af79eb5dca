// Arbitrary bytes arriving in arbitrary pieces at arbitrary times, on three serial channels: one
// that waits for the quiet gap, one that hands whole replies on at once, and one whose port holds
// bytes back until the rest of a reply can be in. None may read outside its buffer, and every
// reply the waiting channel accepts, the early one accepts too, in the same order: handing a
// reply on early never loses or reorders one.
//
// Input: pieces of [gap byte][length byte][length bytes]; the gap is in units of 4 ms (so up to
// about a second), a length with bit 7 set also marks the piece with a line error.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "comm/communication_serial.h"
#include "comm/reply_scan.h"
#include "event/manual_scheduler.h"
#include "support/fake_serial_port.h"

namespace {

using namespace tv;
using Bytes = std::vector<std::uint8_t>;

struct Line {
  Line(ManualScheduler& scheduler, bool frameComplete, bool holdsBack = false) {
    TDevice_Record device;
    device.CommType = ctSerial_1200Baud;
    auto owned = std::make_unique<test::FakeSerialPort>();
    port = owned.get();
    port->holdsBack = holdsBack;
    channel = std::make_unique<TCommunication_Serial>(device, scheduler, std::move(owned));
    channel->setFrameCompleteDelivery(frameComplete);
    channel->OnReceiveData = [this](std::span<const std::uint8_t> msg, int count) {
      const ReplyScan scan = ScanReply(msg, count);
      if (scan.checksumOk) {
        const auto from = msg.begin() + scan.iAddress;
        accepted.emplace_back(from, msg.begin() + scan.frameEnd + 1);
      }
      channel->Clear_Buffer();
      return scan.checksumOk;
    };
    port->opened = true;
  }
  test::FakeSerialPort* port = nullptr;
  std::unique_ptr<TCommunication_Serial> channel;
  std::vector<Bytes> accepted;
};

// Whether `part` appears in `whole` in order (not necessarily next to each other).
bool InOrderWithin(const std::vector<Bytes>& part, const std::vector<Bytes>& whole) {
  std::size_t at = 0;
  for (const Bytes& frame : part) {
    while (at < whole.size() && whole[at] != frame)
      ++at;
    if (at == whole.size()) return false;
    ++at;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ManualScheduler scheduler;
  Line waiting(scheduler, false);
  Line early(scheduler, true);
  Line held(scheduler, false, true);
  std::size_t i = 0;
  while (i + 2 <= size) {
    const int gapMs = data[i] * 4;
    const bool lineError = (data[i + 1] & 0x80) != 0;
    const std::size_t n = std::min<std::size_t>(data[i + 1] & 0x7F, size - i - 2);
    const Bytes piece(data + i + 2, data + i + 2 + n);
    i += 2 + n;
    scheduler.advance(gapMs);
    for (Line* line : {&waiting, &early, &held})
      line->port->feed(piece, lineError);
  }
  scheduler.advance(1000);
  if (!InOrderWithin(waiting.accepted, early.accepted)) std::abort();
  return 0;
}
