#include "app/main_window.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <algorithm>
#include <map>
#include <set>

#include "app/button_images.h"
#include "app/window_position.h"
#include "comm/ui/comm_channel_selection.h"
#include "hart/hart_base.h"
#include "store/device_rows.h"
#include "tank/ui/click_label.h"
#include "tank/ui/tank_frame.h"
#include "ui_fixture.h"

namespace tv::test {
namespace {

constexpr ToolCommand kToolbar[] = {ToolCommand::Set20mA,         ToolCommand::Set4mA,
                                    ToolCommand::Range,           ToolCommand::LOE_Alarm,
                                    ToolCommand::Damping,         ToolCommand::HART_Tags,
                                    ToolCommand::ShowCalibration, ToolCommand::EchoProfile};
constexpr ToolCommand kGated[] = {ToolCommand::Blanking,      ToolCommand::Antenna,
                                  ToolCommand::Button,        ToolCommand::FixedCurrent,
                                  ToolCommand::LowDielectric, ToolCommand::ResetMaxTemperature,
                                  ToolCommand::SolidLiquid,   ToolCommand::Vaporized,
                                  ToolCommand::Pipe,          ToolCommand::FlatTop};

// A main window whose every command records what it saw and answers `result`.
struct Window {
  explicit Window(UiFixture& fixture) : f(fixture), main(fixture.Context()) {
    for (int c = 0; c < kToolCommandCount; ++c) {
      main.Set_Command(static_cast<ToolCommand>(c), [this, c](TTankFrame& frame) {
        ran.push_back(static_cast<ToolCommand>(c));
        pausedInside =
            !frame.Controller().Get_Event_Timer().Enabled() && frame.HART().Get_Calibration();
        imageInside = TfrmMain::Button_Image(*main.Command_Action(static_cast<ToolCommand>(c)));
        return result;
      });
    }
  }
  bool LoadAll() {
    return f.RunUntil([&] {
      for (TTankFrame* t : main.TankFrames())
        if (!t->Controller().Get_Allow_Direct_Edit()) return false;
      return true;
    });
  }
  std::set<ToolCommand> VisibleGated() const {
    std::set<ToolCommand> shown;
    for (const ToolCommand c : kGated)
      if (main.Command_Action(c)->isVisible()) shown.insert(c);
    return shown;
  }
  bool AnyToolbarEnabled() const {
    for (const ToolCommand c : kToolbar)
      if (main.Command_Action(c)->isEnabled()) return true;
    return false;
  }

  UiFixture& f;
  TfrmMain main;
  std::vector<ToolCommand> ran;
  bool pausedInside = false;
  int imageInside = -1;
  int result = 0;
};

TEST(MainWindow, CreatedStoppedWithTheToolsClosed) {
  UiFixture f({Radar()});
  Window w(f);
  EXPECT_EQ(w.main.windowTitle(), "Zorvek Tankvista Ver 2.9");
  ASSERT_EQ(w.main.TankFrames().size(), 1u);
  EXPECT_TRUE(w.main.TankFrames()[0]->SingleTank_Mode());
  EXPECT_EQ(w.main.Get_TankID_In_Edit_Mode(), -1);
  EXPECT_FALSE(w.AnyToolbarEnabled());
  EXPECT_TRUE(w.VisibleGated().empty());
  EXPECT_TRUE(w.main.mnu_edit_hint->isVisible());
  EXPECT_FALSE(w.main.Command_Action(ToolCommand::Units)->isEnabled());
  EXPECT_EQ(TfrmMain::Button_Image(*w.main.cmdStopDataLink), 1);
  EXPECT_EQ(TfrmMain::Button_Image(*w.main.cmdStartDataLink), 2);
}

// The one tank enters edit mode once loaded; the Tools menu offers what its sensor supports.
TEST(MainWindow, ToolsFollowTheSensorOfTheTankInEditMode) {
  using C = ToolCommand;
  struct Case {
    const char* name;
    sim::SensorConfig sensor;
    std::set<ToolCommand> tools;
    bool makers = true;  // one of the maker's sensors: the toolbar and Units are open
  };
  sim::SensorConfig flow;
  flow.model = sim::Model::Generic;
  const Case cases[] = {
      {"radar software 2",
       Radar(2),
       {C::Blanking, C::Antenna, C::Button, C::LowDielectric, C::Pipe, C::FlatTop}},
      {"radar software 1", Radar(1), {C::Blanking, C::Antenna, C::Button, C::LowDielectric}},
      {"ultrasonic",
       Ultrasonic(),
       {C::Blanking, C::Button, C::FixedCurrent, C::ResetMaxTemperature, C::SolidLiquid,
        C::Vaporized}},
      {"another maker's device", flow, {}, false},
  };
  for (const Case& c : cases) {
    UiFixture f({c.sensor});
    Window w(f);
    w.main.cmdStartDataLinkClick();
    EXPECT_EQ(TfrmMain::Button_Image(*w.main.cmdStartDataLink), 0) << c.name;
    ASSERT_TRUE(w.LoadAll()) << c.name;
    EXPECT_EQ(w.main.Get_TankID_In_Edit_Mode(), 0) << c.name;
    EXPECT_EQ(w.VisibleGated(), c.tools) << c.name;
    for (const ToolCommand t : c.tools)
      EXPECT_TRUE(w.main.Command_Action(t)->isEnabled()) << c.name;
    for (const ToolCommand t : kToolbar)
      EXPECT_EQ(w.main.Command_Action(t)->isEnabled(), c.makers) << c.name;
    EXPECT_EQ(w.main.Command_Action(ToolCommand::Units)->isEnabled(), c.makers) << c.name;
    EXPECT_FALSE(w.main.mnu_edit_hint->isVisible()) << c.name;
  }
}

TEST(MainWindow, StopDataLinkLeavesEditModeAndClosesTheTools) {
  UiFixture f({Radar()});
  Window w(f);
  w.main.cmdStartDataLinkClick();
  ASSERT_TRUE(w.LoadAll());
  TTankFrame& frame = *w.main.TankFrames()[0];
  w.main.cmdStopDataLinkClick();
  EXPECT_EQ(w.main.Get_TankID_In_Edit_Mode(), -1);
  EXPECT_FALSE(frame.EditMode());
  EXPECT_FALSE(frame.cbEditTankSettings->isChecked());
  EXPECT_FALSE(w.AnyToolbarEnabled());
  EXPECT_TRUE(w.VisibleGated().empty());
  EXPECT_TRUE(w.main.mnu_edit_hint->isVisible());
  EXPECT_TRUE(w.main.Command_Action(ToolCommand::Units)->isVisible());
  EXPECT_FALSE(w.main.Command_Action(ToolCommand::Units)->isEnabled());
  EXPECT_EQ(TfrmMain::Button_Image(*w.main.cmdStartDataLink), 2);
  EXPECT_EQ(TfrmMain::Button_Image(*w.main.cmdStopDataLink), 1);
  EXPECT_FALSE(frame.Controller().Get_Event_Timer().Enabled());
  // Started again (once the last answer is in), the same sensor loads again and the tank is back
  // in edit mode.
  f.scheduler.advance(2000);
  w.main.cmdStartDataLinkClick();
  ASSERT_TRUE(f.RunUntil([&] { return w.main.Get_TankID_In_Edit_Mode() == 0; }));
}

TEST(MainWindow, CommandsRunPausedAndResumeAfterwards) {
  UiFixture f({Radar()});
  Window w(f);
  w.main.cmdStartDataLinkClick();
  ASSERT_TRUE(w.LoadAll());
  TTankFrame& frame = *w.main.TankFrames()[0];
  const auto polling = [&] {
    return frame.Controller().Get_Event_Timer().Enabled() && !frame.HART().Get_Calibration();
  };

  w.main.Command_Action(ToolCommand::Damping)->trigger();
  EXPECT_EQ(w.ran, std::vector<ToolCommand>{ToolCommand::Damping});
  EXPECT_TRUE(w.pausedInside);
  EXPECT_EQ(w.imageInside, 0);
  EXPECT_EQ(TfrmMain::Button_Image(*w.main.Command_Action(ToolCommand::Damping)), 2);
  EXPECT_TRUE(polling());

  // The calibration view resumes polling only on 0.
  w.result = 1;
  w.main.Run_Command(ToolCommand::ShowCalibration);
  EXPECT_FALSE(polling());
  w.result = 0;
  w.main.Run_Command(ToolCommand::ShowCalibration);
  EXPECT_TRUE(polling());

  // Pipe control answering 1 ends the data link.
  w.result = 1;
  w.main.Run_Command(ToolCommand::Pipe);
  EXPECT_TRUE(w.main.Get_showCalibrationMustExit());
  EXPECT_EQ(w.main.Get_TankID_In_Edit_Mode(), -1);
  EXPECT_FALSE(frame.Controller().Get_Event_Timer().Enabled());
  EXPECT_EQ(TfrmMain::Button_Image(*w.main.cmdStopDataLink), 1);

  // Nothing runs without a tank in edit mode.
  w.ran.clear();
  w.main.Run_Command(ToolCommand::Damping);
  EXPECT_TRUE(w.ran.empty());
}

// What a toolbar button shows, read off the drawn picture: the lamp's colour, and the tool's
// drawing beside it.
enum class Lamp { Green, Red, Grey, Other };

Lamp Lamp_Shown(const QAction& action) {
  const QImage image = action.icon().pixmap(ButtonImageSize(), 1.0).toImage();
  const QColor c = image.pixelColor(ButtonLampCentre());
  if (c.alpha() < 200) return Lamp::Other;
  const int spread =
      std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()});
  if (spread < 20) return Lamp::Grey;
  if (c.green() > c.red() + 60 && c.green() > c.blue() + 60) return Lamp::Green;
  if (c.red() > c.green() + 60 && c.red() > c.blue() + 60) return Lamp::Red;
  return Lamp::Other;
}

QImage Drawing_Shown(const QAction& action) {
  const QImage image = action.icon().pixmap(ButtonImageSize(), 1.0).toImage();
  const int lamp = 2 * ButtonLampCentre().x();
  return image.copy(lamp, 0, image.width() - lamp, image.height());
}

std::vector<QAction*> Toolbar_Buttons(TfrmMain& main) {
  std::vector<QAction*> buttons{main.cmdStartDataLink, main.cmdStopDataLink};
  for (const ToolCommand c : kToolbar)
    buttons.push_back(main.Command_Action(c));
  return buttons;
}

TEST(MainWindowToolbar, EachButtonHasADrawingOfItsOwnBesideItsLamp) {
  UiFixture f({Radar()});
  Window w(f);
  const std::vector<QAction*> buttons = Toolbar_Buttons(w.main);
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const QImage drawing = Drawing_Shown(*buttons[i]);
    // Something is drawn: more than a few pixels are not transparent.
    int drawn = 0;
    for (int y = 0; y < drawing.height(); ++y)
      for (int x = 0; x < drawing.width(); ++x)
        drawn += drawing.pixelColor(x, y).alpha() > 128;
    EXPECT_GT(drawn, drawing.width() * drawing.height() / 8) << buttons[i]->text().toStdString();
    for (std::size_t k = 0; k < i; ++k)
      EXPECT_NE(drawing, Drawing_Shown(*buttons[k]))
          << buttons[i]->text().toStdString() << " looks like " << buttons[k]->text().toStdString();
  }
}

TEST(MainWindowToolbar, TheLampBesideEachDrawingShowsItsState) {
  UiFixture f({Radar()});
  Window w(f);
  // Stopped: Stop Data Link's lamp red, every other grey.
  for (QAction* a : Toolbar_Buttons(w.main))
    EXPECT_EQ(Lamp_Shown(*a), a == w.main.cmdStopDataLink ? Lamp::Red : Lamp::Grey)
        << a->text().toStdString();
  w.main.cmdStartDataLinkClick();
  EXPECT_EQ(Lamp_Shown(*w.main.cmdStartDataLink), Lamp::Green);
  EXPECT_EQ(Lamp_Shown(*w.main.cmdStopDataLink), Lamp::Grey);
  ASSERT_TRUE(w.LoadAll());
  // A command's lamp is green while it runs, grey again afterwards; its drawing stays.
  QAction& damping = *w.main.Command_Action(ToolCommand::Damping);
  const QImage before = Drawing_Shown(damping);
  Lamp inside = Lamp::Other;
  QImage drawingInside;
  w.main.Set_Command(ToolCommand::Damping, [&](TTankFrame&) {
    inside = Lamp_Shown(damping);
    drawingInside = Drawing_Shown(damping);
    return 0;
  });
  damping.trigger();
  EXPECT_EQ(inside, Lamp::Green);
  EXPECT_EQ(drawingInside, before);
  EXPECT_EQ(Lamp_Shown(damping), Lamp::Grey);
  w.main.cmdStopDataLinkClick();
  EXPECT_EQ(Lamp_Shown(*w.main.cmdStartDataLink), Lamp::Grey);
  EXPECT_EQ(Lamp_Shown(*w.main.cmdStopDataLink), Lamp::Red);
}

TEST(MainWindow, CommandWithoutItsDialogStaysDisabled) {
  UiFixture f({Radar()});
  TfrmMain main(f.Context());
  main.Set_Command(ToolCommand::Range, [](TTankFrame&) { return 0; });
  main.cmdStartDataLinkClick();
  ASSERT_TRUE(f.RunUntil([&] { return main.Get_TankID_In_Edit_Mode() == 0; }));
  EXPECT_TRUE(main.Command_Action(ToolCommand::Range)->isEnabled());
  EXPECT_FALSE(main.Command_Action(ToolCommand::Damping)->isEnabled());
  EXPECT_TRUE(main.Command_Action(ToolCommand::Antenna)->isVisible());
  EXPECT_FALSE(main.Command_Action(ToolCommand::Antenna)->isEnabled());
  // Given its dialog while the tank is in edit mode, it opens at once.
  main.Set_Command(ToolCommand::Antenna, [](TTankFrame&) { return 0; });
  EXPECT_TRUE(main.Command_Action(ToolCommand::Antenna)->isEnabled());
}

// Panels in reading order, filling the window and growing with it; none is edited until the
// operator picks one.
TEST(MainWindow, ThreeTanksInReadingOrderFillingTheWindow) {
  UiFixture f({Radar(), Ultrasonic(), Radar()});
  Window w(f);
  const auto& frames = w.main.TankFrames();
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(w.main.Get_Configuration().TankCount, 2);
  // Every tank opens its own port.
  EXPECT_EQ(f.opened, (std::vector<int>{1, 2, 3}));
  w.main.resize(1280, 1024);
  w.main.show();
  QApplication::processEvents();
  EXPECT_EQ(frames[0]->y(), frames[1]->y());
  EXPECT_LT(frames[0]->x(), frames[1]->x());
  EXPECT_EQ(frames[2]->x(), frames[0]->x());
  EXPECT_GT(frames[2]->y(), frames[0]->y());
  const int roomy = frames[0]->width();
  EXPECT_GT(roomy, TTankFrame::kWidth);
  EXPECT_NEAR(frames[0]->width() + frames[1]->width(), w.main.centralWidget()->width(), 12);
  // Bigger window, bigger panels and readings; the smallest size still holds.
  const double readingPoints = frames[0]->edPV->font().pointSizeF();
  w.main.resize(1920, 1080);
  QApplication::processEvents();
  EXPECT_GT(frames[0]->width(), roomy);
  EXPECT_GT(frames[0]->edPV->font().pointSizeF(), readingPoints);
  w.main.resize(400, 300);
  QApplication::processEvents();
  EXPECT_EQ(frames[0]->width(), TTankFrame::kWidth);
  for (const TTankFrame* t : frames)
    EXPECT_FALSE(t->SingleTank_Mode());

  w.main.cmdStartDataLinkClick();
  ASSERT_TRUE(w.LoadAll());
  EXPECT_EQ(w.main.Get_TankID_In_Edit_Mode(), -1);
  for (const TTankFrame* t : frames)
    EXPECT_FALSE(t->EditMode());
  EXPECT_FALSE(w.AnyToolbarEnabled());
  EXPECT_TRUE(frames[1]->lblSensor_Type->text().contains("Ultrasonic"));
  EXPECT_TRUE(frames[2]->lblSensor_Type->text().contains("Radar"));
}

// One tank alone fills a large window: its readings grow, each in a place tall enough for its
// letters, one under the other, and the gauge keeps room for its scale's widest figure.
TEST(MainWindow, AGrownPanelKeepsEachReadingWholeOnItsOwnLine) {
  UiFixture f({Radar()});
  Window w(f);
  w.main.resize(1280, 1024);
  w.main.show();
  QApplication::processEvents();
  w.main.cmdStartDataLinkClick();
  ASSERT_TRUE(w.LoadAll());
  ASSERT_TRUE(f.RunUntil([&] { return w.main.TankFrames()[0]->edRange->text().contains('%'); }));
  QApplication::processEvents();
  const TTankFrame& panel = *w.main.TankFrames()[0];
  ASSERT_GT(panel.width(), TTankFrame::kWidth * 1.5);
  const QLabel* readings[] = {panel.edPV, panel.edCurrent, panel.edRange};
  for (const QLabel* r : readings) {
    EXPECT_GT(r->font().pointSizeF(), panel.font().pointSizeF() + 2) << r->text().toStdString();
    EXPECT_GE(r->contentsRect().height(), QFontMetrics(r->font()).height())
        << r->text().toStdString();
  }
  for (int i = 0; i + 1 < 3; ++i)
    EXPECT_LE(readings[i]->geometry().bottom(), readings[i + 1]->geometry().top())
        << readings[i]->text().toStdString();
}

// With several tanks the operator picks the tank to edit with its box, once it has loaded; one
// tank at a time; the toolbar says which, and the tools work on it.
TEST(MainWindow, TheOperatorPicksTheTankToEdit) {
  UiFixture f({Radar(), Ultrasonic()});
  Window w(f);
  const auto& frames = w.main.TankFrames();
  for (const TTankFrame* t : frames)
    EXPECT_FALSE(t->cbEditTankSettings->isEnabled());
  w.main.cmdStartDataLinkClick();
  EXPECT_TRUE(w.main.lblEditTarget->text().contains("Edit Tank Settings"));
  ASSERT_TRUE(w.LoadAll());
  for (const TTankFrame* t : frames)
    EXPECT_TRUE(t->cbEditTankSettings->isEnabled());

  frames[1]->cbEditTankSettings->click();
  EXPECT_EQ(w.main.Edit_Frame(), frames[1]);
  EXPECT_EQ(w.main.lblEditTarget->text(), "Tools for: " + frames[1]->Caption());
  EXPECT_TRUE(w.main.Command_Action(ToolCommand::Damping)->isEnabled());
  // The ultrasonic's own entries.
  EXPECT_TRUE(w.main.Command_Action(ToolCommand::SolidLiquid)->isVisible());
  w.main.Command_Action(ToolCommand::Damping)->trigger();
  EXPECT_EQ(w.ran, std::vector<ToolCommand>{ToolCommand::Damping});

  frames[0]->cbEditTankSettings->click();
  EXPECT_EQ(w.main.Edit_Frame(), frames[0]);
  EXPECT_FALSE(frames[1]->cbEditTankSettings->isChecked());
  EXPECT_FALSE(frames[1]->EditMode());
  EXPECT_FALSE(w.main.Command_Action(ToolCommand::SolidLiquid)->isVisible());

  frames[0]->cbEditTankSettings->click();
  EXPECT_EQ(w.main.Edit_Frame(), nullptr);
  EXPECT_FALSE(w.AnyToolbarEnabled());
  w.main.cmdStopDataLinkClick();
  for (const TTankFrame* t : frames)
    EXPECT_FALSE(t->cbEditTankSettings->isEnabled());
}

// A conf.dat kept from an installation of three tanks beside a new one-row tank.dat (its old one
// was damaged): each panel gets a device row of its own, so no panel saves its channel into
// another's row, and the wizard's heading and details name the same tank.
TEST(MainWindow, PanelsBeyondTheDeviceRowsGetRowsOfTheirOwn) {
  UiFixture f({Radar()});
  f.AddSensor(2, Ultrasonic());
  f.AddSensor(3, Radar());
  TConfiguration_Record conf = f.store->Get_Configuration();
  conf.TankCount = 2;
  f.store->Set_Configuration(conf);
  f.store->Save_Configuration();
  std::vector<QString> headings, memoIds;
  int com = 2;
  f.driver = [&](QDialog& d) {
    auto& wizard = dynamic_cast<TfrmCommChannelSelection&>(d);
    headings.push_back(wizard.Label_Select_CommInterface->text().section(' ', -1));
    const int result = f.ChoosePort(com++)(d);
    memoIds.push_back(wizard.MemoTankDetails->toPlainText().split('\n').value(1));
    return result;
  };
  Window w(f);
  ASSERT_EQ(w.main.TankFrames().size(), 3u);
  EXPECT_EQ(headings, (std::vector<QString>{"1", "2"}));
  EXPECT_EQ(memoIds, (std::vector<QString>{"Tank ID: 1", "Tank ID: 2"}));
  EXPECT_EQ(f.opened, (std::vector<int>{1, 2, 3}));

  TTankvistaDB reread(f.dir);
  EXPECT_EQ(reread.Get_Configuration().TankCount, 2);
  const std::vector<PanelRecords> rows = Device_Rows_In_Id_Order(reread);
  ASSERT_EQ(rows.size(), 3u);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(rows[static_cast<std::size_t>(k)].device.Device_ID, k + 1);
    EXPECT_EQ(rows[static_cast<std::size_t>(k)].device.TankID, k);
    EXPECT_EQ(rows[static_cast<std::size_t>(k)].device.CommNumber, k + 1);
  }
  // The next start finds a row for every panel and adds none.
  f.driver = nullptr;
  TfrmMain again(f.Context());
  EXPECT_EQ(Device_Rows_In_Id_Order(*f.store).size(), 3u);
}

// A row's ID may be 0 (a file written by another tool): it is a row, not an empty table.
TEST(MainWindow, AFirstRowWithIdZeroIsARow) {
  UiFixture f({Radar()});
  TDevice_Record device = f.store->Get_Device();
  device.Device_ID = 0;
  ASSERT_TRUE(f.store->Save_DeviceChanges(1, device));
  f.store = std::make_unique<TTankvistaDB>(f.dir);
  const std::vector<PanelRecords> rows = Device_Rows_In_Id_Order(*f.store);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].device.Device_ID, 0);
  EXPECT_EQ(rows[0].device.CommNumber, 1);
  Window w(f);
  ASSERT_EQ(w.main.TankFrames().size(), 1u);
  EXPECT_EQ(f.opened, std::vector<int>{1});
  EXPECT_EQ(f.store->Device_Count(), 1u);
}

// Two tanks whose rows name COM1 share its one port, each polling its own sensor on the line;
// a third on COM2 has a port of its own.
TEST(MainWindow, TanksOnOnePortShareItsLine) {
  UiFixture f({Radar(), Ultrasonic(), Radar()});
  sim::SensorConfig radar = Radar();
  radar.identity.pollingAddress = 1;
  sim::SensorConfig ultrasonic = Ultrasonic();
  ultrasonic.identity.pollingAddress = 2;
  f.AddLine(1, {radar, ultrasonic});
  f.store->Get_First_Device();
  for (int k = 0; k < 2; ++k) {
    TDevice_Record d = f.store->Get_Device();
    d.CommNumber = 1;
    d.PollingAddress = k + 1;
    f.store->Save_DeviceChanges(d.Device_ID, d);
    f.store->Get_Next_Device();
  }
  Window w(f);
  EXPECT_EQ(f.opened, (std::vector<int>{1, 3}));
  w.main.cmdStartDataLinkClick();
  ASSERT_TRUE(w.LoadAll());
  const auto& frames = w.main.TankFrames();
  EXPECT_EQ(frames[0]->HART().Get_SensorPollingAddress(), 1);
  EXPECT_TRUE(frames[0]->lblSensor_Type->text().contains("Radar"));
  EXPECT_EQ(frames[1]->HART().Get_SensorPollingAddress(), 2);
  EXPECT_TRUE(frames[1]->lblSensor_Type->text().contains("Ultrasonic"));
  EXPECT_TRUE(frames[2]->lblSensor_Type->text().contains("Radar"));
}

TEST(MainWindow, APortThatDoesNotOpenCostsOnlyItsOwnPanel) {
  UiFixture f({Radar(), Radar()});
  f.sensors.erase(1);
  Window w(f);
  ASSERT_EQ(w.main.TankFrames().size(), 1u);
  EXPECT_EQ(w.main.TankFrames()[0]->TankID(), 1);
  ASSERT_EQ(f.Messages().size(), 1u);
  EXPECT_TRUE(f.Messages()[0].startsWith("E:Tank 0: "));
}

TEST(MainWindow, WindowReturnsToItsMonitorEdge) {
  const QRect monitor(0, 0, 1920, 1080);
  EXPECT_EQ(Position_On_Monitor(QRect(100, 100, 800, 600), monitor), QPoint(100, 100));
  EXPECT_EQ(Position_On_Monitor(QRect(101, 40, 800, 600), monitor), QPoint(0, 40));
  EXPECT_EQ(Position_On_Monitor(QRect(300, 250, 800, 600), monitor), QPoint(0, 0));
  const QRect second(1920, 0, 1280, 1024);
  EXPECT_EQ(Position_On_Monitor(QRect(2100, 50, 800, 600), second), QPoint(1920, 50));
}

}  // namespace
}  // namespace tv::test
