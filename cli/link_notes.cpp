/*
 * Turns a channel's status-panel texts into notes. Panel 4 containing " lost: " marks the link
 * lost, panel 5 reports any text, and panel 6 reports recovery only after a loss.
 */
#include "cli/link_notes.h"

namespace tv::cli {

void LinkNotes::status(int panel, const std::string& text) {
  if (const auto lost = text.find(" lost: "); panel == 4 && lost != std::string::npos) {
    lost_ = true;
    // Seven is the length of " lost: ", so "x lost: timeout" keeps "timeout".
    note(link_ + " lost: " + text.substr(lost + 7) + "; trying it again");
  } else if (panel == 5) {
    note(link_ + ": " + text);
  } else if (panel == 6 && lost_ && text.find(" open") != std::string::npos) {
    lost_ = false;
    note(link_ + " open again; polling goes on");
  }
}

void LinkNotes::note(const std::string& text) {
  // Only a repeat of the latest note is dropped; an older note can be written again after a
  // different one.
  if (text == last_) return;
  last_ = text;
  log_.note(text);
}

}  // namespace tv::cli
