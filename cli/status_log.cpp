/*
 * Writes operator notes and a progress line to standard error. On a terminal the progress line is
 * redrawn in place and stays open until a note or endProgress closes it with a newline.
 */
#include "cli/status_log.h"

#include <algorithm>

namespace tv::cli {
namespace {

std::string Trimmed(const std::string& s) {
  // Only trailing blanks are removed, so "Loading Probe Data " and "Loading Probe Data" count as
  // the same caption.
  const auto end = s.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

}  // namespace

void StatusLog::note(const std::string& text) {
  endProgress();
  err_ << "tankvista-cli: " << text << std::endl;
}

void StatusLog::caption(const std::string& text) {
  // A redraw happens only once some percent has been shown and the caption really changed.
  const bool redraw = shown_ >= 0 && Trimmed(text) != Trimmed(caption_);
  caption_ = text;
  if (redraw) progress(shown_);
}

void StatusLog::progress(int percent) {
  shown_ = percent;
  step(Trimmed(caption_) + " " + std::to_string(percent) + "%");
}

void StatusLog::step(const std::string& text) {
  if (terminal_) {
    // "\r" returns to the start of the line, and "\x1b[K" clears whatever a longer earlier text
    // left on the right.
    err_ << "\r" << text << "\x1b[K" << std::flush;
    open_ = true;
  } else {
    err_ << text << std::endl;
  }
}

void StatusLog::endProgress() {
  if (!open_) return;
  err_ << std::endl;
  open_ = false;
}

std::string OneLine(std::string text) {
  std::replace(text.begin(), text.end(), '\r', ' ');
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

}  // namespace tv::cli
