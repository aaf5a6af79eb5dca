/*
 * Builds a tank controller against a simulated sensor of the chosen model, behind a tampering
 * port, on a test scheduler. The constructor starts communication and waits until the tank allows
 * direct edits. `Open` and `Open_With_Session` pause polling, wait for late replies, clear the
 * request log, then bind and show a dialog. Each request the sensor sees is logged with the
 * scheduler's time; `Sent` and `Last_Data` read that log, and `Messages` reads the prompter. Time
 * moves only when a test advances the scheduler.
 */
#include "dialog_scenario.h"

#include <QLineEdit>
#include <QTest>

#include "comm/communication_base.h"
#include "dialogs/tank_dialog.h"
#include "sim/simulated_port.h"

namespace tv::test {
namespace {

// Upper bound on the constructor's wait for the tank to finish loading.
constexpr int kLoadLimitMs = 30000;
// Long enough for a reply already on its way when polling stopped to land.
constexpr int kSettleMs = 1000;

sim::SensorConfig Config(sim::Model model, const std::optional<sim::LevelMotion>& motion) {
  sim::SensorConfig c;
  c.model = model;
  if (motion) c.motion = *motion;
  return c;
}

}  // namespace

TDateTime FixedNow() {
  return EncodeDateTime(2026, 12, 13, 10, 30, 0);
}

DialogScenario::DialogScenario(sim::Model model,
                               const std::function<void(sim::DeviceRecord&)>& setup,
                               const std::optional<sim::LevelMotion>& motion)
    : sensor(Config(model, motion), scheduler.nowMs()) {
  // Runs before communication starts, so the tank loads the altered record.
  if (setup) setup(sensor.record());
  sensor.onTrace = [this](const sim::Request& r, const sim::wire::Bytes*) {
    requests.push_back({scheduler.nowMs(), r.command, r.data});
  };
  TDevice_Record device;
  device.TankID = 1;
  device.CommType = ctSerial_1200Baud;
  device.CommNumber = 1;
  // Keeps a raw pointer to the port for the tests' tamper hook, while the tank receives ownership
  // through the returned `unique_ptr`.
  PortFactory ports = [this](int, Scheduler& s) {
    auto p = std::make_unique<TamperingPort>(std::make_unique<sim::SimulatedPort>(s, sensor));
    port = p.get();
    return p;
  };
  TankEvents events;
  events.onSendLamp = [this] { ++panelSendLamps; };
  events.onReceiveLamp = [this] { ++panelReceiveLamps; };
  tank = std::make_unique<TankController>(device, 1, scheduler, queue, ports, TankOptions{},
                                          std::move(events));
  tank->Start_Communication();
  // The result is not checked here; tests that need a loaded tank assert `Get_Allow_Direct_Edit`
  // themselves.
  Advance_Until([this] { return tank->Get_Allow_Direct_Edit(); }, kLoadLimitMs);
}

void DialogScenario::Pause_For_Dialog() {
  tank->Pause_Communication(true);
  scheduler.advance(kSettleMs);
  // Cleared after settling, so neither polling traffic nor a late reply is counted against the
  // dialog.
  requests.clear();
}

void DialogScenario::Open(TTankDialog& dialog) {
  Pause_For_Dialog();
  dialog.Bind(*tank);
  dialog.show();
}

void DialogScenario::Open_With_Session(TTankDialog& dialog) {
  Pause_For_Dialog();
  dialog.Bind(tank->Get_HART());
  dialog.show();
}

// Checks `done` before each 1 ms step, so it returns at the first millisecond the condition holds;
// after `maxMs` steps it checks one last time.
bool DialogScenario::Advance_Until(const std::function<bool()>& done, std::int64_t maxMs) {
  for (std::int64_t t = 0; t < maxMs; ++t) {
    if (done()) return true;
    scheduler.advance(1);
  }
  return done();
}

// True only if the status reaches `text` and the dialog is hidden and unbound one step interval
// later.
bool DialogScenario::Shows_Then_Closes(const TTankDialog& dialog, const QString& text) {
  if (!Advance_Until([&] { return dialog.Status_Text() == text; })) return false;
  scheduler.advance(TTankDialog::kStepIntervalMs);
  return !dialog.isVisible() && !dialog.Is_Bound();
}

void Type(QLineEdit* edit, const QString& text) {
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Backspace);
  // Each character is sent as a key event carrying only its text, with `Key_unknown` as the key.
  for (const QChar c : text)
    QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

std::vector<int> DialogScenario::Sent() const {
  std::vector<int> c;
  for (const auto& r : requests)
    c.push_back(r.command);
  return c;
}

// Scans from the newest request, so the last data sent for `command` wins; the result is empty if
// it was never sent.
std::vector<std::uint8_t> DialogScenario::Last_Data(int command) const {
  for (auto it = requests.rbegin(); it != requests.rend(); ++it)
    if (it->command == command) return it->data;
  return {};
}

std::vector<QString> DialogScenario::Messages() const {
  std::vector<QString> m;
  for (const auto& s : prompter.shown)
    m.push_back(s.text);
  return m;
}

EventsSet Events_Set(const THART_Base& h, const TCommunication_Base& c) {
  EventsSet e;
// Expands once for each reply event in `TV_HART_REPLY_EVENTS`, recording whether that handler is
// set. The fixed order lets two snapshots be compared element by element.
#define TV_EVENT_SET(n) e.session.push_back(static_cast<bool>(h.On_Command_##n##_Reply));
  TV_HART_REPLY_EVENTS(TV_EVENT_SET)
#undef TV_EVENT_SET
  for (bool set :
       {static_cast<bool>(h.On_Command_124_Reply), static_cast<bool>(h.On_Command_15_Update),
        static_cast<bool>(h.On_PV_Update), static_cast<bool>(h.On_PV_Range_Update),
        static_cast<bool>(h.On_PV_Current_Update), static_cast<bool>(h.On_StatusError_MainForm),
        static_cast<bool>(h.On_StatusError_Calibration_Form), static_cast<bool>(h.On_Debug)})
    e.session.push_back(set);
  for (const auto* ev :
       {&c.OnSend_MainForm, &c.OnSend_CalibrationForm, &c.OnReceive_MainForm,
        &c.OnReceive_CalibrationForm, &c.OnLED_Off_MainForm, &c.OnLED_Off_CalibrationForm})
    e.channel.push_back(static_cast<bool>(*ev));
  e.channel.push_back(static_cast<bool>(c.OnReceiveData));
  e.channel.push_back(static_cast<bool>(c.OnStatusUpdate));
  return e;
}

}  // namespace tv::test
