#include <benchmark/benchmark.h>

#include <array>

#include "event/manual_scheduler.h"
#include "hart/hart_base.h"
#include "support/fake_channel.h"
#include "support/frames.h"

namespace tv::test {
namespace {

struct Session : THART_Base {
  using THART_Base::Scan_Reply;
  using THART_Base::THART_Base;
};

// Scan and classify a command-1 reply: find the frame, check it, split address, command and
// status, decode the status.
void BM_ScanAndClassifyCommand1Reply(benchmark::State& state) {
  ManualScheduler scheduler;
  TCommandQueue queue;
  FakeChannel channel(scheduler);
  Session hart(&channel, 0, queue);
  Identity id;
  channel.Deliver(IdentityReply(id));
  const Bytes reply = LongReply(id.address(), 1, Cat({{44}, F32(12.5f)}));
  std::array<std::uint8_t, 2500> buffer{};
  std::copy(reply.begin(), reply.end(), buffer.begin());
  const int count = static_cast<int>(reply.size());
  for (auto _ : state) {
    bool ok = hart.Scan_Reply(buffer, count) && hart.Check_Reply_Address(buffer);
    benchmark::DoNotOptimize(ok);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScanAndClassifyCommand1Reply);

}  // namespace
}  // namespace tv::test
