#pragma once

#include <QString>

class QSettings;

namespace tv {

// The GUI's publishing, kept in the user's Qt settings (never in conf.dat or tank.dat). The
// broker's password is not among them: it is typed for the session, or comes from
// TANKVISTA_MQTT_PASSWORD. The broker and the CSV history ("Log readings…") are switched on and
// off each on its own.
struct PublishingSettings {
  bool enabled = false;  // readings to the broker
  QString brokerUrl;
  QString user;
  QString topicPrefix;  // empty: tankvista/<hostname>
  QString csvFolder;    // a full path; kept while the CSV history is off
  bool csvEnabled = false;

  bool Broker() const { return enabled && !brokerUrl.isEmpty(); }
  bool Csv() const { return csvEnabled && !csvFolder.isEmpty(); }
};

// Settings kept before the CSV history had a switch of its own: "enabled" switched both, and a
// folder meant the history was on. A relative folder becomes the full path it names now.
PublishingSettings LoadPublishingSettings(QSettings& settings);
void SavePublishingSettings(QSettings& settings, const PublishingSettings& p);
// Why the settings cannot be used, or empty when they can.
QString CheckPublishingSettings(const PublishingSettings& p);
// The folder as the full path it names from the working directory.
QString FullFolderPath(const QString& folder);

}  // namespace tv
