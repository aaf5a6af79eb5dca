#pragma once

// A dialog opened for the tank of a DialogScenario and driven under virtual time.

#include <QString>
#include <functional>

#include "dialog_scenario.h"

namespace tv::test {

template <class D>
struct Bound_Dialog {
  explicit Bound_Dialog(sim::Model model, const std::function<void(sim::DeviceRecord&)>& setup = {})
      : s(model, setup), d(s.scheduler, s.prompter) {}

  // Opens the dialog and waits until it shows the sensor's data.
  bool Open() {
    s.Open(d);
    return s.Advance_Until([this] { return d.Status_Text().trimmed() == "Sensor Data Received"; });
  }
  bool Status_Becomes(const QString& text, std::int64_t maxMs = 10000) {
    return s.Advance_Until([&] { return d.Status_Text() == text; }, maxMs);
  }
  bool Closed(std::int64_t maxMs = 10000) {
    return s.Advance_Until([this] { return !d.Is_Bound(); }, maxMs);
  }

  DialogScenario s;
  D d;
};

}  // namespace tv::test
