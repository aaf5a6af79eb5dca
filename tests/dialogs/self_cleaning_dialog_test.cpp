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

void Type(QLineEdit* field, const QString& text) {
  field->selectAll();
  QTest::keyClick(field, Qt::Key_Backspace);
  QTest::keyClicks(field, text);
}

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

// Each field is brought into its range when it is left, and Save takes what the field shows
// even with the cursor still in it.
TEST(SelfCleaningDialogs, TheParametersAreBroughtIntoTheirRanges) {
  const struct {
    bool filter;
    QString typed;
    QString shown;
  } cases[] = {{true, "0", "1"},      {true, "", "1"},    {true, "11", "10"},
               {true, "5", "5"},      {false, "2", "3"},  {false, "200", "120"},
               {false, "999", "120"}, {false, "50", "50"}};
  for (const auto& c : cases) {
    Solid t([](sim::DeviceRecord& r) { r.solidLiquid = true; });
    ASSERT_TRUE(t.Open());
    QLineEdit* field = c.filter ? t.d.edFilterWidth : t.d.edBurst;
    Type(field, c.typed);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(field->text(), c.shown) << c.typed.toStdString();
    EXPECT_EQ(c.filter ? t.d.Get_Filter() : t.d.Get_Burst(), c.shown.toInt());

    Type(field, c.typed);  // and left by Save itself
    t.d.cmdSaveClick();
    EXPECT_EQ(field->text(), c.shown) << c.typed.toStdString();
    const Bytes expected{160, static_cast<std::uint8_t>(c.filter ? c.shown.toInt() : 3),
                         static_cast<std::uint8_t>(c.filter ? 40 : c.shown.toInt())};
    ASSERT_TRUE(t.Status_Becomes("Sensor Updated")) << c.typed.toStdString();
    EXPECT_EQ(t.s.Last_Data(161), expected) << c.typed.toStdString();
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
