#pragma once

#include <QString>
#include <deque>
#include <vector>

class QWidget;

namespace tv {

// Every message box of the program goes through a Prompter, so tests can read and answer them.
class Prompter {
 public:
  virtual ~Prompter() = default;
  // An error with an OK button.
  virtual void Error(QWidget* parent, const QString& text) = 0;
  // Information with an OK button.
  virtual void Information(QWidget* parent, const QString& text) = 0;
  // A warning with an OK button: the program goes on when it is read.
  virtual void Warning(QWidget* parent, const QString& text) = 0;
  // A warning or confirmation with Yes and No; true for Yes.
  virtual bool Confirm(QWidget* parent, const QString& text) = 0;
};

// Real message boxes.
class MessageBoxPrompter : public Prompter {
 public:
  void Error(QWidget* parent, const QString& text) override;
  void Information(QWidget* parent, const QString& text) override;
  void Warning(QWidget* parent, const QString& text) override;
  bool Confirm(QWidget* parent, const QString& text) override;
};

// For tests: records every message and answers confirmations from a queue (Yes when empty).
class RecordingPrompter : public Prompter {
 public:
  struct Message {
    enum Kind { ErrorBox, InformationBox, WarningBox, ConfirmBox } kind;
    QString text;
  };
  void Error(QWidget*, const QString& text) override { shown.push_back({Message::ErrorBox, text}); }
  void Information(QWidget*, const QString& text) override {
    shown.push_back({Message::InformationBox, text});
  }
  void Warning(QWidget*, const QString& text) override {
    shown.push_back({Message::WarningBox, text});
  }
  bool Confirm(QWidget*, const QString& text) override {
    shown.push_back({Message::ConfirmBox, text});
    if (answers.empty()) return true;
    const bool a = answers.front();
    answers.pop_front();
    return a;
  }
  std::vector<Message> shown;
  std::deque<bool> answers;
};

}  // namespace tv
