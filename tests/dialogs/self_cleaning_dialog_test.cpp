// The self-cleaning dialogs' own rules against the simulated ultrasonic sensor: the frames they
// build, a changed parameter, Save with nothing changed, the parameter limits, and a sensor
// without the feature.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "bound_dialog.h"
#include "dialogs/self_cleaning_dialog.h"
#include "widgets/number_field.h"

namespace tv::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

template <class D>
struct Dialog : Bound_Dialog<D> {
  explicit Dialog(const std::function<void(sim::DeviceRecord&)>& setup = {})
      : Bound_Dialog<D>(sim::Model::Ultrasonic, setup) {}
};

using Solid = Dialog<TfrmSolid_Liquid_Material>;
using Vaporized = Dialog<TfrmVaporized_Liquids>;

// Read with mode 11; the solid/liquid read carries the parameters of the showing before.
TEST(SelfCleaningDialogs, TheReadsAreFramedWithModeElevenAndTheParameters) {
  Vaporized v;
  ASSERT_TRUE(v.Open());
  ASSERT_FALSE(v.s.requests.empty());
  EXPECT_EQ(v.s.requests.front().command, 160);
  EXPECT_EQ(v.s.requests.front().data, Bytes{11});

  Solid t;
  for (const Bytes& read : {Bytes{11, 0, 0}, Bytes{11, 3, 40}}) {
    ASSERT_TRUE(t.Open());
    EXPECT_EQ(t.s.requests.front().command, 161);
    EXPECT_EQ(t.s.requests.front().data, read);
    t.d.cmdCancelClick();
  }
}

TEST(SelfCleaningDialogs, ChangingOnlyTheFilterWidthOfAnEnabledSensorWritesIt) {
  Solid t([](sim::DeviceRecord& r) { r.solidLiquid = true; });
  ASSERT_TRUE(t.Open());
  EXPECT_TRUE(t.d.rgEnabled->isChecked());
  EXPECT_TRUE(t.d.edFilterWidth->isEnabled());
  EXPECT_EQ(t.d.edFilterWidth->text(), "3");
  EXPECT_EQ(t.d.edBurst->text(), "40");
  Type(t.d.edFilterWidth, "7");
  QTest::keyClick(t.d.edFilterWidth, Qt::Key_Tab);
  t.s.requests.clear();
  t.d.cmdSaveClick();
  EXPECT_EQ(t.d.Status_Text(), "Updating Sensor");
  ASSERT_TRUE(t.Status_Becomes("Sensor Updated"));
  EXPECT_EQ(t.s.Sent(), std::vector<int>{161});
  EXPECT_EQ(t.s.Last_Data(161), (Bytes{160, 7, 40}));
  EXPECT_EQ(t.s.sensor.record().filterSize, 7);
  EXPECT_TRUE(t.s.sensor.record().solidLiquid);
  t.s.Advance(TTankDialog::kStepIntervalMs - 1);
  EXPECT_TRUE(t.d.isVisible());
  t.s.Advance(1);
  EXPECT_FALSE(t.d.Is_Bound());
}

TEST(SelfCleaningDialogs, SwitchingOffWritesModeTen) {
  Vaporized v([](sim::DeviceRecord& r) { r.vaporizedLiquid = true; });
  ASSERT_TRUE(v.Open());
  EXPECT_TRUE(v.d.rgVL_Enabled->isChecked());
  v.d.rgVL_Disabled->click();
  EXPECT_FALSE(v.d.rgVL_Enabled->isChecked());
  v.d.cmdSaveClick();
  ASSERT_TRUE(v.Status_Becomes("Sensor Updated"));
  EXPECT_EQ(v.s.Last_Data(160), Bytes{10});
  EXPECT_FALSE(v.s.sensor.record().vaporizedLiquid);
}

template <class D>
void Expect_No_Change_Closes_A_Second_Later(Dialog<D>& t) {
  ASSERT_TRUE(t.Open());
  t.s.requests.clear();
  t.d.cmdSaveClick();
  EXPECT_EQ(t.d.Status_Text(), "No change to sensor");
  t.s.Advance(TTankDialog::kStepIntervalMs - 1);
  EXPECT_TRUE(t.d.isVisible());
  t.s.Advance(1);
  EXPECT_FALSE(t.d.Is_Bound());
  t.s.Advance(3000);
  EXPECT_TRUE(t.s.Sent().empty());
}

// Also for a switched-off sensor whose filter width lies out of range: its closed field is not
// brought into range.
TEST(SelfCleaningDialogs, SaveWithNothingChangedSaysSoAndClosesASecondLater) {
  Solid t;
  Expect_No_Change_Closes_A_Second_Later(t);
  Vaporized v;
  Expect_No_Change_Closes_A_Second_Later(v);
  Solid off([](sim::DeviceRecord& r) { r.filterSize = 0; });
  Expect_No_Change_Closes_A_Second_Later(off);
}

// A value outside its range is brought to the nearer end when its field is left, shown there,
// and the operator told, before anything is written (filter width 0 and burst 500 used to go out
// as 1 and 120 without a word). Save with the cursor still in the field does the same and stops;
// Save again writes what the field shows. Empty is no value.
TEST(SelfCleaningDialogs, TheParametersAreBroughtIntoTheirRangesAndTheOperatorTold) {
  const struct {
    bool filter;
    QString typed;
    QString shown;
    QString message;
  } cases[] = {
      {true, "0", "1", "Filter Width 0 is outside 1 to 10: the field now holds 1."},
      {true, "11", "10", "Filter Width 11 is outside 1 to 10: the field now holds 10."},
      {true, "5", "5", ""},
      {true, "", "", "Filter Width is empty: enter a number."},
      {true, "2,5", "2,5", "Filter Width: \"2,5\" is not a whole number."},
      {false, "2", "3", "Burst Time 2 is outside 3 to 120: the field now holds 3."},
      {false, "500", "120", "Burst Time 500 is outside 3 to 120: the field now holds 120."},
      {false, "50", "50", ""},
  };
  for (const bool bySave : {false, true}) {
    for (const auto& c : cases) {
      const std::string name = c.typed.toStdString() + (bySave ? " by Save" : " left");
      Solid t([](sim::DeviceRecord& r) { r.solidLiquid = true; });
      ASSERT_TRUE(t.Open());
      t.d.activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&t.d));
      t.s.requests.clear();
      NumberField* field = c.filter ? t.d.edFilterWidth : t.d.edBurst;
      field->setFocus(Qt::OtherFocusReason);
      Type(field, c.typed);
      if (bySave) {
        QTest::mouseClick(t.d.cmdSave, Qt::LeftButton);
      } else {
        QTest::keyClick(field, Qt::Key_Tab);
      }
      EXPECT_EQ(field->text(), c.shown) << name;
      EXPECT_EQ(t.s.Messages(),
                c.message.isEmpty() ? std::vector<QString>{} : std::vector<QString>{c.message})
          << name;
      // Told, and nothing written yet; what stands in the field is written by Save.
      t.s.Advance(2000);
      if (!c.message.isEmpty() || !bySave) {
        EXPECT_TRUE(t.s.Sent().empty()) << name;
      }
      if (c.message.isEmpty() && bySave) {
        EXPECT_EQ(t.s.Sent(), std::vector<int>{161}) << name;
        continue;
      }
      if (!field->Value()) continue;  // no number: nothing to write
      t.s.prompter.shown.clear();
      t.d.cmdSaveClick();
      ASSERT_TRUE(t.Status_Becomes("Sensor Updated")) << name;
      EXPECT_TRUE(t.s.Messages().empty()) << name;
      const auto value = static_cast<std::uint8_t>(c.shown.toInt());
      EXPECT_EQ(c.filter ? t.s.sensor.record().filterSize : t.s.sensor.record().burstPower, value)
          << name;
    }
  }
}

TEST(SelfCleaningDialogs, TheEnabledChoiceOpensTheParameterFields) {
  Solid t;
  ASSERT_TRUE(t.Open());
  EXPECT_TRUE(t.d.rgDisabled->isChecked());
  EXPECT_FALSE(t.d.edFilterWidth->isEnabled());
  t.d.rgEnabled->click();
  EXPECT_TRUE(t.d.edFilterWidth->isEnabled());
  EXPECT_TRUE(t.d.edBurst->isEnabled());
  t.d.rgDisabled->click();
  EXPECT_FALSE(t.d.edFilterWidth->isEnabled());
  EXPECT_FALSE(t.d.edBurst->isEnabled());
}

// A sensor without self-cleaning refuses the read with a code the session has no text for: the
// vaporized dialog calls it what it is; both halt until Cancel.
template <class D>
void Expect_Halted_With(const QString& text) {
  Dialog<D> t([](sim::DeviceRecord& r) { r.options.noSelfCleaning = true; });
  t.s.Open(t.d);
  ASSERT_TRUE(t.s.Advance_Until([&] { return t.d.Get_StatusError(); }));
  EXPECT_EQ(t.d.Status_Text(), text);
  t.s.Advance(5000);
  EXPECT_EQ(t.s.Sent().size(), 1u);
  EXPECT_FALSE(t.d.cmdSave->isEnabled());
  EXPECT_FALSE(t.d.rgEnabled->isEnabled());
  t.d.cmdCancelClick();
  EXPECT_FALSE(t.d.Is_Bound());
}

TEST(SelfCleaningDialogs, ASensorWithoutTheFeatureHaltsTheDialog) {
  Expect_Halted_With<TfrmVaporized_Liquids>("Feature not supported.");
  Expect_Halted_With<TfrmSolid_Liquid_Material>("Undefined");
}

}  // namespace
}  // namespace tv::test
