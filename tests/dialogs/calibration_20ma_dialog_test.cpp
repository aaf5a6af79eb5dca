// The 20 mA / 4 mA distance dialog's own rules: its question, the span check, and which point
// each opener sets.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <array>
#include <cmath>

#include "dialog_scenario.h"
#include "dialogs/calibration_20ma_dialog.h"

namespace tv::test {
namespace {

using Kind = RecordingPrompter::Message::Kind;
using Sensor_Setup = std::function<void(sim::DeviceRecord&)>;

// Four bytes copied over a command 1 reply just after its first byte; the test below requires the
// HART layer to read them as no value (is_PV_NaN) before the dialog opens.
constexpr std::array<std::uint8_t, 4> kNoValue{0x7F, 0xA0, 0x00, 0x00};

// A level that stands still at `inches` from the sensor.
sim::LevelMotion Standing(double inches) {
  return sim::LevelMotion{inches, inches, 0, 0};
}

// One scenario with a level standing at a fixed distance, and the point dialog bound to it; the
// point is chosen before Open, so the title and the first label already name 20 mA or 4 mA when
// checked straight after construction.
struct Point {
  Point(bool set20mA, double inches, const Sensor_Setup& setup = {})
      : s(sim::Model::Ultrasonic, setup, Standing(inches)), d(s.scheduler, s.prompter) {
    d.Set_Point(set20mA);
    s.Open(d);
  }
  // Advances virtual time until the status reads "Sensor Data Received", the moment the label
  // turns from "Set 20mA distance to" into the full question; its result is not checked, so the
  // tests' own label checks show a timeout.
  void Shown() {
    s.Advance_Until([this] { return d.Status_Text() == "Sensor Data Received"; });
  }
  DialogScenario s;
  Tfrm20mA_Calibration d;
};

// A sensor that reports no distance (the no-value pattern in its command 1 reply) has none to
// make a range point of: the question says so and only No remains.
TEST(PointDialog, NoDistanceFromTheSensorOffersNoYes) {
  // Both openers must behave the same way, so the case runs once for the 20 mA point and once for
  // the 4 mA point.
  for (const bool set20mA : {true, false}) {
    SCOPED_TRACE(set20mA);
    DialogScenario s(sim::Model::Ultrasonic, {}, Standing(126.0));
    // Only command 1 replies of at least five bytes are altered: byte 0 stays, bytes 1 to 4 become
    // kNoValue.
    s.port->tamper = [](int command, std::vector<std::uint8_t>& data) {
      if (command == 1 && data.size() >= 5) std::copy_n(kNoValue.begin(), 4, data.begin() + 1);
    };
    // Lets the tank poll for 3 s, so the HART layer already holds the no-value distance when the
    // dialog opens.
    s.Resume();
    s.Advance(3000);
    ASSERT_TRUE(s.HART().is_PV_NaN());
    Tfrm20mA_Calibration d(s.scheduler, s.prompter);
    d.Set_Point(set20mA);
    s.Open(d);
    ASSERT_TRUE(s.Advance_Until([&] { return d.Status_Text() == "Sensor Data Received"; }));
    // With no distance, Yes is disabled and the label states the reason in place of a question.
    EXPECT_FALSE(d.cmdSave->isEnabled());
    EXPECT_EQ(d.lblDisplay->text(), set20mA ? "The sensor reports no distance to set the 20mA "
                                              "point to."
                                            : "The sensor reports no distance to set the 4mA "
                                              "point to.");
    // Nothing is prompted: the missing distance is told only in the label.
    EXPECT_TRUE(s.prompter.shown.empty());
    // A click on Yes anyway sends no request and leaves the dialog open.
    d.cmdSaveClick();
    s.Advance(3000);
    EXPECT_TRUE(s.Sent().empty());
    EXPECT_TRUE(d.isVisible());
  }
}

// 126 in reads 10 Feet 6 Inches (126 = 10 × 12 + 6); 100 in is 2.54 m or 254 cm; in inches the
// value keeps its fraction, 100.25.
TEST(PointDialog, AsksToSetTheDistanceMeasuredNow) {
  const struct {
    bool set20mA;
    std::uint8_t unit;
    double inches;
    QString title;
    QString before;
    QString question;
  } cases[] = {
      {true, sim::kFeet, 126.0, "20mA Distance Calibration", "Set 20mA distance to",
       "Set 20mA distance to 10 Feet 6 Inches"},
      {false, sim::kFeet, 126.0, "4mA Distance Calibration", "Set 4mA distance to",
       "Set 4mA distance to 10 Feet 6 Inches"},
      {true, sim::kMetres, 100.0, "20mA Distance Calibration", "Set 20mA distance to",
       "Set 20mA distance to 2.54 m"},
      {true, sim::kInches, 100.25, "20mA Distance Calibration", "Set 20mA distance to",
       "Set 20mA distance to 100.25 Inches"},
      {false, sim::kCentimetres, 100.0, "4mA Distance Calibration", "Set 4mA distance to",
       "Set 4mA distance to 254 cm"},
  };
  for (const auto& c : cases) {
    Point p(c.set20mA, c.inches, [&c](sim::DeviceRecord& r) { r.pvUnit = c.unit; });
    // These hold before the sensor's data arrives, with no wait.
    EXPECT_EQ(p.d.windowTitle(), c.title);
    EXPECT_EQ(p.d.lblDisplay->text(), c.before);
    EXPECT_EQ(p.d.cmdSave->text(), "Yes");
    EXPECT_EQ(p.d.cmdCancel->text(), "No");
    p.Shown();
    EXPECT_EQ(p.d.lblDisplay->text(), c.question);
    EXPECT_TRUE(p.d.cmdSave->isEnabled()) << c.question.toStdString();
    EXPECT_TRUE(p.s.prompter.shown.empty());
  }
}

// The other end of the range must stay at least the minimum span away. The sensor gives its
// minimum span in the unit of its limits (the distance unit), which may not be the range's.
TEST(PointDialog, ASpanBelowTheMinimumStopsWithOnlyNoLeft) {
  // Range 4 mA at 24 in, 20 mA at 240 in, minimum span 12 in. 20 mA at 30 in is 6 in from the 4 mA
  // point and stops; 36 in is exactly 12 in and passes, so equality is allowed. 4 mA at 251 in is
  // 11 in from 240. 12 in reads 0.305 m (0.3048 rounded). The message uses the distance unit even
  // when the range is in feet; 100 in is 76 in from 24, far enough.
  const struct {
    const char* name;
    bool set20mA;
    double inches;
    std::uint8_t distanceUnit;
    std::uint8_t rangeUnit;
    QString message;  // empty: allowed
  } cases[] = {
      {"20 mA half a foot from the 4 mA point", true, 30.0, sim::kFeet, sim::kFeet,
       "STOP: the sensor requires a minimum span of 1 Feet!"},
      {"20 mA a foot from the 4 mA point", true, 36.0, sim::kFeet, sim::kFeet, ""},
      {"4 mA 11 inches from the 20 mA point", false, 251.0, sim::kFeet, sim::kFeet,
       "STOP: the sensor requires a minimum span of 1 Feet!"},
      {"all in metres", true, 30.0, sim::kMetres, sim::kMetres,
       "STOP: the sensor requires a minimum span of 0.305 m!"},
      {"span in inches, range in feet, too close", true, 30.0, sim::kInches, sim::kFeet,
       "STOP: the sensor requires a minimum span of 12 Inches!"},
      {"span in inches, range in feet, far enough", true, 100.0, sim::kInches, sim::kFeet, ""},
  };
  for (const auto& c : cases) {
    // 4 mA at 2 ft, 20 mA at 20 ft, a span of at least a foot.
    Point p(c.set20mA, c.inches, [&c](sim::DeviceRecord& r) {
      r.lrvInches = 24.0;
      r.urvInches = 240.0;
      r.minSpanInches = 12.0;
      r.rangeUnit = c.rangeUnit;
      r.pvUnit = c.distanceUnit;
    });
    p.Shown();
    // Yes is enabled exactly when no span message is expected.
    EXPECT_EQ(p.d.cmdSave->isEnabled(), c.message.isEmpty()) << c.name;
    // No must stay usable in both cases, since it is the only way out after a stop.
    EXPECT_TRUE(p.d.cmdCancel->isEnabled()) << c.name;
    if (c.message.isEmpty()) {
      EXPECT_TRUE(p.s.prompter.shown.empty()) << c.name;
      continue;
    }
    // Exactly one error box carries the stop message.
    ASSERT_EQ(p.s.prompter.shown.size(), 1u) << c.name;
    EXPECT_EQ(p.s.prompter.shown[0].kind, Kind::ErrorBox) << c.name;
    EXPECT_EQ(p.s.prompter.shown[0].text, c.message) << c.name;
    // No after a stop sends nothing to the sensor.
    p.d.cmdCancelClick();
    p.s.Advance(3000);
    EXPECT_TRUE(p.s.Sent().empty()) << c.name;
  }
}

// A point that would turn the output round is named so before Yes (the range here: 20 mA at
// 2 ft, 4 mA at 20 ft).
TEST(PointDialog, APointThatWouldInvertTheOutputSaysSo) {
  // Each note is appended to the question after a newline; a point between the two present ends
  // gets no note.
  const QString k4 =
      "\nThe 4 mA point would lie nearer than the 20 mA point: the output would be "
      "inverted, the loop current rising as the level falls.";
  const QString k20 =
      "\nThe 20 mA point would lie beyond the 4 mA point: the output would be "
      "inverted, the loop current rising as the level falls.";
  // 4 mA at 6 in lies nearer than the 20 mA point at 24 in; 20 mA at 258 in (21 ft 6 in) lies
  // beyond the 4 mA point at 240 in.
  const struct {
    bool set20mA;
    double inches;
    QString question;
  } cases[] = {
      {false, 6.0, "Set 4mA distance to 0 Feet 6 Inches" + k4},
      {false, 126.0, "Set 4mA distance to 10 Feet 6 Inches"},
      {true, 258.0, "Set 20mA distance to 21 Feet 6 Inches" + k20},
      {true, 126.0, "Set 20mA distance to 10 Feet 6 Inches"},
  };
  for (const auto& c : cases) {
    Point p(c.set20mA, c.inches, [](sim::DeviceRecord& r) { r.pvUnit = sim::kFeet; });
    p.Shown();
    EXPECT_EQ(p.d.lblDisplay->text(), c.question);
    // Unlike the span check, the inversion only warns: Yes stays enabled.
    EXPECT_TRUE(p.d.cmdSave->isEnabled()) << c.question.toStdString();
  }
}

TEST(PointDialog, YesSetsThePointThenReadsTheRangeBack) {
  for (const bool set20mA : {true, false}) {
    Point p(set20mA, 126.0);
    p.Shown();
    std::vector<QString> lines;
    // The handler records each request into s.requests itself, so Sent() still sees them, and
    // takes the status text as each request reaches the sensor.
    p.s.sensor.onTrace = [&](const sim::Request& r, const sim::wire::Bytes*) {
      p.s.requests.push_back({p.s.scheduler.nowMs(), r.command, r.data});
      lines.push_back(p.d.Status_Text());
    };
    p.d.cmdSaveClick();
    ASSERT_TRUE(p.s.Advance_Until([&] { return p.d.Status_Text() == "Sensor Updated"; }));
    // Command 36 sets the 20 mA point and 37 the 4 mA point; then 15 reads the range back.
    EXPECT_EQ(p.s.Sent(), (std::vector<int>{set20mA ? 36 : 37, 15}));
    EXPECT_EQ(lines, (std::vector<QString>{"Writing Distance to Sensor", "Verifying Sensor Data"}));
    // The set command carries no data: the sensor takes the distance it measures now.
    EXPECT_TRUE(p.s.requests[0].data.empty());
    const auto& r = p.s.sensor.record();
    EXPECT_NEAR(set20mA ? r.urvInches : r.lrvInches, 126.0, 0.01);
    // URV in feet: after setting 20 mA it is 126 / 12 = 10.5; after setting 4 mA it keeps the 20
    // mA end at 24 / 12 = 2.0.
    EXPECT_NEAR(p.s.HART().Get_URV(), set20mA ? 10.5f : 2.0f, 0.001);
    // The dialog closes one step interval after "Sensor Updated".
    p.s.Advance(TTankDialog::kStepIntervalMs);
    EXPECT_FALSE(p.d.isVisible());
  }
}

}  // namespace
}  // namespace tv::test
