#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "app/publishing_settings.h"
#include "event/wall_clock.h"
#include "publish/publishing.h"
#include "widgets/modal_runner.h"

class QAction;
class QLabel;
class QSettings;

namespace tv {

class Scheduler;
class TfrmMain;

// The GUI's publishing: File → "Publishing…", the settings kept in QSettings, the same core
// publishing the service runs (one watch per tank panel), and a status-bar indicator:
// connected, backlog N, or the error.
class GuiPublishing : public QObject {
  Q_OBJECT
 public:
  using LinkFactory =
      std::function<std::unique_ptr<BrokerLink>(Scheduler& scheduler, const BrokerOptions& o)>;

  // Starts publishing at once when the settings say so. Without a factory, libmosquitto.
  GuiPublishing(TfrmMain& main, Scheduler& scheduler, QSettings& settings, ModalRunner runModal,
                LinkFactory links = {}, WallClock clock = SystemWallClock());
  ~GuiPublishing() override;

  // The dialog; on OK the settings are saved and publishing starts again with them.
  void Open_Dialog();
  // Publishing as the settings say, from the tanks' next readings on. A change of the broker's
  // settings drops the old connection (the broker then sends the last will until the new one is
  // up); switching the CSV history alone leaves the connection as it is.
  void Apply(const PublishingSettings& p);

  Publishing* Current() const { return publishing_.get(); }
  const PublishingSettings& Settings() const { return settings_; }
  QAction* mnuPublishing = nullptr;
  QLabel* lblPublishing = nullptr;

 signals:
  // Publishing runs as the settings now say (or could not start).
  void applied();

 private:
  void Show_Status();
  void Log(const std::string& line);
  void Start(const PublishingSettings& p, const QString& password);
  void Switch_Csv(const PublishingSettings& p);

  TfrmMain& main_;
  Scheduler& scheduler_;
  QSettings& store_;
  ModalRunner runModal_;
  LinkFactory links_;
  WallClock clock_;
  PublishingSettings settings_;
  QString password_;        // typed in the dialog this session; never saved
  QString brokerPassword_;  // the one the running connection was given
  QString problem_;         // why publishing could not start
  QString lastLog_;
  std::unique_ptr<Publishing> publishing_;
};

// The indicator's text: "Publishing off", "MQTT connected", "MQTT backlog 12",
// "MQTT error, backlog 12", "CSV history"; `problem` when publishing could not start.
QString PublishingIndicatorText(bool enabled, const PublisherStatus* broker, bool csv,
                                const QString& problem);

}  // namespace tv
