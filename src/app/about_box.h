#pragma once

#include <QDialog>
#include <QString>
#include <functional>

#include "app/system_facts.h"

class QLabel;
class QPushButton;

namespace tv {

// Finds the first IPv4 address of the computer's own host name without blocking the GUI thread
// (a resolver can take its whole timeout) and calls `done` on the GUI thread with its text, or
// with kNoIPv4Address. Nothing is called once `context` is gone.
using AddressLookup =
    std::function<void(QObject& context, std::function<void(const QString&)> done)>;
void LookUp_Host_Address(QObject& context, std::function<void(const QString&)> done);

// "About Zorvek Tankvista": the product, its version and a few facts about the computer.
class TfrmAboutBox : public QDialog {
  Q_OBJECT
 public:
  // The address label says so while the lookup runs and is filled when it returns.
  TfrmAboutBox(const SystemFacts& facts, const AddressLookup& lookup, QWidget* parent = nullptr);
  static constexpr char kLookingUp[] = "looking up...";

  QLabel* SKUName = nullptr;
  QLabel* Version = nullptr;
  QLabel* OS = nullptr;
  QLabel* PhysMem = nullptr;
  QLabel* lblipAddress = nullptr;
  QPushButton* OKButton = nullptr;

  // Escape is the OK button too.
  void reject() override { done(1); }
};

}  // namespace tv
