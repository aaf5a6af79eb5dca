#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QLabel;
class QSettings;
class QWidget;

namespace tv {

class GuiPublishing;
class Prompter;
class TfrmMain;
struct PublishingSettings;

// File → "Log readings…": every tank's readings appended, one row each, to a CSV file per tank
// and day in a folder the operator chooses. It is the CSV history of the program's publishing,
// switched on and off here, on its own (the broker stays as it is), from the next reading on,
// and kept with its settings; the status bar says where readings go while they are logged.
class ReadingLog : public QObject {
  Q_OBJECT
 public:
  // (parent, caption, folder to start in) → the folder chosen, empty on Cancel.
  using FolderChooser =
      std::function<QString(QWidget* parent, const QString& caption, const QString& start)>;

  ReadingLog(TfrmMain& main, GuiPublishing& publishing, QSettings& settings, Prompter& prompter,
             FolderChooser choose = {});

  // The menu entry: a folder to log to, or, while logging, whether to stop.
  void Open();
  bool Logging() const;
  QString Folder() const;

  QAction* mnuLogReadings = nullptr;
  QLabel* lblLogging = nullptr;

 private:
  void Start();
  void Stop();
  void Apply(const PublishingSettings& p);
  void Show_Status();

  TfrmMain& main_;
  GuiPublishing& publishing_;
  QSettings& settings_;
  Prompter& prompter_;
  FolderChooser choose_;
};

}  // namespace tv
