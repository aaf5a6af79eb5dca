// The echo profile viewer's snapshot files and the rules of its chart's labels.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineSeries>
#include <QPushButton>
#include <QScatterSeries>
#include <QTemporaryDir>

#include "dialog_scenario.h"
#include "dialogs/echo_profile_chart.h"
#include "dialogs/echo_profile_dialog.h"
#include "dialogs/echo_profile_snapshot.h"

namespace tv::test {
namespace {

using Axis = ProfileChart::Axis;

// Each date and time field is written without zero padding, for example 2015-03-07 09:05:59 gives
// M3_D7_H9_M5_S59. Tank 0 is still named.
TEST(EchoProfileSnapshot, IsNamedAfterTheTankAndTheSecondWithoutLeadingZeros) {
  const struct {
    int tank;
    TDateTime when;
    const char* name;
  } cases[] = {
      {1, EncodeDateTime(2015, 3, 7, 9, 5, 59), "Profile_Snapshot_Tank1_Y2015_M3_D7_H9_M5_S59"},
      {12, EncodeDateTime(2026, 12, 13, 23, 59, 0),
       "Profile_Snapshot_Tank12_Y2026_M12_D13_H23_M59_S0"},
      {0, EncodeDateTime(2000, 1, 1, 0, 0, 0), "Profile_Snapshot_Tank0_Y2000_M1_D1_H0_M0_S0"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Snapshot_Name(c.tank, c.when), c.name);
}

// The cases cover several rules. The thousands separator is dropped ("1,950" gives 1950). Halves
// round to even: 2.5 gives 2, 3.5 gives 4, 0.5 gives 0, -2.5 gives -2. The bottom axis shows -3 as
// 0, while the left axis keeps negatives. Empty and non-numeric text pass through unchanged.
TEST(EchoProfileChart, AxisLabelsAreWholeNumbersRoundedHalfToEven) {
  const struct {
    Axis axis;
    const char* text;
    const char* shown;
  } cases[] = {
      {Axis::Bottom, "5", "5"},       {Axis::Bottom, "1,950", "1950"}, {Axis::Bottom, "2.5", "2"},
      {Axis::Bottom, "3.5", "4"},     {Axis::Bottom, "-3", "0"},       {Axis::Bottom, "", ""},
      {Axis::Bottom, "echo", "echo"}, {Axis::Left, "240", "240"},      {Axis::Left, "0.5", "0"},
      {Axis::Left, "1.5", "2"},       {Axis::Left, "-2.5", "-2"},      {Axis::Left, "79.51", "80"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ProfileChart::Chart1GetAxisLabel(c.axis, QString::fromLatin1(c.text)), c.shown)
        << c.text;
  }
}

// Only multiples of five get a number; every other point's label is empty.
TEST(EchoProfileChart, EveryFifthPointCarriesItsNumber) {
  const struct {
    int point;
    const char* label;
  } cases[] = {{1, ""}, {4, ""}, {5, "5"}, {6, ""}, {10, "10"}, {15, "15"}, {1950, "1950"}};
  for (const auto& c : cases)
    EXPECT_EQ(ProfileChart::Point_Label(c.point), c.label) << c.point;
}

// The table fixes the step chosen for each point density and label width. The steps seen are 5,
// 10, 25, 100 and 250, growing as points get narrower or labels wider.
TEST(EchoProfileChart, TheBottomAxisLabelsAsManyPointsAsFitWithoutTouching) {
  const struct {
    double pixelsPerPoint;
    int labelWidth;
    int step;
  } cases[] = {
      {10.0, 20, 5}, {6.0, 18, 5}, {5.0, 20, 10}, {2.7, 21, 25}, {0.6, 28, 100}, {0.3, 28, 250},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ProfileChart::Label_Step(c.pixelsPerPoint, c.labelWidth), c.step)
        << c.pixelsPerPoint << " px, " << c.labelWidth << " px";
  }

  // On a chart wide enough for them all: 5, 10, 15, ...
  ProfileChart chart;
  // The chart is shown and events processed before reading labels, so the axis has its real width
  // when labels are chosen.
  chart.resize(1600, 400);
  chart.show();
  QList<QPointF> curve;
  for (int i = 1; i <= 100; ++i)
    curve.append(QPointF(i, 30));
  // Set_Anchors(100) is called before Plot so the axis spans the 100 points.
  chart.Set_Anchors(100);
  chart.Plot(curve, QPointF(50, 30));
  QApplication::processEvents();
  QStringList every5;
  for (int i = 5; i <= 100; i += 5)
    every5.append(QString::number(i));
  EXPECT_EQ(chart.Bottom_Axis_Labels(), every5);
  // Narrower, fewer.
  chart.resize(400, 400);
  QApplication::processEvents();
  const QStringList fewer = chart.Bottom_Axis_Labels();
  ASSERT_FALSE(fewer.isEmpty());
  EXPECT_LT(fewer.size(), every5.size());
  EXPECT_EQ(fewer.front().toInt() % 5, 0);
}

TEST(EchoProfileChart, AnEchoAboveTheChartIsMarkedOnItsTopEdge) {
  ProfileChart chart;
  const QList<QPointF> curve{{1, 250}, {2, 251}, {3, 120}};
  for (const auto& [echo, marked] :
       {std::pair{QPointF(2, 251), QPointF(2, 240)}, std::pair{QPointF(3, 120), QPointF(3, 120)}}) {
    chart.Plot(curve, echo);
    EXPECT_EQ(chart.Series2->points(), QList<QPointF>{marked});
  }
  EXPECT_EQ(chart.Series1->points(), curve);
}

// The tests run in a folder of their own.
class WorkingFolder {
 public:
  // Switches the process's current directory to a temporary folder. The destructor restores the
  // previous one before the folder member is destroyed. Copying is deleted, so only one object
  // restores the directory.
  WorkingFolder() : previous_(QDir::currentPath()) { QDir::setCurrent(dir_.path()); }
  ~WorkingFolder() { QDir::setCurrent(previous_); }
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;
  QString Path(const QString& name) const { return QDir(dir_.path()).absoluteFilePath(name); }

 private:
  QTemporaryDir dir_;
  QString previous_;
};

// The scenario's clock stands at 10:30 on 13 December 2026; the sensor is tank 1's.
const QString kName = QStringLiteral("Profile_Snapshot_Tank1_Y2026_M12_D13_H10_M30_S0");

// `folder` is declared first, so the working directory is switched before the scenario and dialog
// are built. Both files are then written into it.
struct Saving : ::testing::Test {
  Saving() : s(sim::Model::Radar), d(s.scheduler, s.prompter) {
    s.sensor.state().profileBusyMs = 1000;
    s.Open_With_Session(d);
  }
  // Two profiles and the distance in between: the second chart is titled with it.
  void Chart_Twice() {
    for (int n = 0; n < 2; ++n) {
      // Each pass waits for the viewer to leave the distance state (5) and then come back to it.
      // Two passes give two profiles with a distance read between them.
      ASSERT_TRUE(s.Advance_Until([this] { return d.Get_State() != 5; }, 20000));
      ASSERT_TRUE(s.Advance_Until([this] { return d.Get_State() == 5; }, 20000));
    }
  }
  QByteArray Read(const QString& name) const {
    QFile f(folder.Path(name));
    // A file that cannot be opened reads as empty, so a missing file fails the content checks.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  WorkingFolder folder;
  DialogScenario s;
  TfrmProfile d;
};

TEST_F(Saving, WritesTheChartAndItsSamplesBesideItAndKeepsRunning) {
  Chart_Twice();
  // A stale CSV with the same name is written first. The later exact comparison shows that saving
  // replaces it.
  QFile old(folder.Path(kName + ".csv"));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("an older snapshot of the same second\n");
  old.close();

  // Name_Tank's text is what the information message names.
  d.Name_Tank(QStringLiteral("Tank 1 (Day tank)"));
  d.cmdSave->click();
  // It says where both files went, for which tank.
  ASSERT_EQ(s.prompter.shown.size(), 1u);
  EXPECT_EQ(s.prompter.shown[0].kind, RecordingPrompter::Message::InformationBox);
  EXPECT_EQ(s.prompter.shown[0].text, "The echo profile of Tank 1 (Day tank) was saved to:\n" +
                                          folder.Path(kName + ".bmp") + "\n" +
                                          folder.Path(kName + ".csv"));

  const QImage picture(folder.Path(kName + ".bmp"), "BMP");
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(picture.size(), d.Chart1->size());

  const sim::EchoProfile& sent = s.sensor.state().profile.profile;
  // The distance is taken from the chart title after its prefix, so the file must carry the same
  // words the title shows.
  const QString distance = d.Chart1->Title().mid(QStringLiteral("Echo Profile - ").size());
  ASSERT_TRUE(distance.startsWith("Distance to target: "));
  // Layout: one `#` header line with time, tank, distance and echo, then `index,value`, then one
  // row per sample numbered from 1.
  QByteArray expected = "# time=2026-12-13 10:30:00; tank=1; distance=" + distance.toUtf8() +
                        "; echo=" + QByteArray::number(sent.echoSample) + "\nindex,value\n";
  for (std::size_t i = 0; i < sent.samples.size(); ++i)
    expected += QByteArray::number(i + 1) + ',' + QByteArray::number(sent.samples[i]) + '\n';
  EXPECT_EQ(Read(kName + ".csv"), expected);

  // The viewer goes on.
  EXPECT_TRUE(d.isVisible());
  // After saving, the viewer keeps cycling and asks for the distance again.
  ASSERT_TRUE(s.Advance_Until([this] { return d.Status_Text() == "Reading Distance"; }));
}

class SavingBlocked : public Saving, public ::testing::WithParamInterface<const char*> {};

TEST_P(SavingBlocked, AFileThatCannotBeWrittenIsReportedWithTheReasonAndTheOtherIsWritten) {
  const QString blocked = kName + GetParam();
  const QString other = kName + (QString(GetParam()) == ".bmp" ? ".csv" : ".bmp");
  // A folder of that name stands in the way.
  ASSERT_TRUE(QDir(folder.Path({})).mkdir(blocked));
  Chart_Twice();

  d.cmdSave->click();
  ASSERT_EQ(s.prompter.shown.size(), 1u);
  EXPECT_EQ(s.prompter.shown[0].kind, RecordingPrompter::Message::ErrorBox);
  const QString prefix = "Could not save " + folder.Path(blocked) + ": ";
  EXPECT_TRUE(s.prompter.shown[0].text.startsWith(prefix))
      << s.prompter.shown[0].text.toStdString();
  EXPECT_GT(s.prompter.shown[0].text.size(), prefix.size());
  EXPECT_TRUE(s.prompter.shown[0].text.endsWith("was saved to:\n" + folder.Path(other)))
      << s.prompter.shown[0].text.toStdString();
  EXPECT_FALSE(Read(other).isEmpty());
  EXPECT_TRUE(d.isVisible());
}

INSTANTIATE_TEST_SUITE_P(Files, SavingBlocked, ::testing::Values(".bmp", ".csv"),
                         [](const auto& p) { return std::string(p.param + 1); });

}  // namespace
}  // namespace tv::test
