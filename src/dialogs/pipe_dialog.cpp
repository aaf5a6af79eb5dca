#include "dialogs/pipe_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/pipe_picture.h"
#include "hart/radar_segments.h"
#include "widgets/radio_group.h"

namespace tv {
namespace {

constexpr int kNotRead = 99;
const QString kFromDevice = QStringLiteral("Waiting for reply from device.");

QLabel* Note(const QString& text) {
  auto* l = new QLabel(text);
  l->setWordWrap(true);
  return l;
}

}  // namespace

TfrmPipe::TfrmPipe(Scheduler& scheduler, Prompter& prompter, QWidget* parent)
    : TTankDialog(scheduler, prompter, parent),
      rgPipeStatus(new TRadioGroup(
          QStringLiteral(" Pipe Status "),
          {QStringLiteral("No pipe      (off)"), QStringLiteral("2 inch pipe (on)")})) {
  setWindowTitle(QStringLiteral("2 inch pipe control"));
  rgPipeStatus->onClick = [this] { rgPipeStatusClick(); };

  auto* warning = new QLabel(QStringLiteral("Warning:"));
  warning->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
  auto* text = new QVBoxLayout;
  text->setContentsMargins(0, 0, 0, 0);
  text->addWidget(rgPipeStatus);
  text->addSpacing(6);
  text->addWidget(new QLabel(QStringLiteral("Note:")));
  text->addWidget(Note(QStringLiteral("This option is only used with a 2 inch diameter pipe.")));
  text->addWidget(Note(QStringLiteral(
      "If the pipe is 3 inches in diameter or larger leave this option turned off.")));
  text->addSpacing(6);
  text->addWidget(warning);
  text->addWidget(
      Note(QStringLiteral("The sensor will be rebooted if the Pipe status is changed")));
  text->addStretch(1);

  // Wide enough for each note to keep to a line or two.
  auto* column = new QWidget;
  column->setLayout(text);
  column->setMinimumWidth(column->fontMetrics().horizontalAdvance(
                              QStringLiteral("If the pipe is 3 inches in diameter or larger")) +
                          24);
  auto* row = new QHBoxLayout;
  row->addWidget(new PipePicture);
  row->addSpacing(8);
  row->addWidget(column, 1);
  Body()->addLayout(row);
  cmdSave->setDefault(true);
}

std::vector<TTankDialog::ReplyHook> TfrmPipe::Reply_Hooks() {
  return {Hook(&THART_Base::On_Command_132_Reply, [this] { cmd_132_Response(); }),
          Hook(&THART_Base::On_Command_42_Reply, [this] { cmd_42_Response(); })};
}

void TfrmPipe::Clear_Inputs() {
  rgPipeStatus->Set_ItemIndex(-1);
}

void TfrmPipe::Reset_Fields() {
  CurrentPipeStaus = kNotRead;
  Requested_PipeStatus = kNotRead;
  ExitValue = 0;
}

// The session has taken the reported status from the reply, which it raises only when the reply
// repeats the echo times expected for that status.
void TfrmPipe::cmd_132_Response() {
  if (state != kWrite) return;
  Take_Reply(kWrite, Requested_PipeStatus == FHART->Pipe_Status() ? kSaved : kOtherStatus);
}

void TfrmPipe::Perform_Step() {
  switch (state) {
    case kShow:
      return Show_Pipe();
    case kWrite:
      return Write_Pipe();
    case kOtherStatus:
      Show_Error_Background(QStringLiteral("Error Saving Data"));
      state = kWrite;
      ExitValue = 2;
      return Keep_Stepping();
    case kSaved:
      state = kRebootPrompt;
      Show_Status(QStringLiteral("Data Saved"));
      ExitValue = 1;
      // The sensor is about to reboot: a second write now would only start it over.
      cmdSave->setEnabled(false);
      return Keep_Stepping();
    case kRebootPrompt:
      RequestCount = 0;
      state = kReset;
      Show_Status(QStringLiteral("Rebooting Sensor"));
      Warning_Box(
          QStringLiteral("The sensor must be rebooted. Click the OK button to reboot sensor now."));
      ExitValue = 1;
      return Keep_Stepping();
    case kReset:
      return Reset_Sensor();
    case kRebooted:
      state = kDone;
      Show_Status(QStringLiteral("Sensor rebooted!"));
      ExitValue = 1;
      return Keep_Stepping();
    default:  // done
      return Close();
  }
}

void TfrmPipe::Show_Pipe() {
  Show_Status(QStringLiteral("Sensor Data Received"));
  CurrentPipeStaus = FHART->Pipe_Status();
  Requested_PipeStatus = kNotRead;
  if (CurrentPipeStaus == 0 || CurrentPipeStaus == 1) rgPipeStatus->Set_ItemIndex(CurrentPipeStaus);
}

TfrmPipe::RangeEchoTimes TfrmPipe::Echo_Times_For(int urvEchoTime, int lrvEchoTime, bool inPipe) {
  const auto rescale = inPipe ? PipeEchoTime : OpenAirEchoTime;
  return {static_cast<float>(rescale(urvEchoTime)), static_cast<float>(rescale(lrvEchoTime))};
}

// In the pipe the echo of the same distance comes later by the pipe factor: the range echo times
// go with the path chosen.
void TfrmPipe::Write_Pipe() {
  Requested_PipeStatus = rgPipeStatus->ItemIndex();
  const RangeEchoTimes sent = Echo_Times_For(FHART->Get_FullTank_ET(), FHART->Get_EmptyTank_ET(),
                                             Requested_PipeStatus == 1);
  Send(132, Requested_PipeStatus, sent.urv, sent.lrv);
  Update_Status_One_Dot(QStringLiteral("Updating Sensor"), kFromDevice);
  Keep_Stepping();
}

void TfrmPipe::Reset_Sensor() {
  Send(42);
  ++RequestCount;
  if (RequestCount > kMaxResets) {
    Error_Box(
        QStringLiteral("Failed to detect sensor reboot, please switch sensor power Off and On"));
    state = kDone;
    ExitValue = 1;
  }
  Show_Status(RequestCount == 1 ? QStringLiteral("Rebooting Sensor") : kFromDevice + '.');
  Keep_Stepping();
}

void TfrmPipe::rgPipeStatusClick() {
  if (rgPipeStatus->ItemIndex() != CurrentPipeStaus) cmdSave->setEnabled(true);
}

// The pipe status is compared with the sensor's as read: a write answered with the other status
// leaves the sensor as it was.
void TfrmPipe::cmdSaveClick() {
  Save_Choice(rgPipeStatus->ItemIndex() == CurrentPipeStaus, kWrite);
}

}  // namespace tv
