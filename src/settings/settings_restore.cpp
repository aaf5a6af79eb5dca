/*
 * Restores a settings file onto the connected sensor. Run first plans against a fresh snapshot of
 * the session. Settings that cannot or need not be written become Skipped lines, and each write
 * group whose taken values differ becomes a pending write, or a WouldWrite line on a dry run. Next
 * then sends the front pending write through the runner. Written reads it back when the group has
 * a read, Check compares the session with the wanted values, and each step erases the front entry
 * before calling Next again, until Finish runs the caller's callback.
 */
#include "settings/settings_restore.h"

#include <algorithm>

#include "hart/hart_base.h"
#include "settings/settings_catalogue.h"

namespace tv {
namespace {

TDateTime Now(const THART_Base& h) {
  // The queue's clock is itself a callable; calling it gives the time stamped on each request.
  return h.Get_Queue().clock()();
}

}  // namespace

SettingsRestore::SettingsRestore(THART_Base& h, Scheduler& scheduler, const SettingsSnapshot& file,
                                 RestoreOptions options)
    : h_(h), file_(file), options_(options), runner_(h, scheduler, options.giveUpMs) {}

// Both identities must hold the maker code and the device type code, and the values must be equal.
// Any absence or mismatch returns the message, which names the file's device type. An empty result
// means the same family.
std::string OtherFamily(const SettingsSnapshot& file, const SettingsSnapshot& sensor) {
  for (const char* key : {"manufacturer_code", "device_type_code"}) {
    const SettingValue* a = FindValue(file.identity, key);
    const SettingValue* b = FindValue(sensor.identity, key);
    if (a == nullptr || b == nullptr || !(*a == *b)) {
      const SettingValue* type = FindValue(file.identity, "device_type");
      return "the file is of another type of sensor (" +
             (type != nullptr ? ValueText(*type) : std::string("no device type")) +
             "); nothing was written";
    }
  }
  return {};
}

std::string_view SettingsRestore::ResultText(RestoreResult r) {
  switch (r) {
    case RestoreResult::WouldWrite:
      return "would write";
    case RestoreResult::Confirmed:
      return "written and confirmed";
    case RestoreResult::ReadBackDiffers:
      return "written, but the sensor reads back another value";
    case RestoreResult::Refused:
      return "refused by the sensor";
    case RestoreResult::NoAnswer:
      return "sent, no answer: it may or may not have been applied";
    case RestoreResult::NotWritten:
      return "not written";
    case RestoreResult::Skipped:
      return "skipped";
  }
  // Reached only for a value outside the enumerators.
  return {};
}

bool SettingsRestore::Complete() const {
  for (const RestoreLine& l : lines_) {
    // Refused, ReadBackDiffers, NoAnswer and NotWritten each make the restore incomplete; an empty
    // list counts as complete.
    if (l.result != RestoreResult::Confirmed && l.result != RestoreResult::Skipped &&
        l.result != RestoreResult::WouldWrite)
      return false;
  }
  return true;
}

void SettingsRestore::Skip(const std::string& key, const std::string& why) {
  lines_.push_back({key, RestoreResult::Skipped, why});
}

void SettingsRestore::Plan() {
  const SettingsSnapshot sensor = TakeSnapshot(h_);
  // Settings the file holds that no write of this sensor takes.
  for (const SettingEntry& e : file_.settings) {
    const SettingSpec* spec = FindSetting(e.key);
    const SettingValue* now = FindValue(sensor.settings, e.key);
    // Keys the catalogue does not know get no line. Neither does a setting equal to the sensor's
    // value, whatever later branch would also apply to it.
    if (spec == nullptr) continue;
    if (now == nullptr) {
      Skip(e.key, "not offered by this sensor");
    } else if (Same(*spec, e.value, *now)) {
      continue;
    } else if (GroupOf(e.key) == nullptr) {
      Skip(e.key, "not restored (file " + ValueText(e.value) + ", sensor " + ValueText(*now) +
                      "): set it with its own dialog on site");
    } else if (e.key == "polling_address" && !options_.includeAddress) {
      Skip(e.key, "kept at " + ValueText(*now) + " (file " + ValueText(e.value) +
                      "); --include-address writes it");
    } else if (const std::string why = Unfit(*spec, e.value); !why.empty()) {
      Skip(e.key, ValueText(e.value) + " " + why);
    } else if (e.key == "loe_time" && *AsWhole(e.value) > h_.Get_LOE_Time_Max()) {
      Skip(e.key, ValueText(e.value) + " is more than this sensor's " +
                      std::to_string(h_.Get_LOE_Time_Max()) + " min");
    }
  }
  for (const WriteGroup& g : WriteGroups()) {
    Pending p{&g, {}, {}};
    bool differs = false;
    bool blocked = false;
    // Every key of the group gets an entry in wanted: the file's value when the file holds it and
    // no Skip line names it, otherwise the sensor's present value. For example, range with only
    // range_20mA differing sends the sensor's range_unit and range_4mA with the file's range_20mA.
    for (const std::string_view key : g.keys) {
      const SettingValue* now = FindValue(sensor.settings, key);
      const SettingValue* want = FindValue(file_.settings, key);
      if (now == nullptr) {
        blocked = true;  // listed as not offered above
        break;
      }
      const bool skipped = std::any_of(lines_.begin(), lines_.end(),
                                       [&](const RestoreLine& l) { return l.what == key; });
      const bool take = want != nullptr && !skipped;
      p.wanted.push_back({std::string(key), take ? *want : *now});
      if (take && !Same(*FindSetting(key), *want, *now)) {
        differs = true;
        p.change += (p.change.empty() ? "" : ", ") + std::string(key) + " " + ValueText(*now) +
                    " -> " + ValueText(*want);
      }
    }
    // A group with a key the sensor does not offer is not written at all, nor is one where no
    // taken value differs.
    if (blocked || !differs) continue;
    if (options_.dryRun) {
      lines_.push_back({std::string(g.name), RestoreResult::WouldWrite, p.change});
    } else {
      pending_.push_back(std::move(p));
    }
  }
}

void SettingsRestore::Run(std::function<void()> finished) {
  // Stored before Plan, so that when nothing is pending the immediate Finish still runs it.
  finished_ = std::move(finished);
  Plan();
  Next();
}

void SettingsRestore::Next() {
  if (pending_.empty()) return Finish();
  const Pending& p = pending_.front();
  // The first lambda sends the write, and the second turns the outcome into the next step. Both
  // refer to the front entry, which stays in place until a branch erases it.
  runner_.Ask(
      p.group->command, [this, &p] { p.group->write(h_, p.wanted, Now(h_)); },
      [this, &p](RequestRunner::Outcome outcome, const std::string& status) {
        switch (outcome) {
          case RequestRunner::Outcome::Answered:
            return Written(p);
          case RequestRunner::Outcome::Refused:
            lines_.push_back(
                {std::string(p.group->name), RestoreResult::Refused, p.change + ": " + status});
            pending_.erase(pending_.begin());
            return Next();
          case RequestRunner::Outcome::NoAnswer:
            return Stop(p);
        }
      });
}

void SettingsRestore::Written(const Pending& p) {
  // Groups without a read command are checked at once against what the session holds after the
  // write's reply.
  if (p.group->readCommand < 0) return Check(p);
  runner_.Ask(
      p.group->readCommand, [this, &p] { p.group->read(h_, Now(h_)); },
      [this, &p](RequestRunner::Outcome outcome, const std::string& status) {
        // No answer to the read-back stops the whole restore, as one to the write would.
        if (outcome == RequestRunner::Outcome::NoAnswer) return Stop(p);
        if (outcome == RequestRunner::Outcome::Refused) {
          lines_.push_back({std::string(p.group->name), RestoreResult::ReadBackDiffers,
                            p.change + ": the read-back was refused: " + status});
          pending_.erase(pending_.begin());
          return Next();
        }
        // Where a group has a keep hook, it copies the read result into the session before Check
        // looks at it.
        if (p.group->keep != nullptr) p.group->keep(h_);
        Check(p);
      });
}

void SettingsRestore::Check(const Pending& p) {
  std::string differs;
  for (const SettingEntry& w : p.wanted) {
    const SettingSpec* spec = FindSetting(w.key);
    // Wanted includes keys kept at the sensor's own value, so a change to one of those also shows
    // as a difference.
    const SettingValue now = spec->take(h_);
    if (!Same(*spec, w.value, now))
      differs += (differs.empty() ? "" : ", ") + w.key + " reads " + ValueText(now);
  }
  if (differs.empty()) {
    lines_.push_back({std::string(p.group->name), RestoreResult::Confirmed, p.change});
  } else {
    lines_.push_back(
        {std::string(p.group->name), RestoreResult::ReadBackDiffers, p.change + ": " + differs});
  }
  pending_.erase(pending_.begin());
  Next();
}

// The sensor stopped answering: this write is in doubt, the rest never went out.
void SettingsRestore::Stop(const Pending& p) {
  lines_.push_back({std::string(p.group->name), RestoreResult::NoAnswer, p.change});
  // Starts at 1 because the front entry is the write in doubt, already recorded as NoAnswer.
  for (std::size_t i = 1; i < pending_.size(); ++i) {
    lines_.push_back(
        {std::string(pending_[i].group->name), RestoreResult::NotWritten, pending_[i].change});
  }
  pending_.clear();
  Finish();
}

void SettingsRestore::Cancel() {
  runner_.Cancel();
  // With nothing pending, Cancel only runs the callback.
  if (pending_.empty()) return Finish();
  Stop(pending_.front());
}

void SettingsRestore::Finish() {
  // The member is cleared before the call, so the callback runs at most once per Run even if
  // Finish is reached again.
  auto finished = std::move(finished_);
  finished_ = nullptr;
  if (finished) finished();
}

}  // namespace tv
