#pragma once

#include <ostream>
#include <string>

namespace tv::cli {

// What the service says, one line each on standard error, so journald (or a terminal) keeps
// every line whole: "tank 0: polling", "broker: connected".
class ServiceLog {
 public:
  explicit ServiceLog(std::ostream& err) : err_(err) {}
  void line(const std::string& text) { err_ << text << std::endl; }
  void tank(int tankId, const std::string& text) {
    line("tank " + std::to_string(tankId) + ": " + text);
  }

 private:
  std::ostream& err_;
};

}  // namespace tv::cli
