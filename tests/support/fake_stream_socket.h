#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "comm/hart_ip_header.h"
#include "comm/stream_socket.h"

namespace tv::test {

// A network socket the test drives by hand: it accepts or refuses the connection, records the
// HART-IP messages written and feeds the server's bytes.
class FakeStreamSocket : public StreamSocket {
 public:
  void connect(const NetworkAddress& address) override {
    connects.push_back(address);
    connecting = true;
  }
  void close() override {
    connected = connecting = false;
    ++closes;
  }
  // Ends in order: what the server still had to say (`held`) is read.
  std::vector<std::uint8_t> finish(int waitMs) override {
    finishWaits.push_back(waitMs);
    close();
    return held;
  }
  bool isConnected() const override { return connected; }
  void write(std::span<const std::uint8_t> bytes) override {
    if (!connected) return;
    written.feed(bytes);
    while (auto m = written.take())
      sent.push_back(*m);
  }
  std::size_t read(std::span<std::uint8_t> out) override {
    std::size_t n = 0;
    for (; n < out.size() && !rx.empty(); ++n) {
      out[n] = rx.front();
      rx.pop_front();
    }
    return n;
  }

  // The pending connect succeeds, or fails with `reason`.
  void accept() {
    connecting = false;
    connected = true;
    if (auto h = onConnected) h();
  }
  void refuse(const std::string& reason) {
    connecting = false;
    if (auto h = onClosed) h(reason);
  }
  // The server's side goes away.
  void drop(const std::string& reason) {
    connected = false;
    if (auto h = onClosed) h(reason);
  }
  void feed(const std::vector<std::uint8_t>& bytes) {
    rx.insert(rx.end(), bytes.begin(), bytes.end());
    if (auto h = onDataAvailable) h(rx.size());
  }
  // A message from the server answering `request` (same id and sequence number).
  void answer(const hartip::Message& request, std::uint8_t type, std::uint8_t status,
              const std::vector<std::uint8_t>& body) {
    hartip::Header h = request.header;
    h.messageType = type;
    h.status = status;
    feed(hartip::encodeMessage(h, body));
  }

  const hartip::Message& last() const { return sent.back(); }

  std::vector<NetworkAddress> connects;
  std::vector<int> finishWaits;
  std::vector<std::uint8_t> held;
  bool connecting = false;
  bool connected = false;
  int closes = 0;
  std::vector<hartip::Message> sent;
  std::deque<std::uint8_t> rx;

 private:
  hartip::MessageStream written;
};

}  // namespace tv::test
