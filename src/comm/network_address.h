#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tv {

// The device row's IP_Address names no IPv4 address the network channel can connect to.
class NetworkAddressError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A HART-IP server: an IPv4 address and a TCP port.
struct NetworkAddress {
  std::string host;  // dotted IPv4, as typed
  int port = 0;

  // "10.0.0.5", with ":port" only when it is not the HART-IP port.
  std::string text() const;
  bool operator==(const NetworkAddress&) const = default;
};

// "A.B.C.D" or "A.B.C.D:PORT" (surrounding blanks ignored); nothing for anything else. Names
// are not looked up: the device row holds an address.
std::optional<NetworkAddress> parseNetworkAddress(std::string_view text, int defaultPort);

// How a HART-IP line travels, as the device row's Protocol keeps it.
enum HartIpProtocol : int { kHartIpTcp = 0, kHartIpUdp = 1 };

// A HART-IP server as the operator names it: "ADDRESS[:PORT]" or "tcp://ADDRESS[:PORT]" (TCP),
// "udp://ADDRESS[:PORT]" (UDP).
struct HartIpTarget {
  HartIpProtocol protocol = kHartIpTcp;
  std::string address;  // without the scheme, as the device row's IP_Address keeps it
};
// Nothing for another scheme or an address that parseNetworkAddress does not take.
std::optional<HartIpTarget> parseHartIpTarget(std::string_view text);
// "TCP" or "UDP".
const char* HartIpProtocolName(int protocol);

}  // namespace tv
