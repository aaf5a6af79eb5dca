/*
 * Simulates a stream connection to an in-process gateway. Connecting, writes, the gateway's
 * replies and its closing each become a flight with a due time, and one timer lands the due
 * flights in order. The gateway connection opens only when the Connect flight lands, so writes
 * made before that are dropped. onConnected, onDataAvailable and onClosed fire from land(), and
 * received bytes collect in a buffer that read() drains.
 */
#include "sim/gateway_socket.h"

#include <algorithm>

namespace tv::sim {

GatewaySocket::GatewaySocket(Scheduler& scheduler, HartIpGateway& gateway, int latencyMs)
    : scheduler_(scheduler),
      gateway_(gateway),
      latencyMs_(std::max(1, latencyMs)),
      timer_(scheduler.createTimer()) {
  timer_->setOnTimer([this] { land(); });
}

GatewaySocket::~GatewaySocket() {
  close();
}

void GatewaySocket::connect(const NetworkAddress& address) {
  close();
  connects.push_back(address);
  connecting_ = true;
  post({0, Flight::Connect, {}});
}

void GatewaySocket::close() {
  flights_.clear();
  timer_->setEnabled(false);
  received_.clear();
  connecting_ = false;
  // std::exchange zeroes connection_ before the gateway is told, so isConnected() already reads
  // false during that call.
  if (connection_ != 0) gateway_.disconnected(std::exchange(connection_, 0));
}

void GatewaySocket::write(std::span<const std::uint8_t> bytes) {
  if (connection_ == 0) return;
  post({0, Flight::ToGateway, {bytes.begin(), bytes.end()}});
}

std::size_t GatewaySocket::read(std::span<std::uint8_t> out) {
  // Returns at most out.size() bytes, and 0 when nothing has arrived.
  const std::size_t n = std::min(out.size(), received_.size());
  std::copy_n(received_.begin(), n, out.begin());
  received_.erase(received_.begin(), received_.begin() + static_cast<std::ptrdiff_t>(n));
  return n;
}

// In order of sending: a later flight never overtakes an earlier one.
void GatewaySocket::post(Flight flight) {
  flight.atMs = scheduler_.nowMs() + latencyMs_;
  // Because of this clamp, land() can stop at the first flight that is not yet due.
  if (!flights_.empty()) flight.atMs = std::max(flight.atMs, flights_.back().atMs);
  flights_.push_back(std::move(flight));
  if (!timer_->Enabled()) arm();
}

void GatewaySocket::arm() {
  timer_->setEnabled(false);
  if (flights_.empty()) return;
  timer_->setInterval(
      static_cast<int>(std::max<std::int64_t>(1, flights_.front().atMs - scheduler_.nowMs())));
  timer_->setEnabled(true);
}

void GatewaySocket::land() {
  timer_->setEnabled(false);
  while (!flights_.empty() && flights_.front().atMs <= scheduler_.nowMs()) {
    Flight f = std::move(flights_.front());
    flights_.pop_front();
    switch (f.kind) {
      case Flight::Connect:
        connecting_ = false;
        // A refused connect never reaches the gateway, so connection_ stays 0 and later writes are
        // dropped.
        if (refusing) {
          if (auto h = onClosed) h("Connection refused");
          return;
        }
        connection_ =
            gateway_.connect(GatewayLink{[this](std::span<const std::uint8_t> b) {
                                           post({0, Flight::ToClient, {b.begin(), b.end()}});
                                         },
                                         [this] {
                                           post({0, Flight::Closed, {}});
                                         }});
        if (auto h = onConnected) h();
        break;
      case Flight::ToGateway:
        if (connection_ != 0) gateway_.receive(connection_, f.bytes);
        break;
      case Flight::ToClient:
        received_.insert(received_.end(), f.bytes.begin(), f.bytes.end());
        if (auto h = onDataAvailable) h(received_.size());
        break;
      case Flight::Closed:
        // The gateway has forgotten the connection already.
        connection_ = 0;
        // Replies still in flight are dropped along with the connection.
        flights_.clear();
        if (auto h = onClosed) h("closed by the server");
        return;
    }
  }
  // The timer is armed again only if flights remain.
  arm();
}

}  // namespace tv::sim
