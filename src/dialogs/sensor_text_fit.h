#pragma once

#include <QString>
#include <QStringList>

namespace tv {

// The characters a text of the sensor can hold: packed ASCII (space to underscore, letters in
// upper case: tag, descriptor, message) or Latin-1 (printable ASCII and 160 to 255: long tag).
enum class SensorCharSet { PackedAscii, Latin1 };

bool Sensor_Can_Hold(QChar c, SensorCharSet set);

// What the operator typed, made into a text the sensor can hold, and what that changed, in words.
struct SensorTextFit {
  QString text;
  QStringList changes;
};
// Lower-case letters become upper case in packed ASCII, characters the set lacks are left out,
// and the rest is cut at `limit`.
SensorTextFit Fit_Sensor_Text(const QString& typed, int limit, SensorCharSet set);

// The limit and character set, as shown beside the input.
QString Sensor_Text_Hint(int limit, SensorCharSet set);

}  // namespace tv
