// What the option dialogs share: the reading some of them do at open (its timing and progress
// text), and that a reply arriving after Cancel moves nothing and finds no handler of theirs.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPushButton>
#include <QRadioButton>

#include "dialog_scenario.h"
#include "dialogs/antenna_dialog.h"
#include "dialogs/flat_top_dialog.h"
#include "dialogs/low_dielectric_dialog.h"
#include "dialogs/max_temperature_dialog.h"
#include "dialogs/option_switch_dialog.h"
#include "dialogs/pipe_dialog.h"
#include "dialogs/self_cleaning_dialog.h"
#include "widgets/radio_group.h"

namespace tv::test {
namespace {

const QString kWaiting = QStringLiteral("Waiting for reply from Sensor.");

template <typename D>
std::unique_ptr<TTankDialog> Make(DialogScenario& s) {
  return std::make_unique<D>(s.scheduler, s.prompter);
}

struct OpeningCase {
  std::string name;
  sim::Model model;
  std::function<std::unique_ptr<TTankDialog>(DialogScenario&)> make;
  int command;
  // When the read goes out after the dialog opens, and each resend after that.
  int firstMs;
  int intervalMs;
  // The status line at open and after each of the first four sends.
  std::vector<QString> lines;
};

std::ostream& operator<<(std::ostream& os, const OpeningCase& c) {
  return os << c.name;
}

class OpeningRead : public ::testing::TestWithParam<OpeningCase> {};

TEST_P(OpeningRead, GoesOutOnTimeAndAgainEachIntervalWhileTheSensorIsSilent) {
  const OpeningCase& c = GetParam();
  DialogScenario s(c.model);
  auto d = c.make(s);
  s.sensor.faults().noReply = sim::FaultCount::always();
  s.Open(*d);
  const std::int64_t opened = s.scheduler.nowMs();
  std::vector<QString> lines{d->Status_Text()};
  std::vector<std::int64_t> sendsMs;
  s.port->onWrite = [&] { sendsMs.push_back(s.scheduler.nowMs() - opened); };
  for (std::int64_t at = c.firstMs; at <= c.firstMs + 3 * c.intervalMs; at += c.intervalMs) {
    s.Advance(at - (s.scheduler.nowMs() - opened));
    lines.push_back(d->Status_Text());
  }
  s.port->onWrite = nullptr;
  EXPECT_EQ(lines, c.lines);
  EXPECT_EQ(sendsMs, (std::vector<std::int64_t>{c.firstMs, c.firstMs + c.intervalMs,
                                                c.firstMs + 2 * c.intervalMs,
                                                c.firstMs + 3 * c.intervalMs}));
  s.Advance(c.intervalMs / 2);
  EXPECT_EQ(s.Sent(), std::vector<int>(4, c.command));
  EXPECT_FALSE(d->cmdSave->isEnabled());
}

std::vector<OpeningCase> Openings() {
  const QString q = QStringLiteral("Querying Sensor");
  return {
      {"Blanking",
       sim::Model::Radar,
       Make<TfrmBlanking>,
       131,
       1000,
       1000,
       {"", q, kWaiting + ".", kWaiting + "..", q}},
      {"Button",
       sim::Model::Ultrasonic,
       Make<TfrmButton>,
       136,
       2000,
       2000,
       {q, q, kWaiting + ".", kWaiting + "..", q}},
      {"FlatTop",
       sim::Model::Radar,
       Make<TfrmFlatTopEchoFilter>,
       147,
       200,
       1000,
       {q, q, kWaiting + ".", kWaiting + "..", q}},
      {"SolidLiquid",
       sim::Model::Ultrasonic,
       Make<TfrmSolid_Liquid_Material>,
       161,
       1000,
       1000,
       {q, q, q, q, q}},
      {"Vaporized",
       sim::Model::Ultrasonic,
       Make<TfrmVaporized_Liquids>,
       160,
       1000,
       1000,
       {q, q, q, q, q}},
  };
}

INSTANTIATE_TEST_SUITE_P(Dialogs, OpeningRead, ::testing::ValuesIn(Openings()),
                         [](const auto& p) { return p.param.name; });

// A second answer to the opening read (a late one, or one to a resend) while the operator
// decides starts no step: above all, no write the operator has not asked for.
TEST_P(OpeningRead, AnotherAnswerWhileTheOperatorDecidesStartsNothing) {
  const OpeningCase& c = GetParam();
  DialogScenario s(c.model);
  auto d = c.make(s);
  s.Open(*d);
  ASSERT_TRUE(s.Advance_Until([&] { return d->Status_Text() == "Sensor Data Received"; }));
  const int state = d->Get_State();
  s.requests.clear();
  // The read again, as the dialog sends it.
  if (c.command == 160 || c.command == 161) {
    const std::uint8_t count = c.command == 161 ? 3 : 1;
    const std::vector<std::uint8_t> frame{0, static_cast<std::uint8_t>(c.command), count, 11, 0, 0};
    s.HART().SendBytes(frame);
  } else {
    s.HART().SendCommand_byValue(static_cast<std::uint8_t>(c.command), {}, {}, FixedNow(), 0, 0, 0);
  }
  s.Advance(5000);
  EXPECT_EQ(s.Sent(), std::vector<int>{c.command});
  EXPECT_EQ(d->Get_State(), state);
  EXPECT_TRUE(d->isVisible());
}

struct CancelCase {
  std::string name;
  sim::Model model;
  std::function<std::unique_ptr<TTankDialog>(DialogScenario&)> make;
  // Once the data are shown, what the operator does to send a request (nothing for the dialogs
  // that read at open: their read is the request).
  std::function<void(TTankDialog&)> request;
};

std::ostream& operator<<(std::ostream& os, const CancelCase& c) {
  return os << c.name;
}

// Picks item `k` of the dialog's radio group and saves.
std::function<void(TTankDialog&)> Pick_And_Save(int k) {
  return [k](TTankDialog& d) {
    d.findChild<TRadioGroup*>()->Button(k)->click();
    d.cmdSaveClick();
  };
}

class ReplyAfterCancel : public ::testing::TestWithParam<CancelCase> {};

TEST_P(ReplyAfterCancel, MovesNothingAndFindsNoHandler) {
  const CancelCase& c = GetParam();
  DialogScenario s(c.model);
  const EventsSet before = Events_Set(s.HART(), s.tank->Get_Comm_Channel());
  auto d = c.make(s);
  s.Open(*d);
  if (c.request) {
    ASSERT_TRUE(s.Advance_Until([&] { return d->Status_Text().contains("Sensor Data Received"); }));
    s.requests.clear();
    c.request(*d);
  }
  // The request has reached the sensor; its reply is on the way.
  ASSERT_TRUE(s.Advance_Until([&] { return !s.requests.empty(); }));
  const int lamps = s.panelReceiveLamps;
  d->cmdCancelClick();
  const int state = d->Get_State();
  const QString status = d->Status_Text();
  EXPECT_FALSE(d->Is_Bound());
  EXPECT_EQ(Events_Set(s.HART(), s.tank->Get_Comm_Channel()), before);

  s.Advance(3000);
  EXPECT_GT(s.panelReceiveLamps, lamps);  // the reply came, to the panel's lamp
  EXPECT_EQ(d->Get_State(), state);
  EXPECT_EQ(d->Status_Text(), status);
  EXPECT_FALSE(d->isVisible());
  EXPECT_EQ(s.requests.size(), 1u);
  EXPECT_EQ(Events_Set(s.HART(), s.tank->Get_Comm_Channel()), before);
}

std::vector<CancelCase> Cancels() {
  return {
      {"Blanking", sim::Model::Radar, Make<TfrmBlanking>, {}},
      {"Button", sim::Model::Ultrasonic, Make<TfrmButton>, {}},
      {"FlatTop", sim::Model::Radar, Make<TfrmFlatTopEchoFilter>, {}},
      {"SolidLiquid", sim::Model::Ultrasonic, Make<TfrmSolid_Liquid_Material>, {}},
      {"Vaporized", sim::Model::Ultrasonic, Make<TfrmVaporized_Liquids>, {}},
      {"Antenna", sim::Model::Radar, Make<TfrmAntenna>, Pick_And_Save(2)},
      {"LowDielectric", sim::Model::Radar, Make<TfrmLowDielectric>, Pick_And_Save(1)},
      {"Pipe", sim::Model::Radar, Make<TfrmPipe>, Pick_And_Save(1)},
      {"MaxTemperature", sim::Model::Ultrasonic, Make<TfrmReset_Temperature>,
       [](TTankDialog& d) { d.cmdSaveClick(); }},
  };
}

INSTANTIATE_TEST_SUITE_P(Dialogs, ReplyAfterCancel, ::testing::ValuesIn(Cancels()),
                         [](const auto& p) { return p.param.name; });

}  // namespace
}  // namespace tv::test
