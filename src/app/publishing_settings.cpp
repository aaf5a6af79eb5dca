/*
 * Loads, saves and checks the publishing settings kept in the Qt settings group "Publishing".
 * Loading also converts entries written before csvEnabled existed. FullFolderPath, which the
 * dialogs share, gives every stored folder an absolute, cleaned form. CheckPublishingSettings
 * returns the first problem found as a sentence to show, or empty.
 */
#include "app/publishing_settings.h"

#include <QDir>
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
  p.csvFolder = FullFolderPath(s.value(QStringLiteral("csvFolder")).toString());
  const QVariant csv = s.value(QStringLiteral("csvEnabled"));
  // No csvEnabled key means the older layout, where "enabled" drove both outputs. Each output is
  // now on only if it was enabled and has its target: enabled with a folder but no broker URL
  // gives CSV on and broker off.
  if (csv.isValid()) {
    p.csvEnabled = csv.toBool();
  } else {
    p.csvEnabled = p.enabled && !p.csvFolder.isEmpty();
    // Must come after the line above, which still needs the old "enabled".
    p.enabled = p.enabled && !p.brokerUrl.isEmpty();
  }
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
  s.setValue(QStringLiteral("csvEnabled"), p.csvEnabled);
  s.endGroup();
  // Flushed at once rather than whenever QSettings would write it later.
  s.sync();
}

QString CheckPublishingSettings(const PublishingSettings& p) {
  // Checks stop at the first problem: the CSV folder first, then the URL and the topic prefix, but
  // only when the broker is on.
  if (p.csvEnabled && p.csvFolder.trimmed().isEmpty())
    return QStringLiteral("Give a folder for the CSV history.");
  if (p.csvEnabled && QDir::isRelativePath(p.csvFolder))
    return QStringLiteral("The CSV folder must be a full path.");
  if (!p.enabled) return {};
  const std::string url = p.brokerUrl.trimmed().toStdString();
  if (url.empty()) return QStringLiteral("Give a broker URL to publish to.");
  std::string error;
  if (!ParseBrokerUrl(url, error))
    return QStringLiteral("The broker URL ") + QString::fromStdString(error) + QStringLiteral(".");
  if (!p.topicPrefix.isEmpty()) {
    const std::string problem = TopicPrefixProblem(p.topicPrefix.toStdString());
    if (!problem.empty())
      return QStringLiteral("The topic prefix ") + QString::fromStdString(problem) +
             QStringLiteral(".");
  }
  return {};
}

QString FullFolderPath(const QString& folder) {
  if (folder.trimmed().isEmpty()) return {};
  // cleanPath drops "." and ".." parts: "a/../b" run from /srv gives /srv/b.
  return QDir::cleanPath(QDir::current().absoluteFilePath(folder.trimmed()));
}

}  // namespace tv
