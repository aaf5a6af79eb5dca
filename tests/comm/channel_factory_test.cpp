/*
 * Tests for Create_Channel, which builds a communication channel from a device row's CommType, and
 * for the kind table it consults. Port and socket factories are passed in as callbacks, so the
 * tests can hand out fake serial ports and sockets and record which COM numbers were asked for. A
 * ManualScheduler lets time move on by hand. Kinds that use no line must never call the port
 * factory and must report no bytes and no port. Serial kinds get a port for CommNumber, and the
 * network kind gets a socket aimed at IP_Address.
 */
#include "comm/channel_factory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <typeinfo>

#include "comm/channel_kinds.h"
#include "comm/communication_network.h"
#include "comm/communication_serial.h"
#include "comm/communication_stubs.h"
#include "comm/termios_serial_port.h"
#include "event/manual_scheduler.h"
#include "support/fake_serial_port.h"
#include "support/fake_stream_socket.h"

namespace tv {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A device row with only kind, tank and line number set. CommNumber 9 is what the serial case
// expects back, both as COM9 and as the factory's argument.
TDevice_Record Device(int commType) {
  TDevice_Record d;
  d.TankID = 4;
  d.CommType = commType;
  d.CommNumber = 9;
  return d;
}

// One row of the parameterised test: the CommType to pass, the class the factory must build, and
// whether the lamp callbacks fire.
struct KindCase {
  int commType;
  const std::type_info& type;
  bool lamps;  // the base lights the lamps; the inactive kinds do nothing at all
};

class Kind : public ::testing::TestWithParam<KindCase> {};

// Every event of the channel, recorded, while bytes are sent and time passes.
TEST_P(Kind, ChosenByCommTypeAndNeverDelivers) {
  ManualScheduler scheduler;
  std::vector<int> portsMade;
  auto channel = Create_Channel(Device(GetParam().commType), scheduler,
                                [&](int com, Scheduler&) -> std::unique_ptr<SerialPort> {
                                  portsMade.push_back(com);
                                  return std::make_unique<test::FakeSerialPort>();
                                });
  ASSERT_NE(channel, nullptr);
  const auto& made = *channel;
  EXPECT_EQ(typeid(made), GetParam().type);
  // None of these kinds asks the port factory for a port.
  EXPECT_THAT(portsMade, IsEmpty());

  std::vector<std::string> events;
  channel->OnSend_MainForm = [&] { events.push_back("send"); };
  channel->OnReceive_MainForm = [&] { events.push_back("receive"); };
  channel->OnLED_Off_MainForm = [&] { events.push_back("off"); };
  channel->OnReceiveData = [&](std::span<const std::uint8_t>, int) {
    events.push_back("data");
    return true;
  };
  channel->OnStatusUpdate = [&](int, const std::string&) { events.push_back("status"); };
  channel->Open();
  channel->Send(2, "\xFF\xFF", std::vector<std::uint8_t>{2, 0, 0});
  scheduler.advance(5000);
  channel->Close();

  if (GetParam().lamps) {
    EXPECT_THAT(events, ElementsAre("send", "off"));
  } else {
    EXPECT_THAT(events, IsEmpty());
  }
  EXPECT_EQ(channel->Get_Byte_Count(), 0);
  EXPECT_EQ(channel->Data_Being_Received(), 0);
  EXPECT_EQ(channel->Get_Serial_PORT(), nullptr);
}

// 42 matches no kind and falls back to the base class, just as ctNone does.
INSTANTIATE_TEST_SUITE_P(
    Kinds, Kind,
    ::testing::Values(KindCase{ctNone, typeid(TCommunication_Base), true},
                      KindCase{ctWireless_Module, typeid(TCommunication_WirelessModule), false},
                      KindCase{ctAndroid, typeid(TCommunication_Android), false},
                      KindCase{42, typeid(TCommunication_Base), true}));

// A row is found by its CommType as its place in the table.
TEST(ChannelKinds, EachKindSitsAtItsOwnPlaceAndAnUnknownOneIsTheBase) {
  const auto kinds = ChannelKinds();
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    // Every row's Kind equals its index, and the lookup returns that very row by address, not an
    // equal copy.
    EXPECT_EQ(kinds[i].Kind, static_cast<int>(i));
    EXPECT_EQ(&FindChannelKind(static_cast<int>(i)), &kinds[i]);
  }
  // Both a negative kind and one just past the end give the ctNone row.
  EXPECT_EQ(FindChannelKind(-1).Kind, ctNone);
  EXPECT_EQ(FindChannelKind(static_cast<int>(kinds.size())).Kind, ctNone);
}

// Each serial kind fixes its baud rate. Its port is named from CommNumber and built once through
// the factory with that number.
TEST(ChannelFactory, SerialKindsGetTheirBaudAndPort) {
  for (const auto& [kind, baud] :
       {std::pair{ctSerial_1200Baud, 1200}, {ctSerial_19200Baud, 19200}}) {
    ManualScheduler scheduler;
    std::vector<int> portsMade;
    auto channel = Create_Channel(Device(kind), scheduler, [&](int com, Scheduler&) {
      portsMade.push_back(com);
      return std::make_unique<test::FakeSerialPort>();
    });
    auto* serial = dynamic_cast<TCommunication_Serial*>(channel.get());
    ASSERT_NE(serial, nullptr);
    EXPECT_EQ(serial->Get_Baud(), baud);
    EXPECT_EQ(serial->portName(), "COM9");
    EXPECT_THAT(portsMade, ElementsAre(9));
    EXPECT_NE(serial->Get_Serial_PORT(), nullptr);
  }
}

// The channel takes ownership of the socket, so the test watches it through a raw pointer. Open
// connects to the row's address on port 5094, since the address names no port.
TEST(ChannelFactory, TheNetworkKindGetsASocketAndTheRowsAddress) {
  ManualScheduler scheduler;
  TDevice_Record d = Device(ctNetwork);
  d.IP_Address = "127.0.0.4";
  test::FakeStreamSocket* socket = nullptr;
  auto channel = Create_Channel(d, scheduler, {}, [&](Scheduler&) {
    auto s = std::make_unique<test::FakeStreamSocket>();
    socket = s.get();
    return s;
  });
  auto* network = dynamic_cast<TCommunication_Network*>(channel.get());
  ASSERT_NE(network, nullptr);
  ASSERT_NE(socket, nullptr);
  EXPECT_EQ(network->addressText(), "127.0.0.4");
  channel->Open();
  EXPECT_EQ(socket->connects.at(0), (NetworkAddress{"127.0.0.4", 5094}));
  // Without a factory the channel gets a TCP socket of its own.
  EXPECT_NE(dynamic_cast<TCommunication_Network*>(Create_Channel(d, scheduler).get()), nullptr);
}

// Each factory is called with COM 35 and the scheduler and must build a termios port without
// opening it. The folder-based factory gives a device under its second folder; the path-based one
// gives its fixed path.
TEST(ChannelFactory, PortFactoriesPickTheDevice) {
  ManualScheduler scheduler;
  const PortFolders folders{"/tmp/tv_no_ports", "/tmp/tv_no_dev"};
  const std::pair<PortFactory, std::filesystem::path> table[] = {
      {termiosPortFactory(folders), "/tmp/tv_no_dev/ttyUSB2"},
      {devicePathPortFactory("/dev/pts/7"), "/dev/pts/7"},
  };
  for (const auto& [factory, device] : table) {
    auto port = factory(35, scheduler);
    auto* termios = dynamic_cast<TermiosSerialPort*>(port.get());
    ASSERT_NE(termios, nullptr);
    EXPECT_EQ(termios->device(), device);
    EXPECT_FALSE(termios->isOpen());
  }
}

}  // namespace
}  // namespace tv
