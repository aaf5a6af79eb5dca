// The echo profile viewer against the simulated sensors under virtual time: asking until a
// profile is ready, taking it over, charting it, reading the distance, and starting again.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineSeries>
#include <QProgressBar>
#include <QPushButton>
#include <QScatterSeries>
#include <algorithm>

#include "dialog_scenario.h"
#include "dialogs/echo_profile_chart.h"
#include "dialogs/echo_profile_dialog.h"
#include "support/frames.h"

namespace tv::test {
namespace {

// The Get_State value of the step that asks for the distance. It is reached after a profile is
// charted or after a transfer is dropped; the stalled-transfer test waits for it.
constexpr int kDistanceStep = 5;  // after a profile has been charted, or dropped
// After each reply the status shows this text, so request texts and this one alternate.
const QString kReceiving = QStringLiteral("Receiving Data");

// A profile viewer with its own scenario. `s` is declared before `d`, so the scenario exists when
// the dialog is built from its scheduler and prompter.
struct Viewer {
  explicit Viewer(sim::Model model = sim::Model::Radar,
                  const std::function<void(sim::DeviceRecord&)>& setup = {})
      : s(model, setup), d(s.scheduler, s.prompter) {
    // Each replacement of the curve's points counts as one charted profile. The count runs from
    // construction, and Charted compares against this total.
    QObject::connect(d.Chart1->Series1, &QXYSeries::pointsReplaced, [this] { ++charts; });
  }

  // Sets how long the simulated sensor reports busy before a profile is ready. It then records the
  // event flags before the session is taken, so exits can be checked against them, and notes the
  // virtual time of opening.
  void Open(int profileBusyMs) {
    s.sensor.state().profileBusyMs = profileBusyMs;
    before = Events_Set(s.HART(), s.tank->Get_Comm_Channel());
    s.Open_With_Session(d);
    openedMs = s.scheduler.nowMs();
  }
  // Until the viewer has charted `n` profiles since it was made.
  bool Charted(int n, std::int64_t maxMs = 20000) {
    // Steps virtual time 1 ms at a time. Returns false if `n` charts have not appeared within
    // maxMs.
    return s.Advance_Until([this, n] { return charts >= n; }, maxMs);
  }
  bool Status_Becomes(const QString& text) {
    return s.Advance_Until([&] { return d.Status_Text() == text; });
  }
  const sim::EchoProfile& Sensor_Profile() { return s.sensor.state().profile.profile; }
  EventsSet Events_Now() const { return Events_Set(s.HART(), s.tank->Get_Comm_Channel()); }

  DialogScenario s;
  TfrmProfile d;
  EventsSet before;
  std::int64_t openedMs = 0;
  int charts = 0;
};

struct Change {
  std::int64_t ms;
  QString text;
};

// The status line's texts as they change, until `count` changes have been seen.
std::vector<Change> Watch_Status(Viewer& v, std::size_t count, std::int64_t maxMs = 60000) {
  std::vector<Change> seen;
  // The text shown at call time is the baseline, so only later changes are recorded. Each change
  // is stored with the virtual time it appeared. Fewer than `count` entries means the text stopped
  // changing before maxMs ran out.
  QString last = v.d.Status_Text();
  for (std::int64_t t = 0; t < maxMs && seen.size() < count; ++t) {
    v.s.Advance(1);
    if (v.d.Status_Text() != last) {
      last = v.d.Status_Text();
      seen.push_back({v.s.scheduler.nowMs(), last});
    }
  }
  return seen;
}

TEST(EchoProfileViewer, OpensOnTheSessionMaximizedWithNothingShownYet) {
  Viewer v;
  v.Open(2500);
  EXPECT_EQ(v.d.windowTitle(), "Echo Profile");
  EXPECT_TRUE(v.d.windowState() & Qt::WindowMaximized);
  EXPECT_EQ(v.d.minimumWidth(), TfrmProfile::kMinimumWidth);
  EXPECT_EQ(v.d.Status_Text(), "");
  EXPECT_TRUE(v.d.cmdSave->isEnabled());
  EXPECT_EQ(v.d.cmdSave->text(), "Save profile to file");
  EXPECT_EQ(v.d.cmdExit->text(), "Exit");
  EXPECT_EQ(v.d.Get_MaxDataPoints(), 260);
  EXPECT_EQ(v.d.ProgressBar1->maximum(), 260);
  // Before any profile, the two anchor series already hold one point each, at x 0 and at x 260
  // (the radar's sample count).
  EXPECT_EQ(v.d.Chart1->Series3->points(), (QList<QPointF>{{0, 80}}));
  EXPECT_EQ(v.d.Chart1->Series4->points(), (QList<QPointF>{{260, 240}}));
  // Taking the session changes which events are set, so the state differs from the one recorded
  // before opening.
  EXPECT_NE(v.Events_Now(), v.before);
  // The distance reads as one label, the axes say what they measure and in what.
  EXPECT_EQ(v.d.lblDistance->text(), "Distance to target: not read yet");
  for (const QLabel* label : v.d.findChildren<QLabel*>())
    EXPECT_FALSE(label->text().startsWith("Distance =")) << label->text().toStdString();
  EXPECT_EQ(v.d.Chart1->Axis_Title(ProfileChart::Axis::Bottom),
            "Distance from the sensor (sample number)");
  EXPECT_EQ(v.d.Chart1->Axis_Title(ProfileChart::Axis::Left),
            QString::fromUtf8("Signal strength (counts, 0\u2013255)"));
}

TEST(EchoProfileViewer, ASensorNotReadyIsAskedAgainASecondAfterEachReplyWithOneToFourDots) {
  Viewer v;
  // 60000 ms busy keeps the sensor busy for the whole watch, so every reply is a busy one.
  v.Open(60000);
  // Eleven requests and the reply to each.
  const std::vector<Change> changes = Watch_Status(v, 22);
  ASSERT_EQ(changes.size(), 22u);
  // The first request is shown one step interval after opening.
  EXPECT_EQ(changes[0].ms, v.openedMs + TTankDialog::kStepIntervalMs);
  std::vector<QString> progress;
  for (std::size_t i = 0; i < changes.size(); i += 2) {
    progress.push_back(changes[i].text);
    EXPECT_EQ(changes[i + 1].text, kReceiving) << i;
    if (i > 0) {
      // Each later request comes exactly one step interval after the status changed to show the
      // previous reply.
      EXPECT_EQ(changes[i].ms - changes[i - 1].ms, TTankDialog::kStepIntervalMs) << i;
    }
  }
  const QString busy = QStringLiteral("Sensor Busy");
  // The exact sequence fixes how the dots advance and wrap. The first cycle stops at three dots,
  // the second goes to four.
  EXPECT_EQ(progress, (std::vector<QString>{"Profile Request Sent", busy, busy + ".", busy + "..",
                                            busy + "...", busy, busy + ".", busy + "..",
                                            busy + "...", busy + "....", busy}));
  EXPECT_EQ(v.s.Sent(), std::vector<int>(11, 133));
  EXPECT_EQ(v.d.Chart1->Series1->count(), 0);
}

// kHz 0 leaves the model's own frequency in the record. `samples` is the profile length the viewer
// must expect: 260, 650 or 1950 in the instantiation below.
struct TransferCase {
  const char* name;
  sim::Model model;
  std::uint8_t kHz;
  int samples;
};

std::ostream& operator<<(std::ostream& os, const TransferCase& c) {
  return os << c.name;
}

class EchoProfileTransfer : public ::testing::TestWithParam<TransferCase> {};

TEST_P(EchoProfileTransfer, ChartsEverySampleMarksTheEchoThenReadsTheDistance) {
  const TransferCase& c = GetParam();
  Viewer v(c.model, [&c](sim::DeviceRecord& r) {
    if (c.kHz != 0) r.frequencyKHz = c.kHz;
  });
  v.Open(1000);
  ASSERT_EQ(v.d.Get_MaxDataPoints(), c.samples);
  ASSERT_TRUE(v.Charted(1, 60000));
  const std::int64_t chartedMs = v.s.scheduler.nowMs();
  const sim::EchoProfile& sent = v.Sensor_Profile();
  ASSERT_EQ(sent.samples.size(), static_cast<std::size_t>(c.samples));

  EXPECT_EQ(v.s.HART().Get_Profile_Bytes_to_Chart(), c.samples);
  QList<QPointF> expected;
  for (int i = 1; i <= c.samples; ++i)
    expected.append(QPointF(i, sent.samples[static_cast<std::size_t>(i - 1)]));
  EXPECT_EQ(v.d.Chart1->Series1->points(), expected);
  // One marker, where the status bytes put the echo, on the curve (or the chart's top edge).
  const int e = sent.echoSample;
  // The marker sits on the curve but never above 240. For example, an echo sample of 251 is marked
  // at 240.
  const int top = std::min<int>(sent.samples[static_cast<std::size_t>(e - 1)], 240);
  EXPECT_EQ(v.d.Chart1->Series2->points(), (QList<QPointF>{QPointF(e, top)}));
  // The bottom axis: every `step` points a label, a multiple of five, up to the last one.
  const QStringList labels = v.d.Chart1->Bottom_Axis_Labels();
  ASSERT_FALSE(labels.isEmpty());
  // The first label gives the step, and label k must read (k+1)*step. The last check means one
  // more label would pass the final point. For example, with 260 samples and step 25 there must be
  // 10 labels, since 10*25+25 = 275 > 260.
  const int step = labels.front().toInt();
  EXPECT_EQ(step % 5, 0);
  for (qsizetype k = 0; k < labels.size(); ++k)
    EXPECT_EQ(labels[k], QString::number((k + 1) * step));
  EXPECT_GT(labels.size() * step + step, c.samples);
  // No distance read yet: the title names none.
  EXPECT_EQ(v.d.Chart1->Title(), "Echo Profile");
  EXPECT_EQ(v.d.Status_Text(), "Profile Received");
  EXPECT_EQ(v.d.ProgressBar1->value(), c.samples);
  // Once the profile is taken over, the session's byte at the echo index reads 0.
  EXPECT_EQ(v.s.HART().Get_Profile_Byte(e), 0);  // the session's store is free again

  // Half a second later the distance is asked for.
  v.s.Advance(TfrmProfile::kChartedWaitMs - 1);
  EXPECT_EQ(v.d.Status_Text(), "Profile Received");
  v.s.Advance(1);
  EXPECT_EQ(v.d.Status_Text(), "Reading Distance");
  EXPECT_EQ(v.s.scheduler.nowMs() - chartedMs, TfrmProfile::kChartedWaitMs);
  ASSERT_TRUE(v.Status_Becomes("Distance Received"));
  EXPECT_TRUE(v.d.lblDistance->text().startsWith("Distance to target: "));
  EXPECT_EQ(v.d.lblEchoCount->text(), "Echo Timer = " + QString::number(e));
  // The label and the title show the one distance, in the same words.
  const QString distance = v.d.lblDistance->text();
  EXPECT_EQ(v.d.Chart1->Title(), "Echo Profile - " + distance);

  // And round again: the title keeps to the label.
  ASSERT_TRUE(v.Charted(2, 60000));
  EXPECT_EQ(v.d.Chart1->Title(), "Echo Profile - " + v.d.lblDistance->text());
  // The anchors keep their one point each, however many profiles come.
  EXPECT_EQ(v.d.Chart1->Series3->points(), (QList<QPointF>{{0, 80}}));
  EXPECT_EQ(v.d.Chart1->Series4->points(), (QList<QPointF>{QPointF(c.samples, 240)}));
  std::vector<int> cycle = v.s.Sent();
  // std::unique folds runs of repeated commands (busy polls, successive transfer requests) so only
  // the order of phases is compared.
  cycle.erase(std::unique(cycle.begin(), cycle.end()), cycle.end());
  EXPECT_EQ(cycle, (std::vector<int>{133, 134, 1, 133, 134}));
}

INSTANTIATE_TEST_SUITE_P(
    Sensors, EchoProfileTransfer,
    ::testing::Values(TransferCase{"Radar", sim::Model::Radar, 0, 260},
                      TransferCase{"Ultrasonic", sim::Model::Ultrasonic, 0, 650},
                      TransferCase{"Ultrasonic25kHz", sim::Model::Ultrasonic, 25, 1950}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(EchoProfileViewer, AStalledTransferIsDroppedForTheDistanceFiveSecondsLater) {
  Viewer v;
  // The sensor's profile transfer stalls three times.
  v.s.sensor.faults().profileStall = sim::FaultCount::times(3);
  v.Open(1000);
  // Given up: on to the distance without a chart.
  ASSERT_TRUE(v.s.Advance_Until([&v] { return v.d.Get_State() == kDistanceStep; }));
  EXPECT_EQ(v.charts, 0);
  const std::int64_t givenUpMs = v.s.scheduler.nowMs();
  EXPECT_EQ(v.d.Chart1->Series1->count(), 0);
  v.s.Advance(TfrmProfile::kStalledWaitMs - 1);
  EXPECT_NE(v.d.Status_Text(), "Reading Distance");
  std::vector<int> sent = v.s.Sent();
  // Exactly three 134 requests are sent before giving up. Command 1 is held back until
  // kStalledWaitMs has passed.
  EXPECT_EQ(std::count(sent.begin(), sent.end(), 134), 3);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), 1), 0);
  v.s.Advance(1);
  EXPECT_EQ(v.d.Status_Text(), "Reading Distance");
  EXPECT_EQ(v.s.scheduler.nowMs() - givenUpMs, TfrmProfile::kStalledWaitMs);
  // The next round takes the profile.
  ASSERT_TRUE(v.Charted(1));
  EXPECT_EQ(v.d.Chart1->Series1->count(), 260);
  sent = v.s.Sent();
  sent.erase(std::unique(sent.begin(), sent.end()), sent.end());
  EXPECT_EQ(sent, (std::vector<int>{133, 134, 1, 133, 134}));
}

TEST(EchoProfileViewer, AnErrorStatusStopsTheViewerWithTheSessionsText) {
  Viewer v;
  // The first reply to 133 carries error code 7. The viewer must then show the session's text for
  // that code and stop.
  v.s.sensor.faults().codes.push_back({133, 7, sim::FaultCount::times(1)});
  v.Open(1000);
  ASSERT_TRUE(v.s.Advance_Until([&v] { return v.d.Get_StatusError(); }));
  EXPECT_EQ(v.d.Status_Text(), "Error, In Write Protect Mode");
  // The query timer is off, so 10 s later the one 133 is still the only request.
  EXPECT_FALSE(v.d.Get_QueryTimer().Enabled());
  v.s.Advance(10000);
  EXPECT_EQ(v.s.Sent(), std::vector<int>{133});
  EXPECT_EQ(v.d.Status_Text(), "Error, In Write Protect Mode");
  EXPECT_TRUE(v.d.isVisible());
  v.d.cmdExit->click();
  EXPECT_FALSE(v.d.isVisible());
  // Exit hands the session back even after an error: the event flags match the state before
  // opening.
  EXPECT_EQ(v.Events_Now(), v.before);
}

TEST(EchoProfileViewer, ExitHandsEverythingBackMidTransferAndPollingResumes) {
  Viewer v;
  v.Open(1000);
  ASSERT_TRUE(v.s.Advance_Until([&v] { return v.s.Sent().size() == 3; }));  // 133, 133, 134
  v.d.cmdExit->click();
  EXPECT_FALSE(v.d.isVisible());
  // Exit unbinds the viewer from the tank while a transfer is under way.
  EXPECT_FALSE(v.d.Is_Bound());
  EXPECT_EQ(v.Events_Now(), v.before);
  // The answer on its way reaches no viewer, and nothing more is asked for.
  v.s.Advance(5000);
  EXPECT_EQ(v.s.Sent().size(), 3u);
  EXPECT_EQ(v.d.Chart1->Series1->count(), 0);
  // Only after Resume does the tank's own polling send 1 and 2 again; they are searched for after
  // the first three requests.
  v.s.Resume();
  v.s.Advance(3000);
  const std::vector<int> after = v.s.Sent();
  EXPECT_NE(std::find(after.begin() + 3, after.end(), 1), after.end());
  EXPECT_NE(std::find(after.begin() + 3, after.end(), 2), after.end());
}

struct DistanceCase {
  const char* name;
  // The remaining fields are the label text and chart title expected for that reply.
  Bytes reply;  // what the sensor answers to command 1
  QString text;
  QString title;
};

std::ostream& operator<<(std::ostream& os, const DistanceCase& c) {
  return os << c.name;
}

class EchoProfileDistance : public ::testing::TestWithParam<DistanceCase> {};

TEST_P(EchoProfileDistance, IsShownAsTheSensorGivesIt) {
  Viewer v;
  // The reply is captured by value. Only command 1's data is replaced; all other replies pass as
  // the sensor built them.
  v.s.port->tamper = [reply = GetParam().reply](int command, std::vector<std::uint8_t>& data) {
    if (command == 1) data = reply;
  };
  v.Open(1000);
  ASSERT_TRUE(v.Status_Becomes("Distance Received"));
  EXPECT_EQ(v.d.lblDistance->text(), GetParam().text);
  EXPECT_EQ(v.d.Chart1->Title(), GetParam().title);
  EXPECT_EQ(v.d.lblEchoCount->text(),
            "Echo Timer = " + QString::number(v.Sensor_Profile().echoSample));
}

// The Feet case is a worked example of splitting a value: 12.5 feet is shown as 12 Feet and 0.5 ×
// 12 = 6 Inches.
INSTANTIATE_TEST_SUITE_P(
    Units, EchoProfileDistance,
    ::testing::Values(
        DistanceCase{"Feet", Cat({{44}, F32(12.5f)}), "Distance to target: 12 Feet   6 Inches",
                     "Echo Profile - Distance to target: 12 Feet   6 Inches"},
        // Metric distances are one number in the sensor's unit.
        DistanceCase{"Meters", Cat({{45}, F32(3.25f)}), "Distance to target: 3.25 m",
                     "Echo Profile - Distance to target: 3.25 m"},
        DistanceCase{"Inches", Cat({{47}, F32(150.25f)}), "Distance to target: 150.25 Inches",
                     "Echo Profile - Distance to target: 150.25 Inches"},
        DistanceCase{"Centimeters", Cat({{48}, F32(381.5f)}), "Distance to target: 381.5 cm",
                     "Echo Profile - Distance to target: 381.5 cm"},
        // A unit that is no distance: nothing is claimed.
        DistanceCase{"OtherUnit", Cat({{32}, F32(21.0f)}), "Distance to target: not read yet",
                     "Echo Profile"},
        DistanceCase{"NoValue", Bytes{44, 0x7F, 0xA0, 0x00, 0x00}, "Distance to target: No Echo",
                     "Echo Profile - Distance to target: No Echo"}),
    [](const auto& p) { return std::string(p.param.name); });

// Reopening on the same dialog must clear the chart, marker, title, labels and progress left from
// the last session.
TEST(EchoProfileViewer, OpenedAgainItShowsNothingOfTheLastTime) {
  Viewer v;
  v.Open(1000);
  ASSERT_TRUE(v.Status_Becomes("Distance Received"));
  v.d.cmdExit->click();
  v.s.Open_With_Session(v.d);
  EXPECT_EQ(v.d.Chart1->Series1->count(), 0);
  EXPECT_EQ(v.d.Chart1->Series2->count(), 0);
  EXPECT_EQ(v.d.Chart1->Title(), "Echo Profile");
  EXPECT_EQ(v.d.lblDistance->text(), "Distance to target: not read yet");
  EXPECT_EQ(v.d.lblEchoCount->text(), "Echo Timer");
  EXPECT_EQ(v.d.ProgressBar1->value(), 0);
}

}  // namespace
}  // namespace tv::test
