/*
 * Tests the sensor-search dialog on a serial channel whose port is a simulated multidrop line, all
 * run in virtual time. A Rig builds the scheduler, the line, the channel and the dialog in that
 * order. Bind starts the search, RunSearch advances time until Searching() turns false, and Rows
 * flattens the list for comparison. The tests cover the default scan of addresses 0 to 15 and the
 * scan of all addresses, cancelling, closing the window, and the poll-address dialog's use of a
 * search callback.
 */
#include "dialogs/find_sensors_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

#include "comm/channel_factory.h"
#include "dialogs/poll_address_dialog.h"
#include "event/manual_scheduler.h"
#include "sim/multidrop.h"
#include "sim/simulated_port.h"
#include "widgets/number_field.h"
#include "widgets/prompter.h"

namespace tv {
namespace {

// The device ID is derived from the address: address 4 gives 0x401 and address 40 gives 0x2801,
// which the list shows as "000401" and "002801".
sim::SensorConfig At(sim::Model model, int address) {
  sim::SensorConfig c;
  c.model = model;
  c.identity.pollingAddress = static_cast<std::uint8_t>(address);
  c.identity.deviceId = 0x100u * static_cast<std::uint32_t>(address) + 1;
  return c;
}

// The dialog on a serial channel to a multidrop line of simulated sensors, in virtual time.
struct Rig {
  // The members are declared with the scheduler and line before the channel and the dialog, so
  // both exist when the constructor body runs. The dialog is destroyed first and the channel next,
  // so neither outlives the line or the scheduler.
  explicit Rig(std::vector<sim::SensorConfig> sensors) : line(sensors, 0) {
    TDevice_Record d;
    d.CommType = ctSerial_1200Baud;
    d.CommNumber = 1;
    // The port factory ignores its int argument and always puts the port on this rig's line.
    channel = Create_Channel(d, scheduler, [this](int, Scheduler& s) {
      return std::make_unique<sim::SimulatedPort>(s, line);
    });
    // The channel is opened before the dialog is made over it.
    channel->Open();
    finder = std::make_unique<TfrmFindSensors>(scheduler, *channel);
  }
  // At most 400 steps of 1000 scheduler units each. A search that never ends leaves Searching()
  // true here instead of hanging the test.
  void RunSearch() {
    for (int s = 0; s < 400 && dialog().Searching(); ++s)
      scheduler.advance(1000);
  }
  // Each row is columns 0 to 3 joined with "|": address, model, device ID and tag.
  std::vector<QString> Rows() const {
    std::vector<QString> rows;
    for (int i = 0; i < dialog().lvSensors->topLevelItemCount(); ++i) {
      const auto* item = dialog().lvSensors->topLevelItem(i);
      rows.push_back(item->text(0) + "|" + item->text(1) + "|" + item->text(2) + "|" +
                     item->text(3));
    }
    return rows;
  }

  ManualScheduler scheduler;
  sim::Multidrop line;
  std::unique_ptr<TCommunication_Base> channel;
  std::unique_ptr<TfrmFindSensors> finder;
  TfrmFindSensors& dialog() const { return *finder; }
};

TEST(FindSensors, ListsTheSensorsOfAddresses0To15AndGivesThePickedOne) {
  // The sensor at address 40 lies outside the default range 0 to 15, so only two rows are
  // expected.
  Rig r({At(sim::Model::Radar, 1), At(sim::Model::Ultrasonic, 4), At(sim::Model::Radar, 40)});
  r.dialog().Bind();
  EXPECT_TRUE(r.dialog().Searching());
  EXPECT_FALSE(r.dialog().cmdSearch->isEnabled());
  // Checked before any time passes: the first request already names address 0.
  EXPECT_EQ(r.dialog().lblSearch->text(), "Asking polling address 0...");
  r.RunSearch();
  EXPECT_EQ(r.Rows(),
            (std::vector<QString>{"1|radar (26 GHz)|000101|LT-101", "4|ultrasonic|000401|LT-201"}));
  EXPECT_EQ(r.dialog().pbSearch->value(), 100);
  EXPECT_EQ(r.dialog().lblSearch->text(), "2 sensors found.");
  EXPECT_TRUE(r.dialog().cmdUse->isEnabled());  // the first one found is picked

  // Picking the second row makes cmdUse return that row's address, 4, instead of the first one
  // found.
  r.dialog().lvSensors->setCurrentItem(r.dialog().lvSensors->topLevelItem(1));
  r.dialog().cmdUseClick();
  EXPECT_EQ(r.dialog().result(), QDialog::Accepted);
  EXPECT_EQ(r.dialog().Get_Address(), 4);
}

TEST(FindSensors, AllAddressesOnRequest) {
  Rig r({At(sim::Model::Radar, 40)});
  r.dialog().Bind();
  r.RunSearch();
  EXPECT_EQ(r.dialog().lblSearch->text(), "No sensor answered.");
  EXPECT_FALSE(r.dialog().cmdUse->isEnabled());
  r.dialog().cbAllAddresses->setChecked(true);
  // Ticking the box and searching again widens the scan, so the sensor at 40 now answers.
  r.dialog().cmdSearchClick();
  r.RunSearch();
  EXPECT_EQ(r.Rows(), (std::vector<QString>{"40|radar (26 GHz)|002801|LT-101"}));
}

TEST(FindSensors, CancelStopsTheSearchAndASecondCancelCloses) {
  Rig r({At(sim::Model::Radar, 1), At(sim::Model::Radar, 9)});
  int closed = 0;
  QObject::connect(&r.dialog(), &QDialog::finished, [&] { ++closed; });
  r.dialog().Bind();
  // After 5000 units only the sensor at address 1 has been found, not the one at address 9.
  r.scheduler.advance(5'000);
  const int progress = r.dialog().pbSearch->value();
  // The first cancel only stops the search: the progress bar stays where it was and the dialog
  // stays open.
  r.dialog().cmdCancelClick();
  EXPECT_FALSE(r.dialog().Searching());
  EXPECT_EQ(r.dialog().lblSearch->text(), "1 sensor found before the search was cancelled.");
  EXPECT_EQ(r.dialog().pbSearch->value(), progress);
  EXPECT_TRUE(r.dialog().cmdSearch->isEnabled());
  EXPECT_EQ(closed, 0);
  r.dialog().cmdCancelClick();
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(r.dialog().result(), QDialog::Rejected);
  EXPECT_FALSE(r.dialog().Get_Address().has_value());
}

TEST(FindSensors, ClosingTheWindowStopsTheSearch) {
  Rig r({At(sim::Model::Radar, 1)});
  int ownerReplies = 0;
  // This handler stands in for the channel's owner. The check below shows that no answer to the
  // search was passed to it.
  r.channel->OnReceiveData = [&](std::span<const std::uint8_t>, int) {
    ++ownerReplies;
    r.channel->Clear_Buffer();
    return true;
  };
  r.dialog().Bind();
  r.scheduler.advance(1'500);
  r.dialog().reject();
  EXPECT_FALSE(r.dialog().Searching());
  EXPECT_EQ(ownerReplies, 0);
}

TEST(PollAddressDialogFind, TheAddressFoundGoesIntoTheEdit) {
  RecordingPrompter prompter;
  TfrmPollAddress d(prompter);
  d.Bind(0);
  // Without a findSensors callback the button is hidden. Binding again after the callback is set
  // shows it.
  EXPECT_TRUE(d.cmdFindSensors->isHidden());  // nobody to search the line

  std::optional<int> answer = 7;
  int searches = 0;
  d.findSensors = [&] {
    ++searches;
    return answer;
  };
  d.Bind(0);
  EXPECT_FALSE(d.cmdFindSensors->isHidden());
  d.cmdFindSensorsClick();
  EXPECT_EQ(d.edPollingAddress->text(), "7");
  // The callback returns nullopt, which stands for a cancelled search, so the edit keeps the 7
  // from before.
  answer.reset();  // cancelled: the edit keeps what it holds
  d.cmdFindSensorsClick();
  EXPECT_EQ(d.edPollingAddress->text(), "7");
  EXPECT_EQ(searches, 2);
  d.cmdSaveClick();
  EXPECT_EQ(d.Get_PollAddress(), 7);
}

}  // namespace
}  // namespace tv
