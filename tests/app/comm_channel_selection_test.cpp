/*
 * Tests the comm channel wizard through its public widgets and slots. A ManualScheduler is
 * advanced by hand, and a port lister returns the fixture's ports and counts its calls. Each test
 * sets a device row, initializes, shows the wizard and lets the delayed initializer run, then
 * drives Next, Previous, Cancel and Finish. The tests cover the modem page's port choice, the
 * network page's address and protocol, and the parsing of a port entry's name.
 */
#include "comm/ui/comm_channel_selection.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "comm/network_address.h"
#include "event/manual_scheduler.h"

namespace tv {
namespace {

using W = TfrmCommChannelSelection;

class Wizard : public ::testing::Test {
 protected:
  void Open(int tankPort = 0) {
    TDevice_Record device;
    device.TankID = 3;
    device.CommType = 1;
    device.CommNumber = tankPort;
    w.Set_Device(device);
    w.Initialize();
    w.AddTankDescription(QStringLiteral("Tank Details"));
    w.show();
    // Advancing by kInitializeMs lets the delayed initializer run, so the test starts on the start
    // page with the channel already settled.
    scheduler.advance(W::kInitializeMs);
  }
  void ChoosePort(int index) {
    w.combo_HARTModem_SerialPortSelect->setCurrentIndex(index);
    w.combo_HARTModem_SerialPortSelectChange();
  }

  ManualScheduler scheduler;
  std::vector<int> ports{3, 12};
  int listings = 0;
  // Counting calls lets tests check that ports are listed once, or never on the network path. A
  // test may clear ports before Open to get an empty list.
  W w{scheduler, [this] {
        ++listings;
        return ports;
      }};
};

TEST_F(Wizard, TheModemOrTheNetworkCanBeChosenAndItSettlesOnTheModemAfterTheInitializer) {
  TDevice_Record device;
  device.TankID = 3;
  w.Set_Device(device);
  w.Initialize();
  w.show();
  EXPECT_EQ(w.Selected_Channel(), 0);  // as shown
  // One millisecond short of the delay the choice is unchanged; the last millisecond switches it
  // to 1.
  scheduler.advance(W::kInitializeMs - 1);
  EXPECT_EQ(w.Selected_Channel(), 0);
  scheduler.advance(1);
  EXPECT_EQ(w.Selected_Channel(), 1);
  EXPECT_TRUE(w.cmdNext->isEnabled());
  EXPECT_FALSE(w.cmdPrevious->isEnabled());
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(w.rgCommChannel->button(i)->isEnabled(), i == 1 || i == 3) << i;
  EXPECT_EQ(w.Label_Select_CommInterface->text(),
            "Select your sensors communication interface for Tank 3");
}

TEST_F(Wizard, ModemPortThenFinish) {
  Open();
  w.cmdNextClick();
  EXPECT_EQ(w.Current_Page(), W::Tab_HART_Modem);
  ASSERT_EQ(w.combo_HARTModem_SerialPortSelect->count(), 2);
  // Entries follow the lister's order, so index 1 is port 12.
  EXPECT_EQ(w.combo_HARTModem_SerialPortSelect->itemText(1), "Direct to COM12");
  EXPECT_EQ(w.combo_HART_Device_SerialPortSelect->count(), 2);
  EXPECT_EQ(w.combo_HARTModem_SerialPortSelect->currentIndex(), -1);
  EXPECT_FALSE(w.cmdNext->isEnabled());  // until a port is chosen
  EXPECT_TRUE(w.cmdPrevious->isEnabled());

  ChoosePort(1);
  EXPECT_TRUE(w.cmdNext->isEnabled());
  w.cmdNextClick();
  EXPECT_EQ(w.Current_Page(), W::TabFinished);
  EXPECT_FALSE(w.cmdNext->isEnabled());

  // Previous from the last page goes back to the page left last with Next.
  w.cmdPreviousClick();
  EXPECT_EQ(w.Current_Page(), W::Tab_HART_Modem);
  EXPECT_TRUE(w.cmdNext->isEnabled());
  w.cmdNextClick();
  w.cmdFinished->click();
  EXPECT_EQ(w.result(), QDialog::Accepted);
  EXPECT_EQ(w.Get_CommType(), 1);
  EXPECT_EQ(w.Get_CommNumber(), 12);
}

// The port page opens at the tank's port when it is listed (Next keeps it); a tank on a port
// that is gone, or on none, gets a blank choice and Next waits for one.
struct TankPortCase {
  int tankPort;
  int shownIndex;
  bool nextEnabled;
};

class WizardTankPort : public Wizard, public ::testing::WithParamInterface<TankPortCase> {};

TEST_P(WizardTankPort, ThePortPageStartsAtTheTanksPort) {
  const TankPortCase& c = GetParam();
  Open(c.tankPort);
  w.cmdNextClick();
  ASSERT_EQ(w.Current_Page(), W::Tab_HART_Modem);
  EXPECT_EQ(w.combo_HARTModem_SerialPortSelect->currentIndex(), c.shownIndex);
  EXPECT_EQ(w.cmdNext->isEnabled(), c.nextEnabled);
  // Cases whose page opens with no choice stop here, because Next cannot be pressed.
  if (!c.nextEnabled) return;
  w.cmdNextClick();
  w.cmdFinished->click();
  EXPECT_EQ(w.result(), QDialog::Accepted);
  EXPECT_EQ(w.Get_CommNumber(), c.tankPort);
}

// Port 12 is the second listed port (index 1) and port 3 the first (index 0). Port 7 is not among
// the fixture's ports and 0 is no port, so both show -1.
INSTANTIATE_TEST_SUITE_P(Ports, WizardTankPort,
                         ::testing::Values(TankPortCase{12, 1, true}, TankPortCase{3, 0, true},
                                           TankPortCase{7, -1, false}, TankPortCase{0, -1, false}));

TEST_F(Wizard, ThePortChosenBeforeIsKeptWhenThePageIsOpenedAgain) {
  Open(12);
  w.cmdNextClick();
  // Choosing port 3 over the tank's port 12 must survive going back and forth, rather than
  // reverting to the tank's port.
  ChoosePort(0);
  w.cmdPreviousClick();
  w.cmdNextClick();
  EXPECT_EQ(w.combo_HARTModem_SerialPortSelect->currentIndex(), 0);
  EXPECT_TRUE(w.cmdNext->isEnabled());
}

TEST_F(Wizard, PortsAreListedOnceAndBackToTheStartPage) {
  Open();
  w.cmdNextClick();
  w.cmdPreviousClick();
  EXPECT_EQ(w.Current_Page(), W::TabSheet0_start);
  EXPECT_FALSE(w.cmdPrevious->isEnabled());
  EXPECT_TRUE(w.cmdNext->isEnabled());
  w.cmdNextClick();
  // Opening the port page a second time does not list ports again.
  EXPECT_EQ(listings, 1);
}

TEST_F(Wizard, NoPortLeavesOnlyPreviousAndCancel) {
  // With no ports the combo offers nothing, so Cancel is the way out, giving Rejected.
  ports.clear();
  Open();
  w.cmdNextClick();
  EXPECT_EQ(w.combo_HARTModem_SerialPortSelect->count(), 0);
  EXPECT_FALSE(w.cmdNext->isEnabled());
  w.cmdCancel->click();
  EXPECT_EQ(w.result(), QDialog::Rejected);
}

TEST_F(Wizard, TheNetworkPageTakesAnAddressTheChannelCanConnectTo) {
  TDevice_Record device;
  device.TankID = 3;
  device.IP_Address = "10.0.0.5";
  w.Set_Device(device);
  w.Initialize();
  w.show();
  scheduler.advance(W::kInitializeMs);
  w.Select_Channel(3);
  w.cmdNextClick();
  ASSERT_EQ(w.Current_Page(), W::TabNetwork);
  EXPECT_EQ(w.edIPAddress->text(), "10.0.0.5");  // the row's address to start from
  EXPECT_TRUE(w.cmdNext->isEnabled());
  EXPECT_EQ(w.edIPAddress->maxLength(), 15);

  // Next is enabled for four dot-separated parts, each 0 to 255, with surrounding blanks allowed
  // and a port suffix accepted. A name, three parts, 256 or empty text are refused.
  for (const auto& [text, ok] : {std::pair{"10.0.0", false},
                                 {"gateway.plant", false},
                                 {"10.0.0.256", false},
                                 {"", false},
                                 {"127.0.0.2:15094", true},
                                 {" 10.1.2.3 ", true}}) {
    w.edIPAddress->setText(QString::fromLatin1(text));
    EXPECT_EQ(w.cmdNext->isEnabled(), ok) << text;
  }
  w.cmdNextClick();
  EXPECT_EQ(w.Current_Page(), W::TabFinished);
  w.cmdPreviousClick();
  EXPECT_EQ(w.Current_Page(), W::TabNetwork);
  EXPECT_TRUE(w.cmdNext->isEnabled());
  w.cmdNextClick();
  w.cmdFinished->click();
  EXPECT_EQ(w.result(), QDialog::Accepted);
  EXPECT_EQ(w.Get_CommType(), 3);
  EXPECT_EQ(w.Get_IPAddress(), "10.1.2.3");
  EXPECT_EQ(w.Get_Protocol(), kHartIpTcp);  // a row without one: TCP
  EXPECT_EQ(listings, 0);                   // no serial port was looked for
}

// The Network page offers TCP and UDP, starting from what the row holds.
TEST_F(Wizard, TheNetworkPageOffersTcpAndUdp) {
  // Each pass loads a row with one protocol, checks the page starts on it, clicks the other and
  // goes back before the row is set again.
  for (const int stored : {kHartIpTcp, kHartIpUdp}) {
    TDevice_Record device;
    device.IP_Address = "10.0.0.5";
    device.Protocol = stored;
    w.Set_Device(device);
    w.Initialize();
    w.Select_Channel(3);
    w.cmdNextClick();
    ASSERT_EQ(w.Current_Page(), W::TabNetwork);
    EXPECT_EQ(w.rgNetworkProtocol->checkedId(), stored);
    // The protocol constants double as button ids, so button(kHartIpUdp) is the UDP button.
    EXPECT_EQ(w.rgNetworkProtocol->button(kHartIpUdp)->text(), "UDP");
    const int other = stored == kHartIpUdp ? kHartIpTcp : kHartIpUdp;
    w.rgNetworkProtocol->button(other)->click();
    EXPECT_EQ(w.Get_Protocol(), other);
    w.cmdPreviousClick();
  }
}

// Only the number after the full "Direct to COM" prefix counts. A missing prefix or missing digits
// give 0.
TEST(WizardPorts, PortNumberOfAListEntry) {
  EXPECT_EQ(W::PortNumberOf("Direct to COM12"), 12);
  EXPECT_EQ(W::PortNumberOf("Direct to COM1"), 1);
  EXPECT_EQ(W::PortNumberOf("COM12"), 0);
  EXPECT_EQ(W::PortNumberOf("Direct to COMx"), 0);
}

}  // namespace
}  // namespace tv
