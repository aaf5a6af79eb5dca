// The HART tags dialog saving five items, each with its own command (tag with descriptor and
// date 18, message 17, long tag 22, preambles 59, loop mode 6), to tankvista-sim pacing a
// 1200-baud line both ways (--baud-timing --request-timing, 30 ms turnaround) over a real
// pseudo-terminal, in real time: seconds from Save to "Sensor Updated". Each reply sends the
// next item at once.
//
// Each iteration takes seconds of real time; run with --benchmark_repetitions=N for spread.

#include <benchmark/benchmark.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "cli/child_process.h"
#include "comm/channel_factory.h"
#include "dialogs/hart_tags_dialog.h"
#include "event/poll_scheduler.h"
#include "qt_offscreen.h"
#include "queue/command_queue.h"
#include "tank/line_time.h"
#include "tank/tank_controller.h"
#include "widgets/number_field.h"
#include "widgets/prompter.h"

namespace tv::test {
namespace {

template <typename Done>
bool RunUntil(PollScheduler& scheduler, Done done, double limitS) {
  const auto start = Clock::now();
  while (!done() && Since(start) < limitS)
    scheduler.runFor(5);
  return done();
}

// New values for the five items, different at each round.
void Change_Five_Items(TfrmHART_Tags& d, int round) {
  const QString n = QString::number(round % 10);
  d.edTag->setText(QStringLiteral("TK-") + n);
  d.edTagExit();
  d.edMessage->setText(QStringLiteral("BENCH MESSAGE ") + n);
  d.edMessageExit();
  d.edLongTag->setText(QStringLiteral("Bench long tag ") + n);
  d.edLongTagExit();
  d.edPreamble->setText(QString::number(6 + round % 2));
  d.edPreambleExit();
  QRadioButton* other = d.rbLoopEnabled->isChecked() ? d.rbLoopDisabled : d.rbLoopEnabled;
  other->click();
}

void BM_TagsSaveOfFiveItems(benchmark::State& state) {
  Start_Qt();
  BackgroundProgram sim(
      {TANKVISTA_SIM_PATH, "--model", "radar", "--baud-timing", "--request-timing"});
  PollScheduler scheduler;
  TCommandQueue queue;
  TDevice_Record device;
  device.TankID = 1;
  device.CommType = ctSerial_1200Baud;
  device.CommNumber = 1;
  TankController tank(device, 1, scheduler, queue, devicePathPortFactory(sim.firstLine()));
  tank.Start_Communication();
  if (!RunUntil(
          scheduler, [&] { return tank.Get_Allow_Direct_Edit(); }, 60)) {
    state.SkipWithError("the radar did not load within 60 s");
    return;
  }
  // Paused as an opener leaves it, the last poll's answer in.
  tank.Pause_Communication(true);
  scheduler.runFor(1500);

  RecordingPrompter prompter;
  TfrmHART_Tags d(scheduler, prompter);
  int round = 0;
  double seconds = 0;
  for (auto _ : state) {
    d.Bind(tank);
    if (!RunUntil(
            scheduler, [&] { return d.cmdSave->isEnabled(); }, 5)) {
      state.SkipWithError("the dialog did not show the sensor's settings");
      return;
    }
    Change_Five_Items(d, ++round);
    const auto start = Clock::now();
    d.cmdSaveClick();
    if (!RunUntil(
            scheduler, [&] { return d.Status_Text() == "Sensor Updated"; }, 60)) {
      state.SkipWithError("no \"Sensor Updated\" within 60 s");
      return;
    }
    const double elapsed = Since(start);
    state.SetIterationTime(elapsed);
    seconds += elapsed;
    RunUntil(
        scheduler, [&] { return !d.Is_Bound(); }, 5);
  }
  state.counters["s_per_save"] = seconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TagsSaveOfFiveItems)->Iterations(4)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
}  // namespace tv::test
