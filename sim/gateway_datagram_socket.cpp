/*
 * Carries datagrams between a client and an in-process gateway with a fixed delay. send() and the
 * gateway's link each queue a flight due latencyMs ahead, and one scheduler timer lands every due
 * flight in queue order. connection_ holds the shared state: 0 is closed, a positive number is a
 * live gateway connection, and -1 means the gateway forgot the client, which reconnects on its
 * next outgoing datagram. The loss counters are used up in post() before a flight is queued.
 */
#include "sim/gateway_datagram_socket.h"

#include <algorithm>
#include <utility>

namespace tv::sim {

GatewayDatagramSocket::GatewayDatagramSocket(Scheduler& scheduler, HartIpGateway& gateway,
                                             int latencyMs)
    : scheduler_(scheduler),
      gateway_(gateway),
      latencyMs_(std::max(1, latencyMs)),
      timer_(scheduler.createTimer()) {
  timer_->setOnTimer([this] { land(); });
}

GatewayDatagramSocket::~GatewayDatagramSocket() {
  close();
}

void GatewayDatagramSocket::open(const NetworkAddress&) {
  close();
  connectToGateway();
}

void GatewayDatagramSocket::connectToGateway() {
  connection_ = gateway_.connect(GatewayLink{
      [this](std::span<const std::uint8_t> b) {
        post({0, false, {b.begin(), b.end()}});
      },
      // A gateway that forgets a UDP client sends nothing more; the client may write on.
      [this] { connection_ = -1; }});
}

void GatewayDatagramSocket::close() {
  flights_.clear();
  timer_->setEnabled(false);
  // Only a positive number is still known to the gateway; after -1 it has already dropped the
  // client.
  if (connection_ > 0) gateway_.disconnected(connection_);
  connection_ = 0;
}

void GatewayDatagramSocket::send(std::span<const std::uint8_t> datagram) {
  if (connection_ == 0) return;
  sent.emplace_back(datagram.begin(), datagram.end());
  post({0, true, {datagram.begin(), datagram.end()}});
}

void GatewayDatagramSocket::post(Flight flight) {
  int& lose = flight.toGateway ? loseToGateway : loseToClient;
  if (lose > 0) {
    --lose;
    return;
  }
  flight.atMs = scheduler_.nowMs() + latencyMs_;
  flights_.push_back(std::move(flight));
  if (!timer_->Enabled()) {
    timer_->setInterval(latencyMs_);
    timer_->setEnabled(true);
  }
}

void GatewayDatagramSocket::land() {
  timer_->setEnabled(false);
  // Every flight has the same latency, so the queue is ordered by due time and landing can stop at
  // the first one not yet due.
  while (!flights_.empty() && flights_.front().atMs <= scheduler_.nowMs()) {
    Flight f = std::move(flights_.front());
    flights_.pop_front();
    if (f.toGateway) {
      // A client the gateway forgot is a new one to it.
      if (connection_ < 0) connectToGateway();
      gateway_.receiveDatagram(connection_, f.bytes);
    } else if (auto h = onDatagram) {
      h(f.bytes);
    }
  }
  if (!flights_.empty()) {
    // Rearms for the new head, at least 1 ms ahead even if it is already overdue.
    timer_->setInterval(
        static_cast<int>(std::max<std::int64_t>(1, flights_.front().atMs - scheduler_.nowMs())));
    timer_->setEnabled(true);
  }
}

}  // namespace tv::sim
