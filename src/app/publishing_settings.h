#pragma once

#include <QString>

class QSettings;

namespace tv {

// The GUI's publishing, kept in the user's Qt settings (never in conf.dat or tank.dat). The
// broker's password is not among them: it is typed for the session, or comes from
// TANKVISTA_MQTT_PASSWORD.
struct PublishingSettings {
  bool enabled = false;
  QString brokerUrl;  // empty: no broker
  QString user;
  QString topicPrefix;  // empty: tankvista/<hostname>
  QString csvFolder;    // empty: no CSV history
};

PublishingSettings LoadPublishingSettings(QSettings& settings);
void SavePublishingSettings(QSettings& settings, const PublishingSettings& p);
// Why the settings cannot be used, or empty when they can.
QString CheckPublishingSettings(const PublishingSettings& p);

}  // namespace tv
