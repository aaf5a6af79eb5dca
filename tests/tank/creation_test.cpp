/*
 * Builds a tank controller against fake or simulated ports and checks what construction and later
 * channel or address changes do: which COM numbers the port factory is asked for, what status
 * panels show, what the operator hooks save, and whether a changed channel carries on the polling
 * session. The Bench supplies a port factory, event sinks and hooks whose lambdas capture the
 * Bench, so it must outlive every controller built from it.
 */
#include <gtest/gtest.h>

#include "sim/simulated_port.h"
#include "support/fake_serial_port.h"
#include "tank_scenario.h"

namespace tv::test {
namespace {

// A controller on fake ports, remembering which COM numbers were asked for.
struct Bench {
  ManualScheduler scheduler;
  TCommandQueue queue{&FixedNow};
  // Each COM number handed to the port factory, in call order; a test expecting exactly one entry
  // shows that no other port was tried.
  std::vector<int> opened;
  // Copied into every fake port made; a non-empty text makes that port's open fail with it.
  std::string failOpen;
  // Panel texts as "panel:text"; panel 4 carries the opening state whatever the tank number, as
  // the tests with tanks 4 and 1 show.
  std::vector<std::string> panels;
  std::vector<TDevice_Record> saved;

  PortFactory Ports() {
    return [this](int com, Scheduler&) {
      opened.push_back(com);
      auto p = std::make_unique<FakeSerialPort>();
      p->failOpen = failOpen;
      return p;
    };
  }
  TankEvents Events() {
    TankEvents e;
    e.onStatusPanel = [this](int n, const std::string& s) {
      panels.push_back(std::to_string(n) + ":" + s);
    };
    return e;
  }
  // present answers for every COM number alike; selectCommunication always picks a 1200-baud
  // serial line on chosenCom and returns ok even when cancelling, so a cancelled choice still
  // edits the record it is given.
  TankHooks Hooks(bool present, bool ok, int chosenCom) {
    TankHooks h;
    h.comPortAvailable = [present](int) { return present; };
    h.selectCommunication = [ok, chosenCom](TDevice_Record& d) {
      d.CommType = ctSerial_1200Baud;
      d.CommNumber = chosenCom;
      return ok;
    };
    h.saveDevice = [this](const TDevice_Record& d) { saved.push_back(d); };
    return h;
  }
  static TDevice_Record Device(int com = 3, int address = 0) {
    TDevice_Record d;
    d.CommType = ctSerial_1200Baud;
    d.CommNumber = com;
    d.PollingAddress = address;
    return d;
  }
};

TEST(Creation, OpensTheConfiguredPortAndShowsThePollingAddress) {
  Bench b;
  TankController tank(Bench::Device(3, 7), 4, b.scheduler, b.queue, b.Ports(), {}, b.Events());
  EXPECT_EQ(b.opened, std::vector<int>{3});
  EXPECT_EQ(b.panels, (std::vector<std::string>{"4:Opening COM3", "1:COM3", "2:8O1 1200",
                                                "3:Polling Address: 7"}));
  EXPECT_EQ(tank.Get_HART().Get_SensorPollingAddress(), 7);
  // Tank number 4 matches the controller's second argument here.
  EXPECT_EQ(b.queue.Entries(4).size(), 3u);  // populated: 1, 2 and the marker
  EXPECT_FALSE(tank.Get_Event_Timer().Enabled());
}

TEST(Creation, AFailureToOpenReachesTheCaller) {
  Bench b;
  // The open error propagates out of the constructor, so no controller object exists to inspect
  // afterwards.
  b.failOpen = "no such device";
  EXPECT_THROW(TankController(Bench::Device(), 1, b.scheduler, b.queue, b.Ports(), {}, b.Events()),
               SerialPortError);
  EXPECT_EQ(b.panels.back(), "4:Error opening COM3");
}

struct PortCase {
  const char* name;
  bool present;
  bool ok;
  int openedCom;
  std::size_t saves;
};

class MissingPort : public ::testing::TestWithParam<PortCase> {};

// Example: a missing COM3 with the choice accepted opens only COM9 and saves once; cancelled, COM3
// is opened anyway and nothing is saved.
TEST_P(MissingPort, TheOperatorChoosesAgainOnlyWhenThePortIsMissing) {
  const PortCase& c = GetParam();
  Bench b;
  TankOptions options;
  options.hooks = b.Hooks(c.present, c.ok, 9);
  TankController tank(Bench::Device(3), 1, b.scheduler, b.queue, b.Ports(), options);
  EXPECT_EQ(b.opened, std::vector<int>{c.openedCom});
  EXPECT_EQ(b.saved.size(), c.saves);
  EXPECT_EQ(tank.Get_Device().CommNumber, c.openedCom);
}

INSTANTIATE_TEST_SUITE_P(
    Creation, MissingPort,
    ::testing::Values(PortCase{"PresentIsKept", true, true, 3, 0},
                      PortCase{"MissingAndChosenIsSaved", false, true, 9, 1},
                      PortCase{"MissingAndCancelledKeepsTheConfigured", false, false, 3, 0}),
    [](const ::testing::TestParamInfo<PortCase>& p) { return std::string(p.param.name); });

TEST(Creation, ANewPollingAddressReachesSessionRecordPanelAndStore) {
  Bench b;
  TankOptions options;
  options.hooks = b.Hooks(true, true, 3);
  TankController tank(Bench::Device(), 1, b.scheduler, b.queue, b.Ports(), options, b.Events());
  tank.Set_Polling_Address(5);
  EXPECT_EQ(tank.Get_HART().Get_SensorPollingAddress(), 5);
  EXPECT_EQ(tank.Get_Device().PollingAddress, 5);
  EXPECT_EQ(b.panels.back(), "3:Polling Address: 5");
  ASSERT_EQ(b.saved.size(), 1u);
  EXPECT_EQ(b.saved[0].PollingAddress, 5);
}

TEST(Creation, AChangedChannelIsBuiltOpenedAndServesTheSession) {
  sim::SimulatedSensor sensor(RadarSensor(), 0);
  Bench b;
  std::vector<int> coms;
  // Each built port answers from the same simulated sensor, so the session can go on after the
  // switch from COM2 to COM6.
  PortFactory ports = [&](int com, Scheduler& s) {
    coms.push_back(com);
    return std::make_unique<sim::SimulatedPort>(s, sensor);
  };
  TankOptions options;
  options.hooks = b.Hooks(true, true, 6);
  TankController tank(Bench::Device(2), 1, b.scheduler, b.queue, ports, options);
  int replies = 0;
  tank.onReplyShown = [&replies] { ++replies; };
  tank.Start_Communication();
  // Lets the first channel poll for a while, so the change happens mid-session rather than before
  // start.
  b.scheduler.advance(3000);

  ASSERT_TRUE(tank.Change_Communication());
  EXPECT_EQ(coms, (std::vector<int>{2, 6}));
  EXPECT_EQ(tank.Get_Comm_Channel().Get_Device().CommNumber, 6);
  // The session must point at the controller's new channel, not the one it replaced.
  EXPECT_EQ(tank.Get_HART().Get_Comm_Channel(), &tank.Get_Comm_Channel());
  ASSERT_EQ(b.saved.size(), 1u);
  EXPECT_EQ(b.saved[0].CommNumber, 6);
  const int before = replies;
  // More than ten replies in 20 seconds shows polling resumed on the new channel.
  b.scheduler.advance(20000);
  EXPECT_GT(replies, before + 10);
  EXPECT_TRUE(tank.Get_Allow_Direct_Edit());
}

}  // namespace
}  // namespace tv::test
