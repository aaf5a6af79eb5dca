#include "app/publishing_settings.h"

#include <QSettings>

#include "publish/broker_url.h"

namespace tv {
namespace {

const QString kGroup = QStringLiteral("Publishing");

}  // namespace

PublishingSettings LoadPublishingSettings(QSettings& s) {
  s.beginGroup(kGroup);
  PublishingSettings p;
  p.enabled = s.value(QStringLiteral("enabled"), false).toBool();
  p.brokerUrl = s.value(QStringLiteral("brokerUrl")).toString();
  p.user = s.value(QStringLiteral("user")).toString();
  p.topicPrefix = s.value(QStringLiteral("topicPrefix")).toString();
  p.csvFolder = s.value(QStringLiteral("csvFolder")).toString();
  s.endGroup();
  return p;
}

void SavePublishingSettings(QSettings& s, const PublishingSettings& p) {
  s.beginGroup(kGroup);
  s.setValue(QStringLiteral("enabled"), p.enabled);
  s.setValue(QStringLiteral("brokerUrl"), p.brokerUrl);
  s.setValue(QStringLiteral("user"), p.user);
  s.setValue(QStringLiteral("topicPrefix"), p.topicPrefix);
  s.setValue(QStringLiteral("csvFolder"), p.csvFolder);
  s.endGroup();
  s.sync();
}

QString CheckPublishingSettings(const PublishingSettings& p) {
  if (!p.enabled) return {};
  const std::string url = p.brokerUrl.trimmed().toStdString();
  if (url.empty() && p.csvFolder.trimmed().isEmpty())
    return QStringLiteral("Give a broker URL, a CSV folder, or both.");
  if (!url.empty()) {
    std::string error;
    if (!ParseBrokerUrl(url, error))
      return QStringLiteral("The broker URL ") + QString::fromStdString(error) +
             QStringLiteral(".");
  }
  if (!p.topicPrefix.isEmpty() && !IsTopicPrefix(p.topicPrefix.toStdString()))
    return QStringLiteral("The topic prefix must be topic levels without +, # or empty levels.");
  return {};
}

}  // namespace tv
