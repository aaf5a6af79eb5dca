// tankvista-cli scan over a pseudo-terminal against tankvista-sim pacing a 1200-baud line
// (--baud-timing --request-timing, 30 ms turnaround) with two sensors among the addresses, a
// radar at 3 and an ultrasonic sensor at 11, in real time: the whole command, from its start to
// the table printed, for the addresses 0..15 and 0..62.
//
//   found        sensors in the table (2 when the scan heard both);
//   per_address_ms  the scan's time over the addresses asked.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "cli/child_process.h"
#include "line_time.h"

namespace tv::test {
namespace {

void ScanTwoSensors(benchmark::State& state) {
  BackgroundProgram sim({TANKVISTA_SIM_PATH, "--baud-timing", "--request-timing", "--sensor",
                         "radar:3", "--sensor", "ultrasonic:11"});
  const std::string pty = sim.firstLine();
  const int last = static_cast<int>(state.range(0));
  double seconds = 0;
  long found = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    const ProcessResult scan = RunProgram({TANKVISTA_CLI_PATH, "scan", "--port", pty, "--first",
                                           "0", "--last", std::to_string(last), "--json"},
                                          600);
    const double elapsed = Since(start);
    if (scan.exitCode != 0) {
      state.SkipWithError(("scan failed: " + scan.err).c_str());
      return;
    }
    state.SetIterationTime(elapsed);
    seconds += elapsed;
    found = std::count(scan.out.begin(), scan.out.end(), '\n');
  }
  state.counters["found"] = static_cast<double>(found);
  state.counters["per_address_ms"] =
      1000 * seconds / (static_cast<double>(state.iterations()) * (last + 1));
}

BENCHMARK(ScanTwoSensors)
    ->Arg(15)
    ->Arg(62)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace tv::test
