#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "comm/datagram_socket.h"
#include "comm/hart_ip_header.h"

namespace tv::test {

// A datagram socket the test drives by hand: it records every HART-IP message sent (one a
// datagram) and feeds the server's datagrams.
class FakeDatagramSocket : public DatagramSocket {
 public:
  void open(const NetworkAddress& address) override {
    opens.push_back(address);
    opened = true;
  }
  void close() override {
    opened = false;
    ++closes;
  }
  bool isOpen() const override { return opened; }
  void send(std::span<const std::uint8_t> datagram) override {
    std::string error;
    if (auto m = hartip::decodeDatagram(datagram, error)) sent.push_back(*m);
  }
  std::vector<std::uint8_t> finish(int waitMs) override {
    finishWaits.push_back(waitMs);
    close();
    return held;
  }

  void feed(const std::vector<std::uint8_t>& datagram) {
    if (auto h = onDatagram) h(datagram);
  }
  // A datagram from the server answering `request` (same id and sequence number).
  void answer(const hartip::Message& request, std::uint8_t type, std::uint8_t status,
              const std::vector<std::uint8_t>& body) {
    feed(Answer(request, type, status, body));
  }
  static std::vector<std::uint8_t> Answer(const hartip::Message& request, std::uint8_t type,
                                          std::uint8_t status,
                                          const std::vector<std::uint8_t>& body) {
    hartip::Header h = request.header;
    h.messageType = type;
    h.status = status;
    return hartip::encodeMessage(h, body);
  }

  const hartip::Message& last() const { return sent.back(); }

  std::vector<NetworkAddress> opens;
  bool opened = false;
  int closes = 0;
  std::vector<int> finishWaits;
  std::vector<std::uint8_t> held;
  std::vector<hartip::Message> sent;
};

}  // namespace tv::test
