#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "comm/communication_base.h"
#include "comm/datagram_socket.h"
#include "comm/port_resolver.h"
#include "comm/serial_port.h"
#include "comm/stream_socket.h"

namespace tv {

// Makes the serial port of a COM port number; the serial channel owns what it returns.
using PortFactory = std::function<std::unique_ptr<SerialPort>(int comNumber, Scheduler&)>;

// Termios ports on the device path that COMn resolves to.
PortFactory termiosPortFactory(PortFolders folders = {});
// A termios port on one device path whatever the number (the command line names the device).
PortFactory devicePathPortFactory(std::filesystem::path device);
// A termios port named as the operator types it ("COMn" or a device path), looked up again at
// every open, whatever the number.
PortFactory portNamePortFactory(std::string name, PortFolders folders = {});

// Makes the socket of a network channel; the channel owns what it returns.
using SocketFactory = std::function<std::unique_ptr<StreamSocket>(Scheduler&)>;

// TCP sockets.
SocketFactory tcpSocketFactory();

// Makes the datagram socket of a network channel over UDP; the channel owns what it returns.
using DatagramFactory = std::function<std::unique_ptr<DatagramSocket>(Scheduler&)>;

// UDP sockets.
DatagramFactory udpSocketFactory();

// The channel class for the record's CommType: 0 the base (sends nothing), 1 and 2 serial,
// 3 network (HART-IP, over UDP when the row's Protocol is kHartIpUdp, else TCP), 4 wireless
// module, 5 mobile host; an unknown kind is treated as 0. Empty factories mean
// termiosPortFactory(), tcpSocketFactory() and udpSocketFactory(). The channel is created closed.
std::unique_ptr<TCommunication_Base> Create_Channel(const TDevice_Record& ADevice,
                                                    Scheduler& scheduler, PortFactory ports = {},
                                                    SocketFactory sockets = {},
                                                    DatagramFactory datagrams = {});

}  // namespace tv
