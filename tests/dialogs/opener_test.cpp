// The program opens the dialogs from the toolbar, the Tools menu and the panel's double clicks,
// for the tank in edit mode, with its polling paused around them.

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/dialog_table.h"
#include "app/main_window.h"
#include "app/ui_fixture.h"
#include "dialogs/hart_tags_dialog.h"
#include "dialogs/tank_dialog.h"
#include "store/tankvista_db.h"
#include "tank/ui/click_label.h"
#include "tank/ui/tank_frame.h"

namespace tv::test {
namespace {

struct Program {
  explicit Program(const sim::SensorConfig& sensor = Radar())
      : f({sensor}), main(f.Context()), dialogs(Create_Dialogs(main, f.Context())) {}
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
  EXPECT_EQ(seen.title, GetParam().title);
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
  EXPECT_EQ(seen.title, "Echo Profile");
  EXPECT_TRUE(seen.bound);
  EXPECT_TRUE(seen.paused);
  EXPECT_TRUE(seen.shown);
  EXPECT_TRUE(maximized);
  EXPECT_EQ(minimumWidth, 660);
  EXPECT_TRUE(p.Frame().Controller().Get_Event_Timer().Enabled());
  EXPECT_FALSE(p.Frame().HART().Get_Calibration());
}

}  // namespace
}  // namespace tv::test
