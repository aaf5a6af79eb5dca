#pragma once

#include <QObject>
#include <memory>
#include <utility>
#include <vector>

namespace tv {

class TfrmMain;
struct TankFrameContext;

// The settings dialogs: one long-lived instance of each, owned here. Destroy the table before
// the main window.
class DialogTable {
 public:
  template <class Dialog, class... Args>
  Dialog& Make(Args&&... args) {
    auto dialog = std::make_unique<Dialog>(std::forward<Args>(args)...);
    Dialog& made = *dialog;
    dialogs_.push_back(std::move(dialog));
    return made;
  }
  std::size_t Count() const { return dialogs_.size(); }

 private:
  std::vector<std::unique_ptr<QObject>> dialogs_;
};

// Creates the dialogs after the main window, in their fixed order, and connects the tool
// commands and the panels' double clicks that open them.
std::unique_ptr<DialogTable> Create_Dialogs(TfrmMain& frmMain, const TankFrameContext& context);

}  // namespace tv
