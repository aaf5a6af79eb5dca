#pragma once

// A QApplication for the benchmarks of the program's windows, drawn offscreen unless a display
// is chosen.

#include <QApplication>

namespace tv::test {

inline void Start_Qt() {
  if (QApplication::instance() != nullptr) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "tankvista_bench";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
}

}  // namespace tv::test
