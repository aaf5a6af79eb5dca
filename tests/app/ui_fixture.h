#pragma once

// The program's panels and windows against simulated sensors, under virtual time: a store in a
// folder of its own, one simulated sensor per COM port, message boxes recorded and modal
// dialogs driven by the test (no nested event loop).

#include <QDialog>
#include <QString>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "event/manual_scheduler.h"
#include "queue/command_queue.h"
#include "sim/multidrop.h"
#include "sim/simulated_sensor.h"
#include "store/tankvista_db.h"
#include "tank/ui/tank_frame_context.h"
#include "widgets/prompter.h"

namespace tv::test {

sim::SensorConfig Radar(int softwareRevision = 2, int hardwareRevision = 2);
sim::SensorConfig Ultrasonic();

class UiFixture {
 public:
  // One tank per sensor, tank k reached through a modem on COM(k+1).
  explicit UiFixture(const std::vector<sim::SensorConfig>& sensors);
  ~UiFixture();

  TankFrameContext Context();
  // A port present on this computer with a sensor on it, for no tank yet.
  void AddSensor(int com, const sim::SensorConfig& config);
  // A port with several sensors on its line (each at its own polling address); it replaces a
  // single sensor on that port.
  void AddLine(int com, const std::vector<sim::SensorConfig>& configs);
  // Moves virtual time in steps until `done` or `seconds` have passed.
  template <typename Done>
  bool RunUntil(Done done, int seconds = 40, int stepMs = 1000) {
    for (int t = 0; t < seconds * 1000 && !done(); t += stepMs)
      scheduler.advance(stepMs);
    return done();
  }
  // The messages shown so far, as "E:text" (error), "I:text" (information), "W:text" (warning)
  // or "C:text" (confirmation).
  std::vector<QString> Messages() const;
  // A driver that walks the channel wizard to the modem on COM`com` and finishes it.
  std::function<int(QDialog&)> ChoosePort(int com);

  std::filesystem::path dir;
  ManualScheduler scheduler;
  TCommandQueue queue;
  std::unique_ptr<TTankvistaDB> store;
  RecordingPrompter prompter;
  std::map<int, std::unique_ptr<sim::SimulatedSensor>> sensors;  // by COM number
  std::map<int, std::unique_ptr<sim::Multidrop>> lines;          // by COM number
  std::vector<int> opened;                                       // COM numbers, in order
  // What the next modal dialog does; it returns the dialog's result. Unset: Cancel.
  std::function<int(QDialog&)> driver;
  std::vector<QString> modalTitles;
};

}  // namespace tv::test
