#pragma once

#include <QDockWidget>
#include <deque>
#include <memory>
#include <vector>

#include "event/wall_clock.h"
#include "tools/save_file.h"
#include "tools/transaction_model.h"

class QComboBox;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;

namespace tv {

class Prompter;
class TankController;
class TransactionDecoder;
class TransactionTap;

// The "Communication" window: every request and reply on the line of the tank chosen in it, in
// words, newest last. Frames are recorded only while it is open; while paused the list holds
// still and the frames that come meanwhile are added when it goes on. "Save…" writes the lines
// the filter shows as text.
class FrameMonitor : public QDockWidget {
  Q_OBJECT
 public:
  struct Tank {
    int id;
    QString label;
    TankController* controller;
  };

  FrameMonitor(std::vector<Tank> tanks, WallClock clock, Prompter& prompter,
               QWidget* parent = nullptr);
  ~FrameMonitor() override;

  // Listens to that tank from now on (a fresh list).
  void Select_Tank(int tankId);
  int Selected_Tank() const;
  // Only that command's frames in the list; -1: all.
  void Filter_Command(int command);
  void Pause(bool paused);
  bool Paused() const { return paused_; }
  // Whether frames are being recorded: open, with a tank to listen to.
  bool Recording() const { return tap_ != nullptr; }
  void Save();
  // The rows the filter shows, as text lines.
  QByteArray Shown_Text() const;

  QComboBox* tankBox = nullptr;
  QComboBox* commandBox = nullptr;
  QPushButton* pauseButton = nullptr;
  QPushButton* clearButton = nullptr;
  QPushButton* saveButton = nullptr;
  QTableView* table = nullptr;
  TransactionModel* model = nullptr;
  QSortFilterProxyModel* filter = nullptr;
  SaveFileChooser chooseSaveFile = FileDialogChooser();

 private:
  void Build();
  void Open_Changed(bool open);
  void Listen();
  void Take(Transaction t);
  void Show_Row(MonitorRow row);
  void Offer_Command(const DecodedFrame& f);
  void Fit_Status_Column(const std::string& status);

  std::vector<Tank> tanks_;
  WallClock clock_;
  Prompter& prompter_;
  std::unique_ptr<TransactionDecoder> decoder_;
  std::unique_ptr<TransactionTap> tap_;
  std::deque<MonitorRow> held_;
  bool open_ = false;
  bool paused_ = false;
};

}  // namespace tv
