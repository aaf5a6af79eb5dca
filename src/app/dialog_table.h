#pragma once

#include <QObject>
#include <memory>
#include <typeinfo>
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
  // The one dialog of its type, made on first use: the commands that open it share it.
  template <class Dialog, class... Args>
  Dialog& Shared(Args&&... args) {
    for (const auto& made : dialogs_) {
      QObject& dialog = *made;
      if (typeid(dialog) == typeid(Dialog)) return static_cast<Dialog&>(dialog);
    }
    return Make<Dialog>(std::forward<Args>(args)...);
  }
  std::size_t Count() const { return dialogs_.size(); }

 private:
  std::vector<std::unique_ptr<QObject>> dialogs_;
};

// Creates the dialogs after the main window, the tools' from the tool table, and connects the
// tool commands and the panels' double clicks that open them.
std::unique_ptr<DialogTable> Create_Dialogs(TfrmMain& frmMain, const TankFrameContext& context);

}  // namespace tv
