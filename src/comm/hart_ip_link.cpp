/*
 * Puts HART-IP messages on top of a stream socket or a datagram socket, behind the same
 * onConnected, onMessage and onClosed handlers. The TCP link frames its bytes with a MessageStream
 * that is reset on each connection and closes the link when framing breaks. The UDP link decodes
 * each datagram alone and reports bad ones through onDropped. UDP has no handshake, so a one-shot
 * timer raises onConnected from the scheduler after open. finish() takes the last replies at the
 * end of a session.
 */
#include "comm/hart_ip_link.h"

#include <array>

namespace tv {

HartIpTcpLink::HartIpTcpLink(std::unique_ptr<StreamSocket> socket) : socket_(std::move(socket)) {
  socket_->onConnected = [this] {
    // Bytes left from an earlier connection would misframe the new stream.
    stream_.reset();
    open_ = true;
    if (auto h = onConnected) h();
  };
  socket_->onDataAvailable = [this](std::size_t) { onData(); };
  socket_->onClosed = [this](const std::string& reason) {
    open_ = false;
    if (auto h = onClosed) h(reason);
  };
}

HartIpTcpLink::~HartIpTcpLink() {
  socket_->onConnected = nullptr;
  socket_->onDataAvailable = nullptr;
  socket_->onClosed = nullptr;
}

void HartIpTcpLink::connect(const NetworkAddress& address) {
  open_ = false;
  socket_->connect(address);
}

void HartIpTcpLink::close() {
  open_ = false;
  socket_->close();
}

void HartIpTcpLink::send(std::span<const std::uint8_t> message) {
  socket_->write(message);
}

void HartIpTcpLink::onData() {
  std::array<std::uint8_t, 4096> chunk{};
  // Reads until the socket returns 0, so every waiting byte is fed before any message is handed
  // on.
  while (const std::size_t n = socket_->read(chunk))
    stream_.feed(std::span(chunk).first(n));
  // A handler may close the link: nothing more is handed on then.
  while (open_) {
    auto message = stream_.take();
    if (!message) break;
    if (auto h = onMessage) h(*message);
  }
  // When a handler has already closed the link, no second onClosed follows; a broken stream
  // reports its framing error as the reason.
  if (open_ && stream_.broken()) {
    close();
    if (auto h = onClosed) h(stream_.error());
  }
}

std::vector<hartip::Message> HartIpTcpLink::finish(int waitMs) {
  open_ = false;
  const std::vector<std::uint8_t> rest = socket_->finish(waitMs);
  stream_.feed(rest);
  std::vector<hartip::Message> held;
  // A broken stream gives nothing here, so the held messages stop at the first invalid header.
  while (auto m = stream_.take())
    held.push_back(std::move(*m));
  return held;
}

HartIpUdpLink::HartIpUdpLink(Scheduler& scheduler, std::unique_ptr<DatagramSocket> socket)
    : socket_(std::move(socket)), connected_(scheduler.createTimer()) {
  // An interval of 1 ms with the handler disabling the timer: onConnected comes once, from the
  // loop and never from inside connect().
  connected_->setInterval(1);
  connected_->setOnTimer([this] {
    connected_->setEnabled(false);
    if (auto h = onConnected) h();
  });
  socket_->onDatagram = [this](std::span<const std::uint8_t> d) { onDatagram(d); };
  socket_->onError = [this](const std::string& reason) {
    connected_->setEnabled(false);
    socket_->close();
    if (auto h = onClosed) h(reason);
  };
}

HartIpUdpLink::~HartIpUdpLink() {
  socket_->onDatagram = nullptr;
  socket_->onError = nullptr;
}

void HartIpUdpLink::connect(const NetworkAddress& address) {
  socket_->open(address);
  // When open fails, no timer starts; onError comes on the scheduler instead.
  if (socket_->isOpen()) connected_->restart();
}

void HartIpUdpLink::close() {
  connected_->setEnabled(false);
  socket_->close();
}

void HartIpUdpLink::send(std::span<const std::uint8_t> message) {
  socket_->send(message);
}

void HartIpUdpLink::onDatagram(std::span<const std::uint8_t> datagram) {
  std::string error;
  if (auto m = hartip::decodeDatagram(datagram, error)) {
    if (auto h = onMessage) h(*m);
  } else if (auto h = onDropped) {
    h(error);
  }
}

std::vector<hartip::Message> HartIpUdpLink::finish(int waitMs) {
  connected_->setEnabled(false);
  const std::vector<std::uint8_t> last = socket_->finish(waitMs);
  std::string error;
  // Only the one datagram finish returns is read; an empty or undecodable one gives an empty list.
  if (auto m = hartip::decodeDatagram(last, error)) return {std::move(*m)};
  return {};
}

}  // namespace tv
