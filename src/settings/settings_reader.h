#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "event/scheduler.h"
#include "settings/request_runner.h"

namespace tv {

class THART_Base;

// Reads what a snapshot needs into the session, with the session's own readers, one request at
// a time with polling paused. After a model's start-up reads (a panel that has loaded its
// sensor) only what start-up does not bring is read, as the dialogs read it at open: the
// solid/liquid parameters (161), the fixed-current state of a loop that does not signal (140)
// and the flat-top filter of a radar whose settings block lacks it (147); everything else is
// current in the session. Without them (a sensor just identified) the settings reads of the
// start-up lists come first: tags, address and loop mode, range and damping, unit, readings,
// the settings block and the push button.
class SettingsReader {
 public:
  // `finished` gets an empty text, or why not every setting could be read.
  using Finished = std::function<void(const std::string& problem)>;

  SettingsReader(THART_Base& h, Scheduler& scheduler, int giveUpMs);
  void Run(bool startupCurrent, Finished finished);

  // The commands a snapshot of this sensor sends beyond start-up.
  static std::vector<int> ExtraReads(const THART_Base& h);
  // The start-up reads a snapshot takes from the session.
  static std::vector<int> StartupReads();

 private:
  void Next();
  void AfterStartupReads();

  THART_Base& h_;
  Scheduler& scheduler_;
  RequestRunner runner_;
  std::vector<int> pending_;
  bool startupRead_ = true;
  Finished finished_;
};

}  // namespace tv
