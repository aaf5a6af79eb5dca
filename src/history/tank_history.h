#pragma once

#include <functional>
#include <memory>

#include "event/wall_clock.h"
#include "history/alarm_periods.h"
#include "history/reading_history.h"

namespace tv {

class TankController;

// Keeps the last day of one tank's readings: every distance and loop current its view is shown,
// listened to beside the view on the controller's events. Costs a few bytes a second, whether or
// not anyone looks.
class TankHistory {
 public:
  TankHistory(TankController& tank, WallClock clock);
  // Takes its listeners off the controller's events.
  ~TankHistory();
  TankHistory(const TankHistory&) = delete;
  TankHistory& operator=(const TankHistory&) = delete;

  const ReadingHistory& readings() const { return history_; }
  // When the tank's alarms were active.
  const AlarmPeriods& alarms() const { return alarms_; }

  // After every reading kept: one handler, the view that draws the history (none while no view
  // is open).
  std::function<void()> onRecorded;

 private:
  void Distance();
  void Current();

  TankController& tank_;
  WallClock clock_;
  ReadingHistory history_;
  AlarmPeriods alarms_;
  std::shared_ptr<const void> listener_;
};

}  // namespace tv
