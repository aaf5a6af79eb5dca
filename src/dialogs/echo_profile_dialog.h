#pragma once

#include <QImage>
#include <QString>

#include "dialogs/tank_dialog.h"

class QLabel;
class QProgressBar;

namespace tv {

class ProfileChart;

// "Echo Profile": asks the sensor for its echo profile (command 133 until one is ready), takes
// it over (134), charts it with the echo the sensor chose, reads the distance (1), shows it,
// and starts again, for as long as it is open; the distance shows under the chart and in its
// title. "Save profile to file" writes the chart as a bitmap and its samples as CSV beside it in
// the working directory, named after the tank, and says where. Opened with the session
// alone; it writes nothing to the sensor.
class TfrmProfile : public TTankDialog {
  Q_OBJECT

 public:
  static constexpr int kMinimumWidth = 660;
  // Steps without a profile reply after which the channel's receive buffer is cleared.
  static constexpr int kMaxQuietSteps = 30;
  // Replies to 134 without progress after which the profile is given up.
  static constexpr int kMaxStalledReplies = 2;
  static constexpr int kStalledWaitMs = 5000;
  static constexpr int kChartedWaitMs = 500;

  TfrmProfile(Scheduler& scheduler, Prompter& prompter, QWidget* parent = nullptr);

  // Saves the chart and its samples; the viewer keeps running. A file that cannot be written is
  // reported with the reason.
  void cmdSaveClick() override;

  int Get_MaxDataPoints() const { return MaxDataPoints; }
  // The chart as it showed the last profile taken since the viewer opened; null before one.
  const QImage& Profile_Picture() const { return picture_; }

  ProfileChart* const Chart1;
  QLabel* const lblDistance;
  QLabel* const lblEchoCount;
  QProgressBar* const ProgressBar1;
  QPushButton* const cmdExit;

 protected:
  std::vector<ReplyHook> Reply_Hooks() override;
  void Perform_Step() override;
  void Reset_Fields() override;
  QString Opening_Status() const override { return {}; }

 private:
  enum Step {
    kRequest = 0,
    kBusy = 1,
    kReady = 2,
    kTransfer = 3,
    kReceived = 4,
    kDistance = 5,
    kShowDistance = 6
  };

  void cmd_133_Response();
  void cmd_134_Response();
  void cmd_1_Response();

  void Request_Profile();
  void Wait_For_Profile();
  void Read_Profile(Step step);
  void Take_Profile();
  void Read_Distance();
  void Show_Distance();
  // Bytes of an answer still being collected by the channel.
  int Unread() const;
  void Show_Receiving(bool withProgress);
  void Set_Progress(int value);
  // The step's progress text; a repeated step adds a dot each time, zero to four, then again.
  void Show_Progress();
  void Chart_Profile();

  int requestCount = 0;
  int Attempt_Count = 0;
  int MaxDataPoints = 0;
  bool State_change = false;
  int Command_134_Count = 0;
  int Last_Count = 0;
  QImage picture_;
};

}  // namespace tv
