#pragma once

#include <QDialog>
#include <functional>

namespace tv {

// How a modal dialog is run once it is bound: exec() in the program; tests drive the bound
// dialog directly (no nested event loop) and return its result.
using ModalRunner = std::function<int(QDialog&)>;

inline int ExecModal(QDialog& dialog) {
  return dialog.exec();
}

}  // namespace tv
