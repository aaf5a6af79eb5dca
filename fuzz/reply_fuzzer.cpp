// Arbitrary bytes as a received answer: the scan, the classification and every reader of the
// session must stay inside the 2500-byte receive buffer whatever arrives.

#include <cstddef>
#include <cstdint>

#include "event/manual_scheduler.h"
#include "hart/hart_base.h"
#include "support/fake_channel.h"
#include "support/frames.h"

namespace {

using namespace tv;
using namespace tv::test;

struct Rig {
  ManualScheduler scheduler;
  TCommandQueue queue;
  FakeChannel channel{scheduler};
  THART_Base hart{&channel, 0, queue};
  Identity id;
  Rig() { channel.Deliver(IdentityReply(id)); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Rig rig;
  // As received: whatever the line delivered.
  const Bytes raw(data, data + std::min<std::size_t>(size, 2600));
  rig.channel.Deliver(raw);
  // As an accepted reply: first byte the command, the rest its data, so every reader runs.
  if (size >= 1) {
    const Bytes payload(data + 1, data + std::min<std::size_t>(size, 254));
    rig.channel.Deliver(LongReply(rig.id.address(), data[0], payload));
    rig.hart.Set_Calibration(true);  // the queue must not grow without bound
  }
  return 0;
}
