// The program opens the three dialogs from the toolbar, the Tools menu and the panel's double
// clicks, for the tank in edit mode, with its polling paused around them.

#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QTest>

#include "app/dialog_table.h"
#include "app/main_window.h"
#include "app/ui_fixture.h"
#include "dialogs/tank_dialog.h"
#include "tank/ui/click_label.h"
#include "tank/ui/tank_frame.h"

namespace tv::test {
namespace {

struct Program {
  Program() : main(f.Context()), dialogs(Create_Dialogs(main, f.Context())) {}
  TTankFrame& Frame() const { return *main.TankFrames().front(); }

  UiFixture f{{Radar()}};
  TfrmMain main;
  std::unique_ptr<DialogTable> dialogs;
};

struct OpenerCase {
  const char* name;
  std::function<void(Program&)> open;
  QString title;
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
  Program p;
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
    dialog.cmdSaveClick();  // nothing changed: closes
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
                   " Damping"}),
    [](const auto& c) { return std::string(c.param.name); });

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
