// The Tools entries each sensor offers open their option dialogs for the tank in edit mode, with
// its polling paused around them; the panel shows the sensor afresh after the low-dielectric,
// flat-top and pipe dialogs, and a pipe change ends the data link.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QPushButton>

#include "app/dialog_table.h"
#include "app/main_window.h"
#include "app/ui_fixture.h"
#include "dialogs/low_dielectric_dialog.h"
#include "dialogs/pipe_dialog.h"
#include "tank/ui/tank_frame.h"
#include "widgets/radio_group.h"

namespace tv::test {
namespace {

struct Program {
  explicit Program(const sim::SensorConfig& sensor)
      : f({sensor}), main(f.Context()), dialogs(Create_Dialogs(main, f.Context())) {}
  TTankFrame& Frame() const { return *main.TankFrames().front(); }
  bool Polling() const {
    return Frame().Controller().Get_Event_Timer().Enabled() && !Frame().HART().Get_Calibration();
  }
  bool Start() {
    main.cmdStartDataLinkClick();
    return f.RunUntil([&] { return main.Edit_Frame() != nullptr; });
  }

  UiFixture f;
  TfrmMain main;
  std::unique_ptr<DialogTable> dialogs;
};

struct ToolCase {
  const char* name;
  sim::SensorConfig sensor;
  ToolCommand command;
  QString title;
};

class OptionOpener : public ::testing::TestWithParam<ToolCase> {};

// The dialog, bound to the paused tank, shows what it reads or loaded; Cancel hands the tank back
// polling.
TEST_P(OptionOpener, OpensTheDialogForThePausedTankAndResumesIt) {
  const ToolCase& c = GetParam();
  Program p(c.sensor);
  ASSERT_TRUE(p.Start());
  ASSERT_TRUE(p.main.Command_Action(c.command)->isVisible());
  ASSERT_TRUE(p.main.Command_Action(c.command)->isEnabled());
  bool bound = false, paused = false, shown = false;
  p.f.driver = [&](QDialog& d) {
    auto& dialog = dynamic_cast<TTankDialog&>(d);
    bound = dialog.Is_Bound();
    paused = !p.Polling();
    shown =
        p.f.RunUntil([&] { return dialog.Status_Text().contains("Sensor Data Received"); }, 5, 100);
    dialog.cmdCancelClick();
    return d.result();
  };
  p.main.Command_Action(c.command)->trigger();
  // The title names the tank it is for.
  EXPECT_EQ(p.f.modalTitles, std::vector<QString>{c.title + QStringLiteral(" \u2014 Tank 0")});
  EXPECT_TRUE(bound);
  EXPECT_TRUE(paused);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(p.Polling());
  EXPECT_EQ(p.main.Get_TankID_In_Edit_Mode(), 0);
}

using C = ToolCommand;
INSTANTIATE_TEST_SUITE_P(
    Dialogs, OptionOpener,
    ::testing::Values(
        ToolCase{"RadarBlanking", Radar(), C::Blanking, "20 mA Blanking "},
        ToolCase{"RadarAntenna", Radar(), C::Antenna, "Antenna Extension"},
        ToolCase{"RadarButton", Radar(), C::Button, "Button Control"},
        ToolCase{"RadarLowDielectric", Radar(), C::LowDielectric, "Set Low Dielectric"},
        ToolCase{"RadarPipe", Radar(), C::Pipe, "2 inch pipe control"},
        ToolCase{"RadarFlatTop", Radar(), C::FlatTop, " Flat Tank Top Secondary Echo Filter "},
        ToolCase{"UltrasonicBlanking", Ultrasonic(), C::Blanking, "20 mA Blanking "},
        ToolCase{"UltrasonicButton", Ultrasonic(), C::Button, "Button Control"},
        ToolCase{"UltrasonicMaxTemperature", Ultrasonic(), C::ResetMaxTemperature,
                 "Max Temperature"},
        ToolCase{"UltrasonicSolidLiquid", Ultrasonic(), C::SolidLiquid,
                 "Self-Cleaning / Solid & Liquid Materials"},
        ToolCase{"UltrasonicVaporized", Ultrasonic(), C::Vaporized,
                 "Self-Cleaning / Vaporized Liquids"}),
    [](const auto& c) { return std::string(c.param.name); });

// Runs the dialog to its end after picking `item` in `group` and saving.
std::function<int(QDialog&)> Pick_And_Save(UiFixture& f, int item) {
  return [&f, item](QDialog& d) {
    auto& dialog = dynamic_cast<TTankDialog&>(d);
    f.RunUntil([&] { return dialog.Status_Text() == "Sensor Data Received"; }, 5, 100);
    dialog.findChild<TRadioGroup*>()->Button(item)->click();
    dialog.cmdSaveClick();
    f.RunUntil([&] { return !dialog.Is_Bound(); }, 20, 100);
    return d.result();
  };
}

TEST(OptionOpener, TheTankShowsTheLowDielectricFilterAfterItsDialog) {
  Program p(Radar());
  ASSERT_TRUE(p.Start());
  EXPECT_TRUE(p.Frame().lblSensor_Type->text().endsWith("Low Dielectric: OFF"));
  p.f.driver = Pick_And_Save(p.f, 1);
  p.main.Command_Action(ToolCommand::LowDielectric)->trigger();
  EXPECT_TRUE(p.Frame().lblSensor_Type->text().endsWith("Low Dielectric: ON"))
      << p.Frame().lblSensor_Type->text().toStdString();
  EXPECT_TRUE(p.Polling());
}

// The sensor rebooted with the pipe on: the tank shows it, and the data link is stopped so that
// the sensor's data are loaded afresh when it is started again.
TEST(OptionOpener, APipeChangeShowsOnTheTankAndEndsTheDataLink) {
  Program p(Radar());
  ASSERT_TRUE(p.Start());
  p.f.driver = Pick_And_Save(p.f, 1);
  p.main.Command_Action(ToolCommand::Pipe)->trigger();
  EXPECT_TRUE(p.Frame().lblSensor_Type->text().endsWith(" Pipe: ON"))
      << p.Frame().lblSensor_Type->text().toStdString();
  EXPECT_TRUE(p.main.Get_showCalibrationMustExit());
  EXPECT_EQ(p.main.Get_TankID_In_Edit_Mode(), -1);
  EXPECT_FALSE(p.Frame().Controller().Get_Event_Timer().Enabled());
  EXPECT_TRUE(p.f.sensors.begin()->second->record().pipe);

  // Started again once the sensor is back, it loads in the pipe.
  p.f.scheduler.advance(5000);
  ASSERT_TRUE(p.Start());
  EXPECT_EQ(p.Frame().HART().Pipe_Status(), 1);
  EXPECT_FALSE(p.main.Get_showCalibrationMustExit());
}

}  // namespace
}  // namespace tv::test
