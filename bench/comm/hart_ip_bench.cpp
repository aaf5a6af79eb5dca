// HART-IP over loopback TCP: the master's network channel and session against the simulator's
// gateway with a radar behind it that answers at once (no turnaround). One iteration is a whole
// command-1 transaction: framed, sent as a token-passing PDU, passed to the sensor, answered,
// matched by sequence number, delivered, scanned and read.
//
//   build/bench/comm/comm_bench
//
// RoundTrip runs the gateway in the same process, on the same poll(2) loop; ToSimulator runs it
// in a tankvista-sim process of its own (--hart-ip), so each transaction crosses processes.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "cli/child_process.h"
#include "comm/communication_network.h"
#include "comm/hart_ip_header.h"
#include "comm/tcp_socket.h"
#include "event/poll_scheduler.h"
#include "hart/hart_base.h"
#include "sim/hart_ip_gateway.h"
#include "sim/hart_ip_listener.h"
#include "sim/multidrop.h"

namespace tv {
namespace {

// The master's side: a network channel and a session on the loop.
class Master {
 public:
  Master(PollScheduler& scheduler, const std::string& server) : scheduler_(scheduler) {
    TDevice_Record d;
    d.CommType = ctNetwork;
    d.IP_Address = server;
    channel_ = std::make_unique<TCommunication_Network>(d, scheduler,
                                                        std::make_unique<TcpSocket>(scheduler));
    hart_ = std::make_unique<THART_Base>(channel_.get(), 0, queue_);
    hart_->Set_Calibration(true);
    hart_->On_Command_0_Reply = [this] { Done(); };
    hart_->On_Command_1_Reply = [this] { Done(); };
    channel_->OnStatusUpdate = [this](int panel, const std::string&) {
      if (panel == 6) Done();
    };
    channel_->Open();
    scheduler_.runFor(2000);  // the session opens
    if (open()) Ask(0);       // the long address for command 1
  }
  bool open() const { return channel_->Get_Session() == TCommunication_Network::Session::Open; }
  // One request, and the loop run until its reply has been read.
  bool Ask(std::uint8_t command) {
    answered_ = false;
    hart_->SendCommand_byValue(command, "", "", 0, 0, 0, 0);
    scheduler_.runFor(1000);
    return answered_;
  }

 private:
  void Done() {
    answered_ = true;
    scheduler_.quit();
  }

  PollScheduler& scheduler_;
  TCommandQueue queue_;
  std::unique_ptr<TCommunication_Network> channel_;
  std::unique_ptr<THART_Base> hart_;
  bool answered_ = false;
};

// Command 1 again and again.
void Transactions(benchmark::State& state, Master& master) {
  if (!master.open()) {
    state.SkipWithError("no HART-IP session over loopback");
    return;
  }
  for (auto _ : state) {
    if (!master.Ask(1)) {
      state.SkipWithError("a command-1 request went unanswered");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_HartIpCommand1RoundTrip(benchmark::State& state) {
  PollScheduler scheduler;
  sim::Multidrop line({sim::SensorConfig{}}, scheduler.nowMs());
  sim::HartIpGateway gateway(scheduler, line);
  sim::HartIpListener listener(scheduler, gateway, "127.0.0.21", 0);
  int answered = 0;
  line.sensor(0).onTrace = [&](const sim::Request& r, const sim::wire::Bytes* reply) {
    answered += r.command == 1 && reply != nullptr;
  };
  Master master(scheduler, "127.0.0.21:" + std::to_string(listener.port()));
  Transactions(state, master);
  if (answered != static_cast<int>(state.iterations()))
    state.SkipWithError("the sensor did not answer every request");
}
BENCHMARK(BM_HartIpCommand1RoundTrip)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_HartIpCommand1ToSimulator(benchmark::State& state) {
  test::BackgroundProgram sim(
      {TANKVISTA_SIM_PATH, "--model", "radar", "--hart-ip", "127.0.0.22:0"});
  const std::string announced = sim.nextLine();  // "HART-IP 127.0.0.22:PORT"
  if (announced.rfind("HART-IP ", 0) != 0) {
    state.SkipWithError("tankvista-sim did not start its gateway");
    return;
  }
  PollScheduler scheduler;
  Master master(scheduler, announced.substr(8));
  Transactions(state, master);
}
BENCHMARK(BM_HartIpCommand1ToSimulator)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The header codec alone: a stream of 64 PDU responses cut into 7-byte pieces, every message
// taken.
void BM_HartIpStreamFraming(benchmark::State& state) {
  hartip::Header h;
  h.messageType = hartip::type::kResponse;
  h.messageId = hartip::id::kTokenPassingPdu;
  const std::vector<std::uint8_t> reply{0x86, 0xA6, 0x0A, 0,    0,    1, 1, 7,
                                        0,    0,    44,   0x41, 0x48, 0, 0, 0xC9};
  std::vector<std::uint8_t> stream;
  for (int i = 0; i < 64; ++i) {
    h.sequence = static_cast<std::uint16_t>(i);
    const auto m = hartip::encodeMessage(h, reply);
    stream.insert(stream.end(), m.begin(), m.end());
  }
  for (auto _ : state) {
    hartip::MessageStream s;
    int taken = 0;
    for (std::size_t at = 0; at < stream.size(); at += 7) {
      s.feed(std::span(stream).subspan(at, std::min<std::size_t>(7, stream.size() - at)));
      while (s.take())
        ++taken;
    }
    if (taken != 64) state.SkipWithError("messages lost");
    benchmark::DoNotOptimize(taken);
  }
  state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(BM_HartIpStreamFraming);

}  // namespace
}  // namespace tv
