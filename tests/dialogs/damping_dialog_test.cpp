// The damping dialog's own rules: what it opens with, its step intervals, the check box and the
// range of the damping.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "dialog_scenario.h"
#include "dialogs/damping_dialog.h"
#include "widgets/number_field.h"

namespace tv::test {
namespace {

// Fixture for one damping dialog on a radar tank. The setup lambda puts the given seconds into the
// sensor's record before the tank starts, so the tank loads that value. The dialog is built on the
// scenario's scheduler and prompter and then opened. `s` is declared before `d`, so it is built
// first; `d`'s constructor depends on that order.
struct Damping {
  explicit Damping(float seconds)
      : s(sim::Model::Radar, [seconds](sim::DeviceRecord& r) { r.damping = seconds; }),
        d(s.scheduler, s.prompter) {
    // Pauses the tank's polling, lets it settle, clears the request log, then binds the dialog to
    // the tank and shows it.
    s.Open(d);
  }
  // Advances past the opening delay so the dialog's first step has run and the record's value is
  // on screen.
  void Shown() { s.Advance(TfrmDamping::kOpeningMs); }
  // Clears the edit by selecting all and pressing Backspace, then types the text as real key
  // clicks.
  void Type(const QString& text) {
    d.edDamping->selectAll();
    QTest::keyClick(d.edDamping, Qt::Key_Backspace);
    QTest::keyClicks(d.edDamping, text);
  }
  DialogScenario s;
  TfrmDamping d;
};

TEST(DampingDialog, OpensFromTheRecordAndSaveUnchangedClosesWithoutWriting) {
  const struct {
    float seconds;
    bool enabled;
    QString shown;
  } cases[] = {{0.5f, false, "0"}, {10.7f, true, "10"}, {1.0f, false, "1"}};
  for (const auto& c : cases) {
    Damping d(c.seconds);
    d.Shown();
    EXPECT_EQ(d.d.cbDamping_Enabled->isChecked(), c.enabled) << c.seconds;
    EXPECT_EQ(d.d.edDamping->isEnabled(), c.enabled) << c.seconds;
    EXPECT_EQ(d.d.edDamping->text(), c.shown) << c.seconds;
    d.d.cmdSaveClick();
    EXPECT_FALSE(d.d.isVisible());
    d.s.Advance(3000);
    EXPECT_TRUE(d.s.Sent().empty());
  }
}

TEST(DampingDialog, TheFirstStepComesAfter200msAndTheOthersEverySecond) {
  Damping d(5.0f);
  // One millisecond short of the opening delay, Save is still disabled; the last millisecond
  // enables it.
  d.s.Advance(TfrmDamping::kOpeningMs - 1);
  EXPECT_FALSE(d.d.cmdSave->isEnabled());
  d.s.Advance(1);
  EXPECT_TRUE(d.d.cmdSave->isEnabled());
  EXPECT_EQ(d.d.Get_QueryTimer().Interval(), TTankDialog::kStepIntervalMs);
}

TEST(DampingDialog, DampingOffIsWrittenAsOneSecond) {
  Damping d(5.0f);
  d.Shown();
  d.d.cbDamping_Enabled->click();
  EXPECT_FALSE(d.d.edDamping->isEnabled());
  d.d.cmdSaveClick();
  ASSERT_TRUE(d.s.Advance_Until([&] { return d.d.Status_Text() == "Data Saved"; }));
  EXPECT_EQ(d.s.sensor.record().damping, 1.0f);
  d.s.Advance(TTankDialog::kStepIntervalMs);
  EXPECT_FALSE(d.d.isVisible());
}

TEST(DampingDialog, SettingTheBoxAfterADisableWritePutsTwoInTheEdit) {
  Damping d(5.0f);
  d.Shown();
  // The sensor answers the next request of command 34 once with response code 7, so the write that
  // switches damping off fails.
  d.s.sensor.faults().codes.push_back({34, 7, sim::FaultCount::times(1)});
  d.d.cbDamping_Enabled->click();
  d.d.cmdSaveClick();
  ASSERT_TRUE(d.s.Advance_Until([&] { return d.d.Get_StatusError(); }));
  // Ticking the box again after the failed write enables the edit and fills it with "2", the
  // lowest value the range check accepts.
  d.d.cbDamping_Enabled->click();
  EXPECT_TRUE(d.d.edDamping->isEnabled());
  EXPECT_EQ(d.d.edDamping->text(), "2");
}

// Typed into the input and saved: "2,5" used to be written as 25 seconds.
TEST(DampingDialog, ADampingThatIsNoWholeNumberFrom2To255IsRefusedAndNothingIsSent) {
  // Both values just outside 2 to 255 are refused. Each refusal shows exactly one prompter
  // message, sends nothing, leaves the record at 5 s and keeps the dialog open.
  const struct {
    QString entry;
    QString message;
  } cases[] = {
      {"256", "Enter a damping factor in range 2 to 255"},
      {"1", "Enter a damping factor in range 2 to 255"},
      {"0", "Enter a damping factor in range 2 to 255"},
      {"", "Damping is empty: enter a number."},
      {"2,5", "Damping: \"2,5\" is not a whole number."},
      {"2.5", "Damping: \"2.5\" is not a whole number."},
      {"1a2", "Damping: \"1a2\" is not a whole number."},
  };
  for (const auto& c : cases) {
    Damping d(5.0f);
    d.Shown();
    d.Type(c.entry);
    QTest::mouseClick(d.d.cmdSave, Qt::LeftButton);
    d.s.Advance(3000);
    EXPECT_EQ(d.s.Messages(), std::vector<QString>{c.message}) << c.entry.toStdString();
    EXPECT_TRUE(d.s.Sent().empty());
    EXPECT_EQ(d.s.sensor.record().damping, 5.0f);
    // The refused entry is left selected so the operator can type over it; for the empty entry the
    // selection is empty too.
    EXPECT_EQ(d.d.edDamping->selectedText(), c.entry);
    EXPECT_TRUE(d.d.isVisible());
  }
}

TEST(DampingDialog, AWholeNumberOfSecondsIsWritten) {
  // Surrounding spaces and a ",0" fraction are still taken as the whole number 12.
  for (const QString entry : {"12", " 12 ", "12,0"}) {
    Damping d(5.0f);
    d.Shown();
    d.Type(entry);
    QTest::mouseClick(d.d.cmdSave, Qt::LeftButton);
    ASSERT_TRUE(d.s.Advance_Until([&] { return d.d.Status_Text() == "Data Saved"; }))
        << entry.toStdString();
    EXPECT_TRUE(d.s.Messages().empty());
    EXPECT_EQ(d.s.sensor.record().damping, 12.0f);
  }
}

}  // namespace
}  // namespace tv::test
