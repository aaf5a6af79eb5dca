#include <benchmark/benchmark.h>

#include "comm/communication_serial.h"
#include "event/manual_scheduler.h"
#include "hart/hart_base.h"
#include "hart/radar.h"
#include "support/fake_serial_port.h"
#include "support/frames.h"

namespace tv::test {
namespace {

// A serial channel on a hand-driven port, with an identified session on it.
struct Link {
  ManualScheduler scheduler;
  TCommandQueue queue;
  FakeSerialPort* port = nullptr;
  std::unique_ptr<TCommunication_Serial> channel;
  std::unique_ptr<THART_Base> hart;
  Identity id;

  template <typename Session = THART_Base>
  void Connect() {
    TDevice_Record device;
    device.CommType = 1;
    auto owned = std::make_unique<FakeSerialPort>();
    port = owned.get();
    channel = std::make_unique<TCommunication_Serial>(device, scheduler, std::move(owned));
    channel->Open();
    hart = std::make_unique<Session>(channel.get(), 0, queue);
    Answer(IdentityReply(id));
  }
  // The reply arrives and the line goes quiet: the channel hands it to the session.
  void Answer(const Bytes& reply) {
    port->feed(reply);
    scheduler.advance(380);
  }
};

// One whole transaction: frame and send a command-1 request, the reply arrives through the
// channel's delivery, is scanned, checked, status-decoded, read and its events raised.
void BM_Command1Transaction(benchmark::State& state) {
  Link link;
  link.Connect();
  link.hart->Set_Calibration(true);
  int events = 0;
  link.hart->On_PV_Update = [&] { ++events; };
  link.hart->On_Command_1_Reply = [&] { ++events; };
  const Bytes reply = LongReply(link.id.address(), 1, Cat({{44}, F32(12.5f)}));
  for (auto _ : state) {
    link.hart->SendCommand_byValue(1, "", "", 0, 0, 0, 0);
    link.port->writes.clear();
    link.Answer(reply);
  }
  if (events != 2 * static_cast<int>(state.iterations())) state.SkipWithError("replies were lost");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Command1Transaction);

// A full 1950-sample echo profile: scan, checksum and run-length decode of the extended reply.
void BM_ProfileReplyDecode(benchmark::State& state) {
  Link link;
  link.Connect<THART_Radar_Alpha>();
  link.hart->Set_Calibration(true);
  // A believable curve: literal runs of varying samples with fill runs between them.
  Bytes profile{0};
  int samples = 0;
  for (int run = 0; samples < 1950; ++run) {
    if (run % 4 == 3) {
      profile.insert(profile.end(), {2, 30});
      samples += 30;
    } else {
      profile.insert(profile.end(), {1, 60});
      for (int i = 0; i < 60; ++i)
        profile.push_back(static_cast<std::uint8_t>((samples + i) * 7));
      samples += 60;
    }
  }
  profile.insert(profile.end(), {0x10, 0x03});  // echo at sample 784
  const Bytes reply = ExtendedReply(link.id.address(), profile);
  std::array<std::uint8_t, 2500> buffer{};
  std::copy(reply.begin(), reply.end(), buffer.begin());
  const int count = static_cast<int>(reply.size());
  for (auto _ : state) {
    benchmark::DoNotOptimize(link.hart->ProcessDeviceReply(buffer, count));
  }
  if (link.hart->Get_Profile_Bytes_to_Chart() != 1950) state.SkipWithError("profile not decoded");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProfileReplyDecode);

}  // namespace
}  // namespace tv::test
