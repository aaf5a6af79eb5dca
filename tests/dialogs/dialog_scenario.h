#pragma once

// A tank polling a simulated sensor under virtual time until its settings are loaded, then
// paused as an opener leaves it for a dialog; the sensor's replies can be tampered with.

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "event/manual_scheduler.h"
#include "queue/command_queue.h"
#include "sim/simulated_sensor.h"
#include "tampering_port.h"
#include "tank/tank_controller.h"
#include "widgets/prompter.h"

class QLineEdit;

namespace tv {
class TTankDialog;
}

namespace tv::test {

TDateTime FixedNow();

struct SensorRequest {
  std::int64_t ms;
  int command;
  std::vector<std::uint8_t> data;
};

class DialogScenario {
 public:
  // `setup` changes the sensor's record before the tank starts; `motion` how its level moves.
  explicit DialogScenario(sim::Model model,
                          const std::function<void(sim::DeviceRecord&)>& setup = {},
                          const std::optional<sim::LevelMotion>& motion = {});

  // Binds the dialog to the paused tank and shows it (no event loop runs).
  void Open(TTankDialog& dialog);
  void Open_With_Session(TTankDialog& dialog);
  // Polling back on, as the opener does when the dialog has closed.
  void Resume() { tank->Pause_Communication(false); }

  void Advance(std::int64_t ms) { scheduler.advance(ms); }
  // Virtual time in 1 ms steps until `done` holds; false when it did not within maxMs.
  bool Advance_Until(const std::function<bool()>& done, std::int64_t maxMs = 10000);
  // Until the dialog shows `text`, then one step interval on: true when it has closed by then.
  bool Shows_Then_Closes(const TTankDialog& dialog, const QString& text);

  // Commands the sensor received since the dialog was opened.
  std::vector<int> Sent() const;
  // The data bytes of the last request for `command`; empty when there was none.
  std::vector<std::uint8_t> Last_Data(int command) const;
  THART_Base& HART() const { return tank->Get_HART(); }
  std::vector<QString> Messages() const;

  ManualScheduler scheduler;
  TCommandQueue queue{&FixedNow};
  sim::SimulatedSensor sensor;
  TamperingPort* port = nullptr;
  RecordingPrompter prompter;
  std::unique_ptr<TankController> tank;
  std::vector<SensorRequest> requests;
  int panelSendLamps = 0;
  int panelReceiveLamps = 0;

 private:
  void Pause_For_Dialog();
};

// The operator replaces an input's text key by key (Latin-1 letters too).
void Type(QLineEdit* edit, const QString& text);

// Which session and channel events are set, to compare before opening and after closing.
struct EventsSet {
  std::vector<bool> session;
  std::vector<bool> channel;
  bool operator==(const EventsSet&) const = default;
};
EventsSet Events_Set(const THART_Base& hart, const TCommunication_Base& comm);

}  // namespace tv::test
