#pragma once

#include <QDialog>

#include "app/system_facts.h"

class QLabel;
class QPushButton;

namespace tv {

// "About Zorvek Tankvista": the product, its version and a few facts about the computer.
class TfrmAboutBox : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmAboutBox(const SystemFacts& facts, QWidget* parent = nullptr);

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
