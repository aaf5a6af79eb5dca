#pragma once

#include <ostream>
#include <string>

namespace tv::cli {

// What the command line tells its operator on standard error: notes, one a line, and the
// start-up progress, redrawn in place on a terminal and one line per step otherwise.
class StatusLog {
 public:
  StatusLog(std::ostream& err, bool terminal) : err_(err), terminal_(terminal) {}

  void note(const std::string& text);
  // A new caption redraws the progress already shown.
  void caption(const std::string& text);
  void progress(int percent);
  void endProgress();
  // A step of a long run: redrawn in place on a terminal, a line of its own otherwise.
  void step(const std::string& text);

 private:
  std::ostream& err_;
  bool terminal_;
  bool open_ = false;  // a progress line waits for its end on the terminal
  std::string caption_ = "Loading Probe Data ";
  int shown_ = -1;  // the percent last shown; -1 before any
};

// A message box text on one line: its line breaks ("\r") become blanks.
std::string OneLine(std::string text);

}  // namespace tv::cli
