// One reply to 134 in the echo profile viewer: the session decodes the profile and the viewer
// charts it (and, in the second figure, the chart is drawn as the screen would show it).
// Ultrasonic profiles of 325, 650 and 1950 samples, made by the simulated sensor, in the
// extended frame.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineSeries>

#include "dialogs/echo_profile_chart.h"
#include "dialogs/echo_profile_dialog.h"
#include "event/manual_scheduler.h"
#include "hart/ultrasonic.h"
#include "qt_offscreen.h"
#include "sim/echo_profile.h"
#include "support/fake_channel.h"
#include "support/frames.h"
#include "widgets/prompter.h"

namespace tv::test {
namespace {

std::uint8_t FrequencyFor(int samples) {
  switch (samples) {
    case 1950:
      return 25;
    case 325:
      return 148;
    default:
      return 69;
  }
}

// A viewer bound to an ultrasonic sensor's session, and that sensor's profile reply.
struct Rig {
  explicit Rig(int samples) {
    channel.Deliver(IdentityReply(id));
    // The configuration block gives the session its profile length.
    Bytes block(18, 0);
    block[0] = FrequencyFor(samples);
    channel.Deliver(LongReply(id.address(), 125, block));

    sim::SensorIdentityOptions options;
    options.frequencyKHz = FrequencyFor(samples);
    const sim::DeviceRecord record = sim::makeRecord(sim::Model::Ultrasonic, options);
    sim::Prng noise(7);
    const sim::EchoProfile profile = sim::captureProfile(record, 150.0, noise, 60.0);
    const Bytes data = sim::encodeProfile(profile);
    const auto echo = static_cast<std::uint16_t>(profile.echoSample);
    reply =
        ExtendedReply(id.address(), Bytes(data.begin() + 2, data.end()),
                      static_cast<std::uint8_t>(echo & 0xFF), static_cast<std::uint8_t>(echo >> 8));

    viewer.Bind(hart);
    viewer.resize(1280, 860);
    viewer.show();
    QApplication::processEvents();
  }

  ManualScheduler scheduler;
  TCommandQueue queue;
  FakeChannel channel{scheduler};
  THART_Ultrasonic hart{&channel, 0, queue};
  Identity id;
  RecordingPrompter prompter;
  TfrmProfile viewer{scheduler, prompter};
  Bytes reply;
};

void Check(benchmark::State& state, const Rig& rig) {
  if (rig.viewer.Chart1->Series1->count() != state.range(0))
    state.SkipWithError("the profile was not charted");
}

void BM_DecodeAndChartProfile(benchmark::State& state) {
  Start_Qt();
  Rig rig(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const bool accepted = rig.channel.Deliver(rig.reply);
    benchmark::DoNotOptimize(accepted);
  }
  Check(state, rig);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DecodeAndChartProfile)->Arg(325)->Arg(650)->Arg(1950)->Unit(benchmark::kMillisecond);

void BM_DecodeChartAndDrawProfile(benchmark::State& state) {
  Start_Qt();
  Rig rig(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    rig.channel.Deliver(rig.reply);
    const QPixmap drawn = rig.viewer.Chart1->grab();
    benchmark::DoNotOptimize(drawn.cacheKey());
  }
  Check(state, rig);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DecodeChartAndDrawProfile)
    ->Arg(325)
    ->Arg(650)
    ->Arg(1950)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tv::test
