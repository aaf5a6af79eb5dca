/*
 * Holds the table of channel kinds, indexed by CommType. Each row pairs a function that names the
 * line a device uses with one that builds its channel. A serial line key is "COMn", with " 19200"
 * at the faster rate. A network key is "HART-IP" or "HART-IP UDP" with host:port. Every other kind
 * gets an empty key. Make functions fill any empty factory in ChannelParts with the system default
 * before building, and FindChannelKind turns an out-of-range CommType into the ctNone row.
 */
#include "comm/channel_kinds.h"

#include <array>

#include "comm/communication_network.h"
#include "comm/communication_serial.h"
#include "comm/communication_stubs.h"
#include "comm/hart_ip_header.h"
#include "comm/hart_ip_link.h"
#include "comm/network_address.h"

namespace tv {
namespace {

std::string NoLine(const TDevice_Record&) {
  return {};
}

std::string SerialLine(const TDevice_Record& d) {
  // On COM3, CommType 1 gives the key "COM3" and CommType 2 gives "COM3 19200", so the two rates
  // never share a line.
  return "COM" + std::to_string(d.CommNumber) + (d.CommType == ctSerial_19200Baud ? " 19200" : "");
}

std::string HartIpLine(const TDevice_Record& d) {
  const auto a = parseNetworkAddress(d.IP_Address, hartip::kDefaultPort);
  // An address that does not parse falls back to the raw IP_Address text, so it still yields a
  // key.
  return std::string(d.Protocol == kHartIpUdp ? "HART-IP UDP " : "HART-IP ") +
         (a ? a->host + ":" + std::to_string(a->port) : d.IP_Address);
}

std::unique_ptr<TCommunication_Base> Base(const TDevice_Record& d, Scheduler& s, ChannelParts&) {
  return std::make_unique<TCommunication_Base>(d, s);
}

std::unique_ptr<TCommunication_Base> Serial(const TDevice_Record& d, Scheduler& s,
                                            ChannelParts& parts) {
  // The default is written into parts before use, so later kinds made from the same parts would
  // reuse it.
  if (!parts.ports) parts.ports = termiosPortFactory();
  return std::make_unique<TCommunication_Serial>(d, s, parts.ports(d.CommNumber, s));
}

// HART-IP over UDP when the row says so, else over TCP.
std::unique_ptr<TCommunication_Base> HartIp(const TDevice_Record& d, Scheduler& s,
                                            ChannelParts& parts) {
  // UDP wraps the datagram socket in a HartIpUdpLink. The other path passes the stream socket to
  // the constructor that builds its own TCP link.
  if (d.Protocol == kHartIpUdp) {
    if (!parts.datagrams) parts.datagrams = udpSocketFactory();
    return std::make_unique<TCommunication_Network>(
        d, s, std::make_unique<HartIpUdpLink>(s, parts.datagrams(s)));
  }
  if (!parts.sockets) parts.sockets = tcpSocketFactory();
  return std::make_unique<TCommunication_Network>(d, s, parts.sockets(s));
}

std::unique_ptr<TCommunication_Base> Wireless(const TDevice_Record& d, Scheduler& s,
                                              ChannelParts&) {
  return std::make_unique<TCommunication_WirelessModule>(d, s);
}

std::unique_ptr<TCommunication_Base> MobileHost(const TDevice_Record& d, Scheduler& s,
                                                ChannelParts&) {
  return std::make_unique<TCommunication_Android>(d, s);
}

}  // namespace

std::span<const ChannelKind> ChannelKinds() {
  // In CommType order.
  static constexpr std::array kKinds{
      ChannelKind{ctNone, NoLine, Base},
      ChannelKind{ctSerial_1200Baud, SerialLine, Serial},
      ChannelKind{ctSerial_19200Baud, SerialLine, Serial},
      ChannelKind{ctNetwork, HartIpLine, HartIp},
      ChannelKind{ctWireless_Module, NoLine, Wireless},
      ChannelKind{ctAndroid, NoLine, MobileHost},
  };
  // The static array lives for the whole program, so the returned span never dangles.
  return kKinds;
}

const ChannelKind& FindChannelKind(int commType) {
  const std::span<const ChannelKind> kinds = ChannelKinds();
  // Indexing by value relies on the rows being in CommType order. A commType of 9 or -1 gives row
  // 0, ctNone.
  if (commType < 0 || commType >= static_cast<int>(kinds.size())) return kinds[ctNone];
  return kinds[static_cast<std::size_t>(commType)];
}

}  // namespace tv
