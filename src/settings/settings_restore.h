#pragma once

#include <functional>
#include <string>
#include <vector>

#include "event/scheduler.h"
#include "settings/request_runner.h"
#include "settings/settings_snapshot.h"
#include "settings/write_groups.h"

namespace tv {

class THART_Base;

struct RestoreOptions {
  bool dryRun = false;
  bool includeAddress = false;  // the polling address is written only when asked
  int giveUpMs = 10000;         // a write or read-back unanswered this long stops the restore
};

// What became of one write, or of a setting left alone.
enum class RestoreResult {
  WouldWrite,  // dry run: differs, would be written
  Confirmed,   // written, and the sensor reads back the file's values
  ReadBackDiffers,
  Refused,     // the sensor answered the write with an error
  NoAnswer,    // sent, never answered: it may or may not have been applied
  NotWritten,  // never sent: the sensor had stopped answering before
  Skipped,     // not written, for the reason given
};

struct RestoreLine {
  std::string what;  // the group's name, or a setting's key
  RestoreResult result = RestoreResult::Skipped;
  std::string detail;  // the values, the sensor's status text or the reason
};

// Writes a settings file's writable settings to a sensor of the same family whose polling is
// paused: the groups that differ from what the session holds, in the safe order, each sent with
// the dialogs' layout, resent every second until answered and confirmed by reading it back.
// Identity and device id are never written; the polling address only when asked; the pipe and
// a fixed loop current not at all (the one reboots the sensor, the other freezes the loop).
// Why `file` is not of `sensor`'s family (another maker or device type), or empty.
std::string OtherFamily(const SettingsSnapshot& file, const SettingsSnapshot& sensor);

class SettingsRestore {
 public:
  SettingsRestore(THART_Base& h, Scheduler& scheduler, const SettingsSnapshot& file,
                  RestoreOptions options);

  // The plan against the session as it is (the skipped settings, and the writes, or for a dry
  // run what would be written); then the writes one after the other. `finished` runs at the end.
  void Run(std::function<void()> finished);

  // Stopped by the operator: the write under way is in doubt, the rest are not sent; `finished`
  // runs.
  void Cancel();

  const std::vector<RestoreLine>& Lines() const { return lines_; }
  // Every write confirmed and nothing left unwritten for want of an answer.
  bool Complete() const;

  static std::string_view ResultText(RestoreResult r);

 private:
  struct Pending {
    const WriteGroup* group;
    Wanted wanted;
    std::string change;  // "damping 2 s -> 5 s"
  };
  void Plan();
  void Skip(const std::string& key, const std::string& why);
  void Next();
  void Written(const Pending& p);
  void Check(const Pending& p);
  void Stop(const Pending& p);
  void Finish();

  THART_Base& h_;
  const SettingsSnapshot& file_;
  RestoreOptions options_;
  RequestRunner runner_;
  std::vector<Pending> pending_;
  std::vector<RestoreLine> lines_;
  std::function<void()> finished_;
};

}  // namespace tv
