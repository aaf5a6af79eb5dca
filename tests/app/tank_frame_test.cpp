/*
 * Exercises the tank panel, TTankFrame, against simulated sensors run by UiFixture: loading with
 * its progress, readings, lamps and status, faults and missing replies, and the dialogs opened
 * from the status bar and the readings. SinglePanel builds a panel in single tank mode for the
 * store's first device. Start_Communication begins polling; tests then either advance the
 * fixture's scheduler by a fixed time or RunUntil a condition holds. Modal dialogs are answered by
 * f.driver and their titles are recorded in f.modalTitles. Faults are set on a simulated sensor
 * through sim::addFault or its faults record, and cleared by assigning an empty one.
 */
#include "tank/ui/tank_frame.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>
#include <cmath>
#include <set>
#include <vector>

#include "app/tank_settings_opener.h"
#include "comm/network_address.h"
#include "comm/ui/comm_channel_selection.h"
#include "dialogs/find_sensors_dialog.h"
#include "dialogs/poll_address_dialog.h"
#include "dialogs/tank_settings_dialog.h"
#include "hart/hart_base.h"
#include "sim/faults.h"
#include "tank/display_text.h"
#include "tank/ui/click_label.h"
#include "tank/ui/tank_gauge.h"
#include "ui_fixture.h"
#include "widgets/number_field.h"
#include "widgets/status_lamp.h"

namespace tv::test {
namespace {

// Every dialog the panel opens names its tank in the title.
const QString kForTank0 = QStringLiteral(" \u2014 Tank 0");

// Get_First_Device selects the store's first device, so Get_Tank and Get_Device return its
// records; index 0 gives the panel the object name TankFrame0.
std::unique_ptr<TTankFrame> SinglePanel(UiFixture& f) {
  f.store->Get_First_Device();
  auto frame =
      std::make_unique<TTankFrame>(f.store->Get_Tank(), f.store->Get_Device(), 0, f.Context());
  frame->SetSingleTank_Mode(true);
  return frame;
}

// The controller allowing direct edit is what these tests take as the end of loading.
bool Loaded(const TTankFrame& frame) {
  return frame.Controller().Get_Allow_Direct_Edit();
}

TEST(TankFrame, CreationShowsThePortAndWaitsForStart) {
  UiFixture f({Radar()});
  const auto frame = SinglePanel(f);
  EXPECT_EQ(frame->objectName(), "TankFrame0");
  EXPECT_EQ(frame->pnlStatus1->text(), "COM1");
  EXPECT_EQ(frame->pnlStatus3->text(), "Polling Address: 0");
  EXPECT_EQ(frame->pnlStatus4->text(), "COM1 open");
  EXPECT_EQ(frame->lblOperation->text(), "");
  // The LOE lamp is lit from creation, before any reply.
  EXPECT_TRUE(frame->LED_LOE->isLit());
  int requests = 0;
  f.sensors[1]->onTrace = [&](const sim::Request&, const sim::wire::Bytes*) { ++requests; };
  // Five seconds pass without a single request: polling waits for Start_Communication.
  f.scheduler.advance(5000);
  EXPECT_EQ(requests, 0);
}

TEST(TankFrame, RadarLoadsWithProgressThenShowsReadingsAndEntersEditMode) {
  UiFixture f({Radar()});
  const auto frame = SinglePanel(f);
  std::vector<std::pair<bool, int>> edits;
  frame->OnTankEdit = [&](bool e, int id) { edits.emplace_back(e, id); };
  std::vector<int> progress;
  QObject::connect(frame->FLoading_ProgressBar, &QProgressBar::valueChanged,
                   [&](int v) { progress.push_back(v); });

  frame->Start_Communication();
  EXPECT_EQ(frame->lblOperation->text(), "Reading Device Data...");
  EXPECT_FALSE(frame->FLoading_ProgressBar->isHidden());
  EXPECT_EQ(frame->lblProgress->text(), "Loading Probe Data ");
  EXPECT_EQ(frame->edPV->text(), "Distance to target: Identifying\u2026");

  // Loading reaches 100 before the panel counts as loaded, and it has not entered edit mode yet.
  ASSERT_TRUE(f.RunUntil([&] { return frame->FLoading_ProgressBar->value() == 100; }));
  EXPECT_EQ(frame->lblProgress->text(), "Probe Data Loaded ");
  // The identity's step, one step for each of the next ten replies but the last, then 100.
  EXPECT_EQ(progress, (std::vector<int>{8, 16, 24, 32, 40, 48, 56, 64, 72, 80, 88, 100}));
  EXPECT_TRUE(edits.empty());

  ASSERT_TRUE(f.RunUntil([&] { return Loaded(*frame); }));
  EXPECT_TRUE(frame->FLoading_ProgressBar->isHidden());
  EXPECT_TRUE(frame->lblProgress->isHidden());
  EXPECT_EQ(frame->lblSensor_Type->text(),
            QString::fromStdString(frame->HART().Sensor_Description()));
  EXPECT_TRUE(frame->lblSensor_Type->text().startsWith("26 GHz Radar"));
  EXPECT_TRUE(frame->cbEditTankSettings->isChecked());
  EXPECT_FALSE(frame->cbEditTankSettings->isEnabled());
  // Edit mode is reported once, for tank 0, only after loading ends.
  EXPECT_EQ(edits, (std::vector<std::pair<bool, int>>{{true, 0}}));

  // After three seconds of polling, each text must equal what the display_text functions build
  // from the HART state.
  f.scheduler.advance(3000);
  const THART_Base& h = frame->HART();
  EXPECT_EQ(frame->edPV->text().toStdString(), DistanceText(h).value());
  EXPECT_TRUE(frame->edPV->text().contains(" Feet   "));
  EXPECT_EQ(frame->edCurrent->text().toStdString(), CurrentText(h));
  EXPECT_EQ(frame->edRange->text().toStdString(), LevelText(h));
  EXPECT_EQ(frame->FTank_ProgressBar->value(), LevelBar(h));
  EXPECT_GT(frame->FTank_ProgressBar->value(), 0);
  EXPECT_EQ(frame->lblTankTop->text(), "20mA Distance 2 Feet 0 Inches");
  EXPECT_EQ(frame->lblTankBottom->text(), "4mA Distance 20 Feet 0 Inches");
  EXPECT_EQ(frame->lblStatus_Success->text(), "Successful");
  EXPECT_TRUE(frame->lblStatus_Long->isHidden());
  // Which of the two reads is under way depends on where the three seconds end.
  EXPECT_TRUE(frame->lblOperation->text() == "Reading Distance" ||
              frame->lblOperation->text() == "Reading Current and Level");
  for (const StatusLamp* lamp :
       {frame->LED_LOE, frame->LED_Noise, frame->LED_TimeOut, frame->LED_Temperature})
    EXPECT_TRUE(lamp->isLit());

  frame->Stop_Communication();
  EXPECT_EQ(frame->lblOperation->text(), "Stopped");
  EXPECT_FALSE(Loaded(*frame));
}

// A level beyond the range (here the 4 mA point written nearer than the 20 mA point) shows the
// same percent on the label and on the gauge; the gauge used to stand full beside "Level: 246 %".
TEST(TankFrame, ALevelBeyondTheRangeShowsTheSamePercentOnLabelAndGauge) {
  UiFixture f({Radar()});
  const auto frame = SinglePanel(f);
  frame->Start_Communication();
  ASSERT_TRUE(f.RunUntil([&] { return Loaded(*frame); }));
  // Writing 3.671 inches as the 4 mA point puts it nearer than the 20 mA point, so the level
  // passes 100 %.
  f.sensors[1]->record().lrvInches = 3.671;
  f.scheduler.advance(3000);
  const QString label = frame->edRange->text();
  ASSERT_TRUE(label.startsWith("Level: ")) << label.toStdString();
  // "Level: " is seven characters and " %" two, so "Level: 246 %" gives 246.
  const int percent = label.mid(7).chopped(2).toInt();
  EXPECT_GT(percent, 100) << label.toStdString();
  EXPECT_EQ(frame->FTank_ProgressBar->value(), percent);
}

TEST(TankFrame, UltrasonicLoadsInNinePercentSteps) {
  UiFixture f({Ultrasonic()});
  const auto frame = SinglePanel(f);
  std::vector<int> progress;
  QObject::connect(frame->FLoading_ProgressBar, &QProgressBar::valueChanged,
                   [&](int v) { progress.push_back(v); });
  frame->Start_Communication();
  // The ultrasonic sensor's extra information is read after the common data, with the type label
  // saying so, and before the panel counts as loaded.
  ASSERT_TRUE(f.RunUntil(
      [&] { return frame->lblSensor_Type->text() == "Loading Ultrasonic information"; }));
  EXPECT_FALSE(Loaded(*frame));
  ASSERT_TRUE(f.RunUntil([&] { return Loaded(*frame); }));
  EXPECT_EQ(progress.front(), 9);
  EXPECT_EQ(progress.back(), 100);
  EXPECT_TRUE(frame->lblSensor_Type->text().contains("Ultrasonic"));
}

TEST(TankFrame, WarningAndErrorStatusOfTheSensor) {
  UiFixture f({Radar()});
  const auto frame = SinglePanel(f);
  frame->Start_Communication();
  ASSERT_TRUE(f.RunUntil([&] { return Loaded(*frame); }));
  // Command 1 answered with warning 8, then with error 16 (no data).
  ASSERT_FALSE(sim::addFault(f.sensors[1]->faults(), "code=1,8").has_value());
  ASSERT_FALSE(sim::addFault(f.sensors[1]->faults(), "code=2,8").has_value());
  ASSERT_TRUE(f.RunUntil([&] { return frame->lblStatus_Success->text() == "Warning"; }, 5, 100));
  EXPECT_FALSE(frame->lblStatus_Long->isHidden());
  EXPECT_EQ(frame->lblStatus_Long->text().toStdString(), frame->HART().Get_StatusString());
  EXPECT_TRUE(frame->lblStatus_Long->text().startsWith("Warning"));

  // The warning faults are cleared before the error faults are set, so the error status comes from
  // these alone.
  f.sensors[1]->faults() = {};
  ASSERT_FALSE(sim::addFault(f.sensors[1]->faults(), "code=1,16").has_value());
  ASSERT_FALSE(sim::addFault(f.sensors[1]->faults(), "code=2,16").has_value());
  ASSERT_TRUE(f.RunUntil([&] { return frame->lblStatus_Success->text() == "Error"; }, 5, 100));
  EXPECT_EQ(frame->lblStatus_Long->text().toStdString(), frame->HART().Get_StatusString());
}

// While no reply comes the last readings turn grey with their age beside them and the sensor
// state lamps say nothing is known; the next reading brings the normal look back.
TEST(TankFrame, ReadingsWithoutAReplyTurnGreyWithTheirAge) {
  UiFixture f({Radar()});
  const auto frame = SinglePanel(f);
  frame->show();
  frame->Start_Communication();
  ASSERT_TRUE(f.RunUntil([&] { return Loaded(*frame); }));
  // The darkest grey any pixel of the label is drawn in: its text, as the operator sees it.
  const auto darkest = [](QLabel* l) {
    const QImage image = l->grab().toImage();
    int least = 255;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        least = std::min(least, qGray(image.pixel(x, y)));
    return least;
  };
  const std::initializer_list<QLabel*> readings{frame->edPV, frame->edCurrent, frame->edRange};
  for (QLabel* l : readings)
    EXPECT_LT(darkest(l), 40) << l->text().toStdString();
  const QString reading = frame->edPV->text();
  EXPECT_TRUE(frame->lblReadingAge->text().isEmpty());

  // No reply at all from now on: the readings keep their last text, but turn grey with their age
  // beside them, and the lamps go to unknown.
  f.sensors[1]->faults().noReply = sim::FaultCount::always();
  ASSERT_TRUE(f.RunUntil([&] { return !frame->lblReadingAge->text().isEmpty(); }, 10, 100));
  EXPECT_TRUE(frame->lblReadingAge->text().startsWith("Last reading "))
      << frame->lblReadingAge->text().toStdString();
  for (QLabel* l : readings)
    EXPECT_GT(darkest(l), 60) << l->text().toStdString();
  EXPECT_EQ(frame->edPV->text(), reading);
  for (const StatusLamp* lamp :
       {frame->LED_LOE, frame->LED_Noise, frame->LED_TimeOut, frame->LED_Temperature})
    EXPECT_TRUE(lamp->isUnknown());

  // Faults cleared: the next reading empties the age label and brings the dark text and known
  // lamps back.
  f.sensors[1]->faults() = {};
  ASSERT_TRUE(f.RunUntil([&] { return frame->lblReadingAge->text().isEmpty(); }, 10, 100));
  for (QLabel* l : readings)
    EXPECT_LT(darkest(l), 40) << l->text().toStdString();
  for (const StatusLamp* lamp :
       {frame->LED_LOE, frame->LED_Noise, frame->LED_TimeOut, frame->LED_Temperature})
    EXPECT_FALSE(lamp->isUnknown());
}

TEST(TankFrame, NewerVersionRequiredForAnUnsupportedRadar) {
  UiFixture f({Radar(2, 1)});
  const auto frame = SinglePanel(f);
  int terminations = 0;
  frame->OnTerminateConnection = [&] { ++terminations; };
  frame->Start_Communication();
  f.scheduler.advance(3000);
  // Messages carry their kind as a prefix letter, E here; the panel also asks for its connection
  // to be ended, once.
  ASSERT_EQ(f.Messages().size(), 1u);
  EXPECT_EQ(f.Messages()[0],
            "E:The connected device requires a newer version of the Tankvista.\n"
            "Please contact the manufacture for the latest version.");
  EXPECT_EQ(terminations, 1);
}

TEST(TankFrame, PollingAddressIsAppliedSavedAndUsed) {
  sim::SensorConfig atSeven = Radar();
  atSeven.identity.pollingAddress = 7;
  UiFixture f({atSeven});
  const auto frame = SinglePanel(f);
  bool pausedWhileOpen = false;
  // The dialog shows the stored address 0 while the sensor answers at 7; saving 7 changes the
  // panel, the HART layer and the store, and reports it.
  f.driver = [&](QDialog& d) {
    auto& dialog = dynamic_cast<TfrmPollAddress&>(d);
    // Not polling yet, so calibration should not be set while the dialog is open.
    pausedWhileOpen = frame->HART().Get_Calibration();
    EXPECT_EQ(dialog.edPollingAddress->text(), "0");
    dialog.edPollingAddress->setText("7");
    dialog.cmdSaveClick();
    return dialog.result();
  };
  frame->pnlStatus3Click();
  EXPECT_EQ(f.modalTitles, std::vector<QString>{"Device Polling Address" + kForTank0});
  EXPECT_EQ(frame->pnlStatus3->text(), "Polling Address: 7");
  EXPECT_EQ(frame->HART().Get_SensorPollingAddress(), 7);
  EXPECT_EQ(f.Messages(),
            std::vector<QString>{"I:Now using polling address 7 to communicate with Sensor"});
  // A fresh store opened from the same folder, so the address is checked as written to disk.
  TTankvistaDB reread(f.dir);
  reread.Get_First_Device();
  EXPECT_EQ(reread.Get_Device().PollingAddress, 7);

  // Not polling before: nothing was paused. Polling now reaches the sensor at 7.
  EXPECT_FALSE(pausedWhileOpen);
  frame->Start_Communication();
  EXPECT_TRUE(f.RunUntil([&] { return Loaded(*frame); }));

  // While polling, the dialog pauses it; Cancel changes nothing and polling goes on.
  f.driver = [&](QDialog& d) {
    // Paused means the event timer off and calibration on together; after Cancel the timer runs
    // again and calibration is off.
    pausedWhileOpen =
        !frame->Controller().Get_Event_Timer().Enabled() && frame->HART().Get_Calibration();
    return dynamic_cast<TfrmPollAddress&>(d).result();
  };
  frame->pnlStatus3Click();
  EXPECT_TRUE(pausedWhileOpen);
  EXPECT_TRUE(frame->Controller().Get_Event_Timer().Enabled());
  EXPECT_FALSE(frame->HART().Get_Calibration());
  EXPECT_EQ(frame->HART().Get_SensorPollingAddress(), 7);
}

// The sensor was given another address: the panel finds it on its line and takes that address,
// and polling goes on there.
TEST(TankFrame, FindSensorsPicksTheAddressOfASensorOnTheLine) {
  UiFixture f({Radar()});
  sim::SensorConfig atFive = Radar();
  atFive.identity.pollingAddress = 5;
  // A second line holds a sensor at address 5; the panel still polls address 0 and finds nobody
  // there.
  f.AddLine(1, {atFive});
  const auto frame = SinglePanel(f);
  frame->Start_Communication();
  f.scheduler.advance(5'000);
  EXPECT_FALSE(Loaded(*frame));  // nobody at 0

  QStringList rows;
  // The address dialog's driver installs the one for Find Sensors before pressing its button, so
  // the inner dialog is answered by it. The finder searches until done, lists address 5, and Use
  // followed by Save applies it.
  f.driver = [&](QDialog& d) {
    auto& address = dynamic_cast<TfrmPollAddress&>(d);
    f.driver = [&](QDialog& inner) {
      auto& finder = dynamic_cast<TfrmFindSensors&>(inner);
      EXPECT_TRUE(f.RunUntil([&] { return !finder.Searching(); }, 60));
      for (int i = 0; i < finder.lvSensors->topLevelItemCount(); ++i)
        rows << finder.lvSensors->topLevelItem(i)->text(0);
      finder.cmdUseClick();
      return finder.result();
    };
    address.cmdFindSensors->click();
    address.cmdSaveClick();
    return address.result();
  };
  frame->pnlStatus3Click();
  EXPECT_EQ(f.modalTitles, (std::vector<QString>{"Device Polling Address" + kForTank0,
                                                 "Find Sensors" + kForTank0}));
  EXPECT_EQ(rows, QStringList{"5"});
  EXPECT_EQ(frame->pnlStatus3->text(), "Polling Address: 5");
  EXPECT_TRUE(f.RunUntil([&] { return Loaded(*frame); }));
}

// Until a value exists the readings say what the panel waits for; a clean start never says
// "No Response" (the model's own identity read after the first is no missed answer), and the
// lamps and the gauge show no state until the first reading.
TEST(TankFrame, AtStartTheReadingsSayWhatTheyWaitFor) {
  UiFixture f({Radar()});
  const auto frame = SinglePanel(f);
  for (const StatusLamp* lamp :
       {frame->LED_LOE, frame->LED_Noise, frame->LED_TimeOut, frame->LED_Temperature})
    EXPECT_TRUE(lamp->isUnknown());
  EXPECT_FALSE(frame->FTank_ProgressBar->isKnown());
  frame->Start_Communication();
  EXPECT_EQ(frame->edPV->text(), "Distance to target: Identifying\u2026");
  EXPECT_EQ(frame->edRange->text(), "Level: Identifying\u2026");
  EXPECT_TRUE(frame->lblSensor_Type->text().isEmpty());
  // Sets remove duplicates, so each count says only whether a text appeared at least once during
  // loading.
  std::set<QString> statuses, distances;
  ASSERT_TRUE(f.RunUntil(
      [&] {
        statuses.insert(frame->lblStatus_Success->text());
        distances.insert(frame->edPV->text());
        return Loaded(*frame);
      },
      40, 100));
  EXPECT_EQ(statuses.count("No Response"), 0u);
  // "Loading…" must appear, and neither "No Response" nor "No Echo" may appear during a clean
  // start.
  EXPECT_EQ(distances.count("Distance to target: Loading\u2026"), 1u);
  EXPECT_EQ(distances.count("Distance to target: No Echo"), 0u);
  // The gauge and lamps become known only with the first reading after loading.
  ASSERT_TRUE(f.RunUntil([&] { return frame->FTank_ProgressBar->isKnown(); }, 5, 100));
  EXPECT_FALSE(frame->LED_LOE->isUnknown());
  EXPECT_TRUE(frame->edPV->text().contains("Feet"));
}

// A polling address no sensor answers at says so, with the search at hand: the sensor found is
// taken and loaded.
TEST(TankFrame, NoSensorAtTheAddressSaysSoWithTheSearchAtHand) {
  UiFixture f({Radar()});
  f.store->Get_First_Device();
  TDevice_Record device = f.store->Get_Device();
  // The address is changed in this copy of the record only, not in the store.
  device.PollingAddress = 7;
  TTankFrame frame(f.store->Get_Tank(), device, 0, f.Context());
  frame.SetSingleTank_Mode(true);
  frame.Start_Communication();
  // The no-sensor notice and the search button appear once polling at 7 has gone unanswered.
  ASSERT_TRUE(f.RunUntil([&] { return frame.lblNoSensor->isVisibleTo(&frame); }, 10, 100));
  EXPECT_EQ(frame.lblNoSensor->text(), "No sensor answers at address 7");
  EXPECT_TRUE(frame.cmdFindSensors->isVisibleTo(&frame));
  f.driver = [&](QDialog& d) {
    auto& finder = dynamic_cast<TfrmFindSensors&>(d);
    EXPECT_TRUE(f.RunUntil([&] { return !finder.Searching(); }, 60));
    finder.cmdUseClick();
    return finder.result();
  };
  frame.cmdFindSensors->click();
  EXPECT_EQ(f.modalTitles, std::vector<QString>{"Find Sensors" + kForTank0});
  // The sensor found is at 0, which the panel takes, and loading then completes.
  EXPECT_EQ(frame.pnlStatus3->text(), "Polling Address: 0");
  EXPECT_TRUE(f.RunUntil([&] { return Loaded(frame); }));
  EXPECT_FALSE(frame.lblNoSensor->isVisibleTo(&frame));
}

// Fast polling and a fixed loop current show on the panel while they last.
TEST(TankFrame, FastPollingAndAFixedLoopCurrentAreShown) {
  UiFixture f({Radar()});
  const auto frame = SinglePanel(f);
  EXPECT_FALSE(frame->lblFastPolling->isVisibleTo(frame.get()));
  // The fast polling label follows the action even before polling starts.
  frame->actFastPolling->setChecked(true);
  EXPECT_TRUE(frame->lblFastPolling->isVisibleTo(frame.get()));
  frame->actFastPolling->setChecked(false);
  EXPECT_FALSE(frame->lblFastPolling->isVisibleTo(frame.get()));

  frame->Start_Communication();
  ASSERT_TRUE(f.RunUntil([&] { return Loaded(*frame); }));
  EXPECT_FALSE(frame->lblFixedCurrent->isVisibleTo(frame.get()));
  // Status bit 0x08 from the sensor shows the fixed current label; clearing the faults hides it
  // again.
  ASSERT_FALSE(sim::addFault(f.sensors[1]->faults(), "status=0x08").has_value());
  EXPECT_TRUE(f.RunUntil([&] { return frame->lblFixedCurrent->isVisibleTo(frame.get()); }, 5, 100));
  f.sensors[1]->faults() = {};
  EXPECT_TRUE(
      f.RunUntil([&] { return !frame->lblFixedCurrent->isVisibleTo(frame.get()); }, 5, 100));
}

TEST(TankFrame, ChannelChangeFromTheStatusBar) {
  UiFixture f({Radar()});
  // An ultrasonic sensor on port 2, which the wizard is told to choose through ChoosePort(2).
  f.AddSensor(2, Ultrasonic());
  const auto frame = SinglePanel(f);
  QStringList memo;
  f.driver = [&](QDialog& d) {
    memo = dynamic_cast<TfrmCommChannelSelection&>(d).MemoTankDetails->toPlainText().split('\n');
    return f.ChoosePort(2)(d);
  };
  frame->pnlStatus1Click();
  EXPECT_EQ(memo, (QStringList{"Tank Details", "Tank ID: 0", "Tank Name: Tank 0",
                               "Tank Location: Not Defined", "Tank Material: Unknown"}));
  EXPECT_EQ(frame->pnlStatus1->text(), "COM2");
  // Port 1 was opened at creation and port 2 by the change; the store keeps the new port.
  EXPECT_EQ(f.opened, (std::vector<int>{1, 2}));
  TTankvistaDB reread(f.dir);
  reread.Get_First_Device();
  EXPECT_EQ(reread.Get_Device().CommNumber, 2);
  EXPECT_EQ(reread.Get_Device().CommType, 1);

  frame->Start_Communication();
  ASSERT_TRUE(f.RunUntil([&] { return Loaded(*frame); }));
  // Polling now reaches the ultrasonic sensor on the new port.
  EXPECT_TRUE(frame->lblSensor_Type->text().contains("Ultrasonic"));

  // Cancelled: the running channel stays.
  f.driver = nullptr;
  frame->pnlStatus1Click();
  EXPECT_EQ(f.opened.size(), 2u);
}

// The store keeps texts as Latin-1 bytes (UTF-8 in the file); the panel reads them the same way.
// The Network page's UDP choice is kept with the tank's row, beside its address.
TEST(TankFrame, TheNetworkChannelsProtocolIsSavedWithTheRow) {
  UiFixture f({Radar()});
  const auto frame = SinglePanel(f);
  f.driver = [&](QDialog& d) {
    auto& w = dynamic_cast<TfrmCommChannelSelection&>(d);
    // The wizard needs its initialisation time before a channel can be selected.
    f.scheduler.advance(TfrmCommChannelSelection::kInitializeMs);
    w.Select_Channel(3);
    w.cmdNextClick();
    w.edIPAddress->setText(QStringLiteral("127.0.0.9"));
    // UDP is chosen on the Network page; the store row then keeps the protocol beside the address,
    // and the status bar shows the HART-IP port 5094.
    w.rgNetworkProtocol->button(kHartIpUdp)->click();
    w.cmdNextClick();
    w.cmdFinishedClick();
    return w.result();
  };
  frame->pnlStatus1Click();
  TTankvistaDB reread(f.dir);
  reread.Get_First_Device();
  EXPECT_EQ(reread.Get_Device().CommType, ctNetwork);
  EXPECT_EQ(reread.Get_Device().IP_Address, "127.0.0.9");
  EXPECT_EQ(reread.Get_Device().Protocol, kHartIpUdp);
  EXPECT_EQ(frame->pnlStatus2->text(), "HART-IP UDP 5094");
}

TEST(TankFrame, NonAsciiTankTextsRoundTripThroughTheStoreToTheWizard) {
  UiFixture f({Radar()});
  f.store->Get_First_Device();
  TTank_Record tank = f.store->Get_Tank();
  // The texts are written as Latin-1 bytes, and the wizard's memo must show the same letters.
  tank.Name =
      "\xD6ltank S\xFC"
      "d";
  tank.Location =
      "Hafenstra\xDF"
      "e";
  tank.Material = "Heiz\xF6l";
  ASSERT_TRUE(f.store->Save_TankChanges(f.store->Get_Device().Device_ID, tank));
  // The store is reopened from its folder, so the panel reads what was written to disk.
  f.store = std::make_unique<TTankvistaDB>(f.dir);
  const auto frame = SinglePanel(f);
  QStringList memo;
  f.driver = [&](QDialog& d) {
    memo = dynamic_cast<TfrmCommChannelSelection&>(d).MemoTankDetails->toPlainText().split('\n');
    return static_cast<int>(QDialog::Rejected);
  };
  frame->pnlStatus1Click();
  EXPECT_EQ(memo,
            (QStringList{"Tank Details", "Tank ID: 0", QString::fromUtf8("Tank Name:Öltank Süd"),
                         QString::fromUtf8("Tank Location:Hafenstraße"),
                         QString::fromUtf8("Tank Material:Heizöl")}));
}

TEST(TankFrame, MissingPortAtCreationOffersTheWizard) {
  UiFixture f({Radar()});
  // With COM1's port file gone, creating the panel offers the communication wizard at once.
  std::filesystem::remove(f.dir / "ports" / "COM1");
  // Cancelled: the configured port is still used.
  auto kept = SinglePanel(f);
  EXPECT_EQ(f.modalTitles, std::vector<QString>{"Device Communication" + kForTank0});
  EXPECT_EQ(f.opened, std::vector<int>{1});
  kept.reset();

  f.AddSensor(5, Radar());
  // This time the wizard is answered with port 5, which is opened and written to the store.
  f.driver = f.ChoosePort(5);
  const auto chosen = SinglePanel(f);
  EXPECT_EQ(f.opened, (std::vector<int>{1, 5}));
  TTankvistaDB reread(f.dir);
  reread.Get_First_Device();
  EXPECT_EQ(reread.Get_Device().CommNumber, 5);
}

TEST(TankFrame, DoubleClicksOpenTheirDialogsOnlyOnceLoadedAndPaused) {
  UiFixture f({Radar()});
  const auto frame = SinglePanel(f);
  std::vector<std::string> opened;
  bool paused = false;
  // Each hook records the dialog it stands for and whether polling was paused at that moment:
  // event timer off and calibration on.
  auto hook = [&](const char* name) {
    return [&, name](TTankFrame& t) {
      opened.push_back(name);
      paused = !t.Controller().Get_Event_Timer().Enabled() && t.HART().Get_Calibration();
    };
  };
  frame->openUnitsDialog = hook("units");
  frame->openRangeDialog = hook("range");
  frame->Start_Communication();
  // Before loading, a double click opens nothing.
  frame->edPVDblClick();
  EXPECT_TRUE(opened.empty());
  ASSERT_TRUE(f.RunUntil([&] { return Loaded(*frame); }));
  frame->edPVDblClick();
  frame->lblTankTopDblClick();
  // Emitting the label's doubleClicked signal takes the same path as a real double click on the
  // bottom label.
  emit frame->lblTankBottom->doubleClicked();
  // PV opens the units dialog, and both range labels open the range dialog; polling is paused
  // while each is open and running again afterwards.
  EXPECT_EQ(opened, (std::vector<std::string>{"units", "range", "range"}));
  EXPECT_TRUE(paused);
  EXPECT_TRUE(frame->Controller().Get_Event_Timer().Enabled());
  EXPECT_FALSE(frame->HART().Get_Calibration());
}

// Another maker's device gets the panel of the universal commands: what it is, PV in its unit,
// current, percent of range, its status bits in words and the range of command 15; none of the
// maker's lamps, and its readings open no editor.
TEST(TankFrame, AnotherMakersDeviceGetsThePanelOfTheUniversalCommands) {
  sim::SensorConfig flow;
  flow.model = sim::Model::Generic;
  flow.identity.manufacturer = 0x26;
  flow.identity.pvUnit = 17;  // litres a minute
  // Two status bits set, so the device status line lists two conditions in words.
  flow.faults.statusBits = 0x05;
  UiFixture f({flow});
  const auto frame = SinglePanel(f);
  std::vector<std::string> opened;
  frame->openUnitsDialog = [&](TTankFrame&) { opened.push_back("units"); };
  frame->openRangeDialog = [&](TTankFrame&) { opened.push_back("range"); };
  frame->Start_Communication();
  ASSERT_TRUE(f.RunUntil([&] { return Loaded(*frame); }));
  // Four more seconds of polling, so the universal readings have all come in.
  f.scheduler.advance(4000);

  EXPECT_TRUE(f.Messages().empty());
  EXPECT_EQ(frame->lblSensor_Type->text(), "Rosemount (0x0026), device type 26D0, tag FT-301");
  EXPECT_TRUE(frame->edPV->text().startsWith("PV: ")) << frame->edPV->text().toStdString();
  EXPECT_TRUE(frame->edPV->text().endsWith(" L/min (17)")) << frame->edPV->text().toStdString();
  EXPECT_TRUE(frame->edCurrent->text().endsWith(" mA")) << frame->edCurrent->text().toStdString();
  EXPECT_TRUE(frame->edRange->text().startsWith("Percent of range: "));
  EXPECT_TRUE(frame->edRange->text().endsWith(" %")) << frame->edRange->text().toStdString();
  EXPECT_EQ(frame->lblTankTop->text(), "20 mA: 100 L/min (17)");
  EXPECT_EQ(frame->lblTankBottom->text(), "4 mA: 0 L/min (17)");
  EXPECT_EQ(frame->lblDeviceStatus->text(),
            "Device status: Loop current saturated, Primary variable out of limits");
  EXPECT_TRUE(frame->lblVariables->text().contains("SV "))
      << frame->lblVariables->text().toStdString();
  EXPECT_FALSE(frame->boxDeviceStatus->isHidden());
  EXPECT_TRUE(frame->boxSensorState->isHidden());

  frame->edPVDblClick();
  frame->lblTankTopDblClick();
  emit frame->lblTankBottom->doubleClicked();
  // No editor opens for another maker's device, whatever is double clicked.
  EXPECT_TRUE(opened.empty());
}

}  // namespace
}  // namespace tv::test

namespace tv::test {
namespace {

// A tank with its shape set shows its level, volume and alarm under the distance, the gauge
// follows the level against the tank's height, and new settings take effect at once.
TEST(TankFrame, ATankWithItsShapeShowsItsContentsAndAlarms) {
  UiFixture f({Radar()});
  TTank_Record tank;
  tank.TankShape = 1;
  tank.Height = 30;
  tank.Units = 44;
  tank.Diameter = 10;
  tank.Volume_Units = 40;
  tank.ShowLevel = tank.ShowVolume = true;
  tank.Level_Alarm_On = true;
  tank.Alarm_Max_Level = 5;
  // Saved for device 1 before the panel is built, so the panel starts with this tank's shape,
  // height and alarm limit.
  ASSERT_TRUE(f.store->Save_TankChanges(1, tank));
  const auto frame = SinglePanel(f);
  frame->Start_Communication();
  ASSERT_TRUE(f.RunUntil([&] { return Loaded(*frame); }));
  f.scheduler.advance(3000);

  const float distance = frame->HART().Get_PV();  // feet
  // The level is the height less the distance to target. With a distance of 12.5 ft the level is
  // 17.5 ft, the volume about 17.5 * 25π * 7.48 ≈ 10,282 gal, and the gauge lround(17.5 / 30 *
  // 100) = 58.
  const double level = 30 - distance;
  const QString line = frame->lblInventory->text();
  const QRegularExpressionMatch m =
      QRegularExpression(QStringLiteral("^Tank level: ([0-9.]+) ft   Volume: ([0-9.\u2009]+) gal$"))
          .match(line);
  ASSERT_TRUE(m.hasMatch()) << line.toStdString();
  EXPECT_NEAR(m.captured(1).toDouble(), level, 0.005);
  // A 10 ft cylinder: 25 pi cubic feet of 7.48052 gallons each per foot.
  EXPECT_NEAR(m.captured(2).remove(QChar(0x2009)).toDouble(), level * 25 * M_PI * 7.480519, 2);
  EXPECT_TRUE(line.endsWith(" gal")) << line.toStdString();
  EXPECT_FALSE(frame->lblInventory->isHidden());
  // The level is above the 5 ft limit, so the high level alarm shows.
  EXPECT_EQ(frame->lblTankAlarm->text(), "High level alarm");
  EXPECT_FALSE(frame->lblTankAlarm->isHidden());
  EXPECT_EQ(frame->FTank_ProgressBar->value(), static_cast<int>(std::lround(level / 30 * 100)));

  // The alarm limit raised above the level through the panel's Tank Settings.
  frame->openTankSettings = [&](TTankFrame& panel) {
    OpenTankSettings(panel, f.Context(), nullptr);
  };
  f.driver = [](QDialog& dialog) {
    auto& d = dynamic_cast<TTankSettingsDialog&>(dialog);
    // A comma as the decimal mark is taken: the store then holds 29.5, above the level, so the
    // alarm goes.
    d.edHighLevel->setText(QStringLiteral("29,5"));
    d.cbShowVolume->setChecked(false);
    d.cmdSaveClick();
    return d.result();
  };
  frame->actTankSettings->trigger();
  EXPECT_EQ(f.modalTitles.back(), QStringLiteral("Tank Settings") + kForTank0);
  // Two seconds of polling let the new settings show on the panel.
  f.scheduler.advance(2000);
  EXPECT_FALSE(frame->lblInventory->text().contains("Volume"));
  EXPECT_TRUE(frame->lblTankAlarm->isHidden());
  // Device 1 is selected again in the store before its tank record is read back.
  ASSERT_TRUE(f.store->Get_DeviceID(1));
  EXPECT_EQ(f.store->Get_Tank().Alarm_Max_Level, 29.5f);
  EXPECT_FALSE(f.store->Get_Tank().ShowVolume);
}

}  // namespace
}  // namespace tv::test
