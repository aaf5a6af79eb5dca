#include "comm/channel_factory.h"

#include "comm/communication_network.h"
#include "comm/communication_serial.h"
#include "comm/communication_stubs.h"
#include "comm/tcp_socket.h"
#include "comm/termios_serial_port.h"
#include "comm/udp_socket.h"

namespace tv {

PortFactory termiosPortFactory(PortFolders folders) {
  return [folders = std::move(folders)](int comNumber, Scheduler& scheduler) {
    return std::make_unique<TermiosSerialPort>(comPortLookup(comNumber, folders), scheduler);
  };
}

PortFactory portNamePortFactory(std::string name, PortFolders folders) {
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
  switch (ADevice.CommType) {
    case ctSerial_1200Baud:
    case ctSerial_19200Baud: {
      if (!ports) ports = termiosPortFactory();
      return std::make_unique<TCommunication_Serial>(ADevice, scheduler,
                                                     ports(ADevice.CommNumber, scheduler));
    }
    case ctNetwork: {
      if (ADevice.Protocol == kHartIpUdp) {
        if (!datagrams) datagrams = udpSocketFactory();
        return std::make_unique<TCommunication_Network>(
            ADevice, scheduler, std::make_unique<HartIpUdpLink>(scheduler, datagrams(scheduler)));
      }
      if (!sockets) sockets = tcpSocketFactory();
      return std::make_unique<TCommunication_Network>(ADevice, scheduler, sockets(scheduler));
    }
    case ctWireless_Module:
      return std::make_unique<TCommunication_WirelessModule>(ADevice, scheduler);
    case ctAndroid:
      return std::make_unique<TCommunication_Android>(ADevice, scheduler);
    default:
      return std::make_unique<TCommunication_Base>(ADevice, scheduler);
  }
}

}  // namespace tv
