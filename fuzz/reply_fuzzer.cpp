// Arbitrary bytes as a received answer: the scan, the classification and every reader of every
// model must stay inside the 2500-byte receive buffer whatever arrives.

#include <cstddef>
#include <cstdint>

#include "event/manual_scheduler.h"
#include "hart/hart_base.h"
#include "hart/radar.h"
#include "hart/ultrasonic.h"
#include "support/fake_channel.h"
#include "support/frames.h"

namespace {

using namespace tv;
using namespace tv::test;

template <typename Session>
struct Rig {
  ManualScheduler scheduler;
  TCommandQueue queue;
  FakeChannel channel{scheduler};
  Session hart{&channel, 0, queue};
  Identity id;
  Rig() {
    channel.Deliver(IdentityReply(id));
    hart.Set_Calibration(true);  // the queue must not grow without bound
  }
  void Feed(const std::uint8_t* data, std::size_t size) {
    // As received: whatever the line delivered.
    channel.Deliver(Bytes(data, data + std::min<std::size_t>(size, 2600)));
    // As an accepted reply: first byte the command, the rest its data, so every reader runs.
    if (size >= 1) {
      channel.Deliver(LongReply(id.address(), data[0],
                                Bytes(data + 1, data + std::min<std::size_t>(size, 254))));
    }
    // As an echo profile in the extended form, whose length may pass a byte count's reach.
    channel.Deliver(
        ExtendedReply(id.address(), Bytes(data, data + std::min<std::size_t>(size, 2400))));
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Rig<THART_Base> generic;
  static Rig<THART_Radar_Alpha> radar;
  static Rig<THART_Ultrasonic> ultrasonic;
  generic.Feed(data, size);
  radar.Feed(data, size);
  ultrasonic.Feed(data, size);
  return 0;
}
