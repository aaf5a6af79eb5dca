// Arbitrary bytes as the datagrams a HART-IP server sends over UDP, each datagram's size chosen
// by the input: the datagram reader takes a message only when its header counts exactly the
// datagram's bytes (and it encodes back to them), and the network channel, its session open and
// a request out, copes with whatever comes, handing on only what fits its buffer.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "comm/communication_network.h"
#include "comm/hart_ip_header.h"
#include "comm/hart_ip_link.h"
#include "event/manual_scheduler.h"
#include "support/fake_datagram_socket.h"

namespace {

using namespace tv;

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckReader(std::span<const std::uint8_t> datagram) {
  std::string error;
  const auto m = hartip::decodeDatagram(datagram, error);
  if (!m) {
    Check(!error.empty());
    return;
  }
  Check(m->header.byteCount == datagram.size());
  const std::vector<std::uint8_t> again = hartip::encodeMessage(m->header, m->body);
  Check(std::equal(again.begin(), again.end(), datagram.begin(), datagram.end()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ManualScheduler scheduler;
  TDevice_Record device;
  device.CommType = ctNetwork;
  device.IP_Address = "127.0.0.2";
  auto owned = std::make_unique<test::FakeDatagramSocket>();
  test::FakeDatagramSocket* socket = owned.get();
  TCommunication_Network channel(device, scheduler,
                                 std::make_unique<HartIpUdpLink>(scheduler, std::move(owned)));
  channel.OnReceiveData = [&channel](std::span<const std::uint8_t> msg, int count) {
    Check(count >= 0 && static_cast<std::size_t>(count) <= msg.size());
    channel.Clear_Buffer();
    return true;
  };
  channel.Open();
  scheduler.advance(1);
  if (!socket->sent.empty())
    socket->answer(socket->last(), hartip::type::kResponse, 0,
                   hartip::sessionInitiateBody(hartip::kPrimaryMaster, 60'000));
  const std::vector<std::uint8_t> command1 = {0x82, 0xA6, 0x0A, 0x00, 0x00, 0x01, 0x01, 0x00, 0x2E};
  channel.Send(static_cast<int>(command1.size()) - 1, "\xFF\xFF\xFF\xFF\xFF", command1);

  // Each datagram: one byte of size (and of time passing), then that many bytes.
  for (std::size_t at = 0; at < size;) {
    const std::size_t want = data[at] % 64;
    const int passMs = data[at] % 7 * 300;
    ++at;
    const std::size_t take = std::min(want, size - at);
    const std::span<const std::uint8_t> datagram(data + at, take);
    CheckReader(datagram);
    socket->feed(std::vector<std::uint8_t>(datagram.begin(), datagram.end()));
    scheduler.advance(passMs);
    at += take;
  }
  channel.Close();
  return 0;
}
