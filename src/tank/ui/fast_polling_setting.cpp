/*
 * Reads and saves each tank's fast-polling choice in the per-user Qt settings, under one key per
 * tank id.
 */
#include "tank/ui/fast_polling_setting.h"

#include <QSettings>
#include <QString>

namespace tv {
namespace {

QString Key(int ATankID) {
  return QStringLiteral("FastPolling/Tank") + QString::number(ATankID);
}

QSettings User_Settings() {
  // Each call opens the same user-scope store, so reads see earlier saves.
  return QSettings(QSettings::UserScope, QStringLiteral("Tankvista"), QStringLiteral("Tankvista"));
}

}  // namespace

bool Fast_Polling_Setting(int ATankID) {
  // Off for a tank never saved.
  return User_Settings().value(Key(ATankID), false).toBool();
}

void Save_Fast_Polling_Setting(int ATankID, bool AOn) {
  User_Settings().setValue(Key(ATankID), AOn);
}

}  // namespace tv
