// The program opens the dialogs from the toolbar, the Tools menu and the panel's double clicks,
// for the tank in edit mode, with its polling paused around them.

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>

#include "app/dialog_table.h"
#include "app/main_window.h"
#include "app/ui_fixture.h"
#include "dialogs/calibration_data_view.h"
#include "dialogs/calibration_write_dialog.h"
#include "dialogs/damping_dialog.h"
#include "dialogs/hart_tags_dialog.h"
#include "dialogs/tank_dialog.h"
#include "dialogs/units_dialog.h"
#include "store/tankvista_db.h"
#include "tank/ui/click_label.h"
#include "tank/ui/tank_frame.h"
#include "widgets/number_field.h"
#include "widgets/radio_group.h"

namespace tv::test {
namespace {

// Every dialog's title names the tank it is for.
const QString kForTank0 = QStringLiteral(" \u2014 Tank 0");

struct Program {
  explicit Program(const sim::SensorConfig& sensor = Radar())
      : Program(std::vector<sim::SensorConfig>{sensor}) {}
  explicit Program(const std::vector<sim::SensorConfig>& sensors)
      : f(sensors), main(f.Context()), dialogs(Create_Dialogs(main, f.Context())) {}
  TTankFrame& Frame() const { return *main.TankFrames().front(); }

  UiFixture f;
  TfrmMain main;
  std::unique_ptr<DialogTable> dialogs;
};

void Trigger(Program& p, ToolCommand command) {
  p.main.Command_Action(command)->trigger();
}

struct OpenerCase {
  const char* name;
  std::function<void(Program&)> open;
  QString title;
  sim::SensorConfig sensor = Radar();
  // Leaves the dialog unchanged: Save, or No where Yes would write.
  bool answerNo = false;
};

// What the dialog found when it ran.
struct Seen {
  QString title;
  bool bound = false;
  bool paused = false;
  bool shown = false;
};

class Opener : public ::testing::TestWithParam<OpenerCase> {};

TEST_P(Opener, OpensTheDialogForThePausedTankAndResumesIt) {
  Program p(GetParam().sensor);
  p.main.cmdStartDataLinkClick();
  ASSERT_TRUE(p.f.RunUntil([&] { return p.main.Edit_Frame() != nullptr; }));
  Seen seen;
  p.f.driver = [&](QDialog& d) {
    auto& dialog = dynamic_cast<TTankDialog&>(d);
    seen.title = d.windowTitle();
    seen.bound = dialog.Is_Bound();
    seen.paused =
        !p.Frame().Controller().Get_Event_Timer().Enabled() && p.Frame().HART().Get_Calibration();
    seen.shown = p.f.RunUntil([&] { return dialog.cmdSave->isEnabled(); }, 2, 100);
    if (GetParam().answerNo) {
      dialog.cmdCancelClick();
    } else {
      dialog.cmdSaveClick();  // nothing changed: closes
    }
    EXPECT_FALSE(dialog.Is_Bound());
    return d.result();
  };
  GetParam().open(p);
  EXPECT_EQ(seen.title, GetParam().title + kForTank0);
  EXPECT_TRUE(seen.bound);
  EXPECT_TRUE(seen.paused);
  EXPECT_TRUE(seen.shown);
  EXPECT_TRUE(p.Frame().Controller().Get_Event_Timer().Enabled());
  EXPECT_FALSE(p.Frame().HART().Get_Calibration());
}

void Double_Click(QWidget* w) {
  QTest::mouseDClick(w, Qt::LeftButton);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, Opener,
    ::testing::Values(
        OpenerCase{"Calib420mA",
                   [](Program& p) { p.main.Command_Action(ToolCommand::Range)->trigger(); },
                   "Empty/Full Distance Settings"},
        OpenerCase{"TankTopLabel", [](Program& p) { Double_Click(p.Frame().lblTankTop); },
                   "Empty/Full Distance Settings"},
        OpenerCase{"TankBottomLabel", [](Program& p) { Double_Click(p.Frame().lblTankBottom); },
                   "Empty/Full Distance Settings"},
        OpenerCase{"UnitsOfMeasure",
                   [](Program& p) { p.main.Command_Action(ToolCommand::Units)->trigger(); },
                   "Units"},
        OpenerCase{"Distance", [](Program& p) { Double_Click(p.Frame().edPV); }, "Units"},
        OpenerCase{"Damping",
                   [](Program& p) { p.main.Command_Action(ToolCommand::Damping)->trigger(); },
                   " Damping"},
        OpenerCase{"LOEAlarm", [](Program& p) { Trigger(p, ToolCommand::LOE_Alarm); },
                   "Loss of echo alarm settings"},
        OpenerCase{"HARTTags", [](Program& p) { Trigger(p, ToolCommand::HART_Tags); },
                   " HART Programmable Settings"},
        OpenerCase{"Set20mA", [](Program& p) { Trigger(p, ToolCommand::Set20mA); },
                   "20mA Distance Calibration", Radar(), true},
        OpenerCase{"Set4mA", [](Program& p) { Trigger(p, ToolCommand::Set4mA); },
                   "4mA Distance Calibration", Radar(), true},
        OpenerCase{"FixedCurrentMode", [](Program& p) { Trigger(p, ToolCommand::FixedCurrent); },
                   "Fixed Current Operation", Ultrasonic()}),
    [](const auto& c) { return std::string(c.param.name); });

// Every command the sensor's menus offer has its dialog.
TEST(Openers, NoToolStaysDisabledForWantOfADialog) {
  for (const auto& sensor : {Radar(), Ultrasonic()}) {
    Program p(sensor);
    p.main.cmdStartDataLinkClick();
    ASSERT_TRUE(p.f.RunUntil([&] { return p.main.Edit_Frame() != nullptr; }));
    for (const ToolCommand c :
         {ToolCommand::Set20mA, ToolCommand::Set4mA, ToolCommand::Range, ToolCommand::LOE_Alarm,
          ToolCommand::Damping, ToolCommand::HART_Tags, ToolCommand::EchoProfile,
          ToolCommand::Units})
      EXPECT_TRUE(p.main.Command_Action(c)->isEnabled()) << static_cast<int>(c);
    QAction* fixed = p.main.Command_Action(ToolCommand::FixedCurrent);
    EXPECT_EQ(fixed->isVisible(), sensor.model == sim::Model::Ultrasonic);
    EXPECT_EQ(fixed->isEnabled(), sensor.model == sim::Model::Ultrasonic);
  }
}

// The panel's sensor line names the range in the unit the sensor now reports, whichever way the
// units dialog was opened.
TEST(Openers, TheSensorLineFollowsAUnitsChange) {
  const std::pair<const char*, std::function<void(Program&)>> openers[] = {
      {"Units of Measure", [](Program& p) { Trigger(p, ToolCommand::Units); }},
      {"the distance", [](Program& p) { Double_Click(p.Frame().edPV); }},
  };
  for (const auto& [name, open] : openers) {
    SCOPED_TRACE(name);
    Program p;
    p.main.cmdStartDataLinkClick();
    ASSERT_TRUE(p.f.RunUntil([&] { return p.main.Edit_Frame() != nullptr; }));
    ASSERT_TRUE(p.Frame().lblSensor_Type->text().contains("Range: 30 Feet"));
    p.f.driver = [&](QDialog& d) {
      auto& units = dynamic_cast<TfrmUnits&>(d);
      EXPECT_TRUE(p.f.RunUntil([&] { return units.cmdSave->isEnabled(); }, 2, 100));
      units.Select_Unit(1);  // Meters
      units.cmdSaveClick();
      EXPECT_TRUE(p.f.RunUntil([&] { return !units.Is_Bound(); }, 10, 100));
      return d.result();
    };
    open(p);
    EXPECT_EQ(p.f.sensors.at(1)->record().pvUnit, sim::kMetres);
    EXPECT_TRUE(p.Frame().lblSensor_Type->text().contains("Range: 9.144 m"))
        << p.Frame().lblSensor_Type->text().toStdString();
  }
}

// A new polling address written to the sensor is where the tank polls it afterwards: the
// session, the status field and the device row follow, and the operator is told.
TEST(Openers, TheTankFollowsTheSensorToTheAddressTheTagsDialogWrote) {
  Program p;
  p.main.cmdStartDataLinkClick();
  ASSERT_TRUE(p.f.RunUntil([&] { return p.main.Edit_Frame() != nullptr; }));
  p.f.driver = [&](QDialog& d) {
    auto& tags = dynamic_cast<TfrmHART_Tags&>(d);
    EXPECT_TRUE(p.f.RunUntil([&] { return tags.cmdSave->isEnabled(); }, 2, 100));
    tags.edPollingAddress->setText("7");
    tags.edPollingAddressExit();
    tags.cmdSaveClick();
    EXPECT_TRUE(p.f.RunUntil([&] { return !tags.Is_Bound(); }, 10, 100));
    return d.result();
  };
  Trigger(p, ToolCommand::HART_Tags);
  EXPECT_EQ(p.f.sensors.at(1)->record().pollingAddress, 7);
  TTankFrame& frame = p.Frame();
  EXPECT_EQ(frame.HART().Get_SensorPollingAddress(), 7);
  EXPECT_EQ(frame.pnlStatus3->text(), "Polling Address: 7");
  EXPECT_EQ(p.f.Messages(),
            std::vector<QString>{"I:Now using polling address 7 to communicate with Sensor"});
  TTankvistaDB reread(p.f.dir);
  reread.Get_First_Device();
  EXPECT_EQ(reread.Get_Device().PollingAddress, 7);

  // A new start identifies the sensor where it now answers.
  p.main.cmdStopDataLinkClick();
  p.main.cmdStartDataLinkClick();
  EXPECT_TRUE(p.f.RunUntil([&] { return p.main.Edit_Frame() != nullptr; }));
}

TEST(OpenerEchoProfile, TheToolbarOpensTheViewerMaximizedOnThePausedTanksSession) {
  Program p;
  p.main.cmdStartDataLinkClick();
  ASSERT_TRUE(p.f.RunUntil([&] { return p.main.Edit_Frame() != nullptr; }));
  QAction* action = p.main.Command_Action(ToolCommand::EchoProfile);
  ASSERT_TRUE(action->isEnabled());
  Seen seen;
  bool maximized = false;
  int minimumWidth = 0;
  p.f.driver = [&](QDialog& d) {
    auto& viewer = dynamic_cast<TTankDialog&>(d);
    seen.title = d.windowTitle();
    seen.bound = viewer.Is_Bound();
    seen.paused =
        !p.Frame().Controller().Get_Event_Timer().Enabled() && p.Frame().HART().Get_Calibration();
    maximized = d.windowState() & Qt::WindowMaximized;
    minimumWidth = d.minimumWidth();
    // It runs: the profile is asked for.
    seen.shown =
        p.f.RunUntil([&] { return viewer.Status_Text() == "Profile Request Sent"; }, 2, 100);
    viewer.cmdCancel->click();
    return d.result();
  };
  action->trigger();
  EXPECT_EQ(seen.title, "Echo Profile" + kForTank0);
  EXPECT_TRUE(seen.bound);
  EXPECT_TRUE(seen.paused);
  EXPECT_TRUE(seen.shown);
  EXPECT_TRUE(maximized);
  EXPECT_EQ(minimumWidth, 660);
  EXPECT_TRUE(p.Frame().Controller().Get_Event_Timer().Enabled());
  EXPECT_FALSE(p.Frame().HART().Get_Calibration());
}

// ---- Calibration: the writer at start-up and the calibration data view ------------------------

const QString kWriterTitle = QStringLiteral("WRITING HART CALIBRATION DATA") + kForTank0;
const QString kViewTitle = QStringLiteral("Calibration Data") + kForTank0;

sim::SensorConfig Uncalibrated_Radar(int softwareRevision = 2) {
  sim::SensorConfig c = Radar(softwareRevision);
  c.identity.uncalibrated = true;
  return c;
}

// Runs a modal writer to its end (or to Cancel after `cancelAfter` blocks) in virtual time.
std::function<int(QDialog&)> Run_Writer(Program& p, int cancelAfter = -1) {
  return [&p, cancelAfter](QDialog& d) {
    auto& writer = dynamic_cast<TfrmCalibrate&>(d);
    if (cancelAfter >= 0) {
      EXPECT_TRUE(p.f.RunUntil([&] { return writer.Get_Step() > cancelAfter; }, 60, 100));
      writer.cmdCancel->click();
    }
    EXPECT_TRUE(p.f.RunUntil([&] { return !writer.Is_Bound(); }, 90, 100));
    return d.result();
  };
}

struct StartUpCase {
  const char* name;
  sim::SensorConfig sensor;
  bool writes;
  friend void PrintTo(const StartUpCase& c, std::ostream* os) { *os << c.name; }
};

class CalibrationAtStartUp : public ::testing::TestWithParam<StartUpCase> {};

// An uncalibrated radar is written its image while loading, the operator is told to power-cycle
// it, and the tank stays stopped; once power-cycled it loads calibrated at the next start.
TEST_P(CalibrationAtStartUp, OnlyAnUncalibratedRadarIsWrittenAndItsTankStaysStopped) {
  const StartUpCase& c = GetParam();
  Program p(c.sensor);
  p.f.driver = Run_Writer(p);
  sim::SimulatedSensor& sensor = *p.f.sensors.at(1);
  p.main.cmdStartDataLinkClick();
  p.f.RunUntil([&] { return p.main.Edit_Frame() != nullptr || !p.f.modalTitles.empty(); }, 60);
  TTankFrame& frame = p.Frame();
  if (!c.writes) {
    EXPECT_NE(p.main.Edit_Frame(), nullptr);
    EXPECT_TRUE(p.f.modalTitles.empty());
    EXPECT_TRUE(frame.Controller().Get_Event_Timer().Enabled());
    return;
  }
  ASSERT_EQ(p.f.modalTitles, std::vector<QString>{kWriterTitle});
  EXPECT_EQ(p.f.Messages(),
            std::vector<QString>{"I:Tank 0: Sensor calibration values written.\n"
                                 "Sensor must be powered off and on before continuing."});
  EXPECT_FALSE(frame.Controller().Get_Event_Timer().Enabled());
  EXPECT_EQ(frame.lblOperation->text(), "Stopped");
  EXPECT_EQ(p.main.Edit_Frame(), nullptr);
  int requests = 0;
  sensor.onTrace = [&](const sim::Request&, const sim::wire::Bytes*) { ++requests; };
  p.f.scheduler.advance(10000);
  EXPECT_EQ(requests, 0);
  EXPECT_FALSE(sensor.record().calibrated);

  // The operator power-cycles the sensor and starts the data link again.
  sensor.reboot(p.f.scheduler.nowMs());
  p.f.scheduler.advance(5000);
  p.main.cmdStartDataLinkClick();
  EXPECT_TRUE(p.f.RunUntil([&] { return p.main.Edit_Frame() != nullptr; }, 60));
  EXPECT_EQ(p.f.modalTitles.size(), 1u);
  EXPECT_TRUE(frame.HART().Get_Calibration_State());
  EXPECT_TRUE(frame.Controller().Get_Event_Timer().Enabled());
}

INSTANTIATE_TEST_SUITE_P(
    Sensors, CalibrationAtStartUp,
    ::testing::Values(StartUpCase{"UncalibratedRadar", Uncalibrated_Radar(), true},
                      StartUpCase{"UncalibratedRadarOfRevision1", Uncalibrated_Radar(1), true},
                      StartUpCase{"CalibratedRadar", Radar(), false},
                      StartUpCase{"Ultrasonic", Ultrasonic(), false}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(CalibrationAtStartUp, CancelLeavesTheTankStoppedAndTheNextStartWritesAgain) {
  Program p(Uncalibrated_Radar());
  p.f.driver = Run_Writer(p, 3);
  p.main.cmdStartDataLinkClick();
  ASSERT_TRUE(p.f.RunUntil([&] { return !p.f.modalTitles.empty(); }, 60));
  TTankFrame& frame = p.Frame();
  EXPECT_TRUE(p.f.Messages().empty());
  EXPECT_FALSE(frame.Controller().Get_Event_Timer().Enabled());
  EXPECT_EQ(frame.lblOperation->text(), "Stopped");
  p.main.cmdStartDataLinkClick();
  EXPECT_TRUE(p.f.RunUntil([&] { return p.f.modalTitles.size() == 2; }, 60));
}

// Two uncalibrated radars: each tank's writer runs to its end, one after the other (the second
// tank waits for the writer, it is not stopped), and each message names its tank.
TEST(CalibrationAtStartUp, TwoUncalibratedRadarsAreWrittenInTurn) {
  Program p({Uncalibrated_Radar(), Uncalibrated_Radar()});
  int depth = 0, deepest = 0;
  std::vector<QString> secondAfter;
  const auto writer = Run_Writer(p);
  p.f.driver = [&](QDialog& d) {
    deepest = std::max(deepest, ++depth);
    const int result = writer(d);
    secondAfter.push_back(p.main.TankFrames()[1]->lblOperation->text());
    --depth;
    return result;
  };
  p.main.cmdStartDataLinkClick();
  ASSERT_TRUE(p.f.RunUntil([&] { return p.f.modalTitles.size() == 2 && depth == 0; }, 120));
  EXPECT_EQ(deepest, 1);
  EXPECT_EQ(p.f.Messages(),
            (std::vector<QString>{"I:Tank 0: Sensor calibration values written.\n"
                                  "Sensor must be powered off and on before continuing.",
                                  "I:Tank 1: Sensor calibration values written.\n"
                                  "Sensor must be powered off and on before continuing."}));
  for (const int com : {1, 2}) {
    SCOPED_TRACE(com);
    EXPECT_EQ(p.f.sensors.at(com)->record().memory[sim::kCalibrationFlagAddress], 1);
    EXPECT_EQ(p.main.TankFrames()[static_cast<std::size_t>(com - 1)]->lblOperation->text(),
              "Stopped");
  }
  // When the first tank's writer had finished, the second was waiting for it, not stopped.
  ASSERT_EQ(secondAfter.size(), 2u);
  EXPECT_EQ(secondAfter[0], "Waiting for another tank's calibration");
}

// The view over a loaded tank in edit mode, opened from the toolbar; `inside` runs while it is
// open, then Close is pressed if the view is still open; nested dialogs go to `nested`.
struct ViewRun {
  explicit ViewRun(const sim::SensorConfig& sensor) : p(sensor) {
    p.main.cmdStartDataLinkClick();
    loaded = p.f.RunUntil([&] { return p.main.Edit_Frame() != nullptr; }, 60);
  }
  void Open(const std::function<void(TfrmShowCalibration&)>& inside,
            const std::function<int(QDialog&)>& nested = {}) {
    p.f.driver = [this, inside, nested](QDialog& d) {
      if (auto* view = dynamic_cast<TfrmShowCalibration*>(&d)) {
        pausedInView = !p.Frame().Controller().Get_Event_Timer().Enabled() &&
                       p.Frame().HART().Get_Calibration();
        inside(*view);
        if (view->Is_Bound()) view->cmdClose->click();
        return d.result();
      }
      return nested ? nested(d) : static_cast<int>(QDialog::Rejected);
    };
    Trigger(p, ToolCommand::ShowCalibration);
  }
  // Double clicks on a row of the open view.
  static void Double_Click_Row(TfrmShowCalibration& view, int row) {
    QTreeWidgetItem* item = view.ListView->topLevelItem(row);
    view.ListView->setCurrentItem(item);
    view.ListViewDblClick();
  }
  Program p;
  bool loaded = false;
  bool pausedInView = false;
};

struct LauncherCase {
  const char* name;
  sim::SensorConfig sensor;
  // The rows that open a dialog, with its title; no other row opens one.
  std::vector<std::pair<int, QString>> rows;
  friend void PrintTo(const LauncherCase& c, std::ostream* os) { *os << c.name; }
};

class CalibrationViewLauncher : public ::testing::TestWithParam<LauncherCase> {};

// Each row runs the program's own dialog for it, with the tank paused around it.
TEST_P(CalibrationViewLauncher, EachRowOpensItsDialogForThePausedTank) {
  ViewRun run(GetParam().sensor);
  ASSERT_TRUE(run.loaded);
  std::vector<std::tuple<int, QString, bool>> opened;
  int row = -1;
  run.Open(
      [&](TfrmShowCalibration& view) {
        for (row = 0; row < TfrmShowCalibration::kRows; ++row)
          ViewRun::Double_Click_Row(view, row);
      },
      [&](QDialog& d) {
        const bool paused = !run.p.Frame().Controller().Get_Event_Timer().Enabled();
        opened.emplace_back(row, d.windowTitle(), paused);
        d.reject();
        return static_cast<int>(QDialog::Rejected);
      });
  std::vector<std::tuple<int, QString, bool>> expected;
  for (const auto& [r, title] : GetParam().rows)
    expected.emplace_back(r, title + kForTank0, true);
  EXPECT_EQ(opened, expected);
  EXPECT_TRUE(run.pausedInView);
  // Closed with Close: the tank polls again.
  EXPECT_TRUE(run.p.Frame().Controller().Get_Event_Timer().Enabled());
  EXPECT_FALSE(run.p.Frame().HART().Get_Calibration());
}

using TitledRows = std::vector<std::pair<int, QString>>;

TitledRows Launched(TitledRows rows, const TitledRows& sensorRows) {
  rows.insert(rows.end(), sensorRows.begin(), sensorRows.end());
  std::sort(rows.begin(), rows.end());
  return rows;
}

const TitledRows kCommonRows = {
    {1, "Empty/Full Distance Settings"},
    {2, "Empty/Full Distance Settings"},
    {3, " Damping"},
    {4, "Loss of echo alarm settings"},
    {5, "Loss of echo alarm settings"},
    {6, "20 mA Blanking "},
    {7, "Button Control"},
    {8, " HART Programmable Settings"},
    {10, "Device Polling Address"},
};

INSTANTIATE_TEST_SUITE_P(
    Sensors, CalibrationViewLauncher,
    ::testing::Values(
        LauncherCase{"Radar", Radar(),
                     Launched(kCommonRows, {{13, "Set Low Dielectric"},
                                            {14, "Antenna Extension"},
                                            {15, "2 inch pipe control"},
                                            {16, " Flat Tank Top Secondary Echo Filter "}})},
        // No pipe control or flat-top filter before software revision 2.
        LauncherCase{
            "RadarOfRevision1", Radar(1),
            Launched(kCommonRows, {{13, "Set Low Dielectric"}, {14, "Antenna Extension"}})},
        LauncherCase{"Ultrasonic", Ultrasonic(),
                     Launched(kCommonRows, {{13, "Self-Cleaning / Solid & Liquid Materials"},
                                            {14, "Self-Cleaning / Vaporized Liquids"},
                                            {15, "Self-Cleaning / Solid & Liquid Materials"},
                                            {16, "Self-Cleaning / Solid & Liquid Materials"}})}),
    [](const auto& c) { return std::string(c.param.name); });

// A change made through a row shows in the view at once, in every row it touched; the tank polls
// again while the view stays open.
TEST(CalibrationView, RowsShowWhatTheirDialogChanged) {
  ViewRun run(Radar());
  ASSERT_TRUE(run.loaded);
  bool pollingInView = false;
  QString damping, current, minutes;
  run.p.main.Set_Command(ToolCommand::LOE_Alarm, [](TTankFrame& f) {
    f.HART().Set_LOE_mA(0);
    f.HART().Set_LOE_Time(240);
    return 0;
  });
  run.Open(
      [&](TfrmShowCalibration& view) {
        ViewRun::Double_Click_Row(view, 3);
        pollingInView = run.p.Frame().Controller().Get_Event_Timer().Enabled();
        damping = view.ListView->topLevelItem(3)->text(1);
        ViewRun::Double_Click_Row(view, 4);
        current = view.ListView->topLevelItem(4)->text(1);
        minutes = view.ListView->topLevelItem(5)->text(1);
      },
      [&](QDialog& d) {
        auto& dialog = dynamic_cast<TfrmDamping&>(d);
        EXPECT_TRUE(run.p.f.RunUntil([&] { return dialog.cmdSave->isEnabled(); }, 2, 100));
        dialog.edDamping->setText("12");
        dialog.cmdSaveClick();
        EXPECT_TRUE(run.p.f.RunUntil([&] { return !dialog.Is_Bound(); }, 10, 100));
        return d.result();
      });
  EXPECT_EQ(run.p.f.sensors.at(1)->record().damping, 12.0f);
  EXPECT_EQ(damping, "12");
  EXPECT_TRUE(pollingInView);
  EXPECT_EQ(current, "22mA");
  EXPECT_EQ(minutes, "3 minutes");
}

// A pipe change that stops the data link (the sensor reboots into it) closes the view by itself,
// and the tank is not resumed; a pipe dialog left without a change keeps the view open.
TEST(CalibrationView, APipeChangeThatStoppedTheDataLinkClosesTheView) {
  for (const bool change : {true, false}) {
    SCOPED_TRACE(change);
    ViewRun run(Radar());
    ASSERT_TRUE(run.loaded);
    bool closed = false;
    run.Open(
        [&](TfrmShowCalibration& view) {
          ViewRun::Double_Click_Row(view, 15);
          closed = !view.Is_Bound() && view.Get_ExitValue() == 1;
        },
        [&](QDialog& d) {
          auto& pipe = dynamic_cast<TTankDialog&>(d);
          EXPECT_TRUE(run.p.f.RunUntil([&] { return pipe.Status_Text() == "Sensor Data Received"; },
                                       5, 100));
          if (change) {
            pipe.findChild<TRadioGroup*>()->Button(1)->click();
            pipe.cmdSaveClick();
          } else {
            pipe.cmdCancelClick();
          }
          EXPECT_TRUE(run.p.f.RunUntil([&] { return !pipe.Is_Bound(); }, 30, 100));
          return d.result();
        });
    EXPECT_EQ(closed, change);
    EXPECT_EQ(run.p.f.sensors.at(1)->record().pipe, change);
    EXPECT_EQ(run.p.main.Get_showCalibrationMustExit(), change);
    EXPECT_EQ(run.p.Frame().Controller().Get_Event_Timer().Enabled(), !change);
    EXPECT_EQ(run.p.main.Edit_Frame() == nullptr, change);
  }
}
// ---- End of calibration ----------------------------------------------------------------------

}  // namespace
}  // namespace tv::test
