/*
 * Builds the factories that make a channel's serial port, stream socket and datagram socket.
 * Create_Channel gives them to the channel-kind row for the device's CommType. Each factory is a
 * lambda that owns its captured folders, name or path and makes a new port or socket on every
 * call.
 */
#include "comm/channel_factory.h"

#include "comm/channel_kinds.h"
#include "comm/tcp_socket.h"
#include "comm/termios_serial_port.h"
#include "comm/udp_socket.h"

namespace tv {

PortFactory termiosPortFactory(PortFolders folders) {
  // The COM number passed at call time picks the device path, through comPortLookup with the
  // captured folders.
  return [folders = std::move(folders)](int comNumber, Scheduler& scheduler) {
    return std::make_unique<TermiosSerialPort>(comPortLookup(comNumber, folders), scheduler);
  };
}

PortFactory portNamePortFactory(std::string name, PortFolders folders) {
  // The number argument is ignored, and portNameLookup resolves the captured name on each call.
  return [name = std::move(name), folders = std::move(folders)](int, Scheduler& scheduler) {
    return std::make_unique<TermiosSerialPort>(portNameLookup(name, folders), scheduler);
  };
}

PortFactory devicePathPortFactory(std::filesystem::path device) {
  return [device = std::move(device)](int, Scheduler& scheduler) {
    return std::make_unique<TermiosSerialPort>(device, scheduler);
  };
}

SocketFactory tcpSocketFactory() {
  return [](Scheduler& scheduler) { return std::make_unique<TcpSocket>(scheduler); };
}

DatagramFactory udpSocketFactory() {
  return [](Scheduler& scheduler) { return std::make_unique<UdpSocket>(scheduler); };
}

std::unique_ptr<TCommunication_Base> Create_Channel(const TDevice_Record& ADevice,
                                                    Scheduler& scheduler, PortFactory ports,
                                                    SocketFactory sockets,
                                                    DatagramFactory datagrams) {
  // The factories move into a ChannelParts that the kind's Make may fill with defaults. It lives
  // only for this call.
  ChannelParts parts{std::move(ports), std::move(sockets), std::move(datagrams)};
  return FindChannelKind(ADevice.CommType).Make(ADevice, scheduler, parts);
}

}  // namespace tv
