#pragma once

#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QString>
#include <optional>

#include "event/clock.h"

class QWidget;

namespace tv {

// The name an echo-profile snapshot is saved under, without its extension: the tank's number,
// then the date and time to the second in decimal without leading zeros, e.g.
// "Profile_Snapshot_Tank1_Y2015_M3_D7_H9_M5_S12".
QString Snapshot_Name(int tank, TDateTime now);

// What a snapshot's .csv holds beside the picture.
struct ProfileSnapshot {
  TDateTime time = 0;
  int tank = 0;
  QString distance;  // the distance text the chart was titled with
  int echo = 0;      // the sample the sensor chose, 0 before any profile
  QList<QPointF> samples;
};

// One comment line with the time, the tank, the distance and the echo index; the column
// heading "index,value"; then one line a sample.
QByteArray Snapshot_Csv(const ProfileSnapshot& snapshot);

// Writes the whole file or leaves any earlier one as it was; the reason when it could not.
std::optional<QString> Write_Snapshot_File(const QString& path, const QByteArray& bytes);
// The widget as it looks now, as a bitmap (.bmp) file.
std::optional<QString> Write_Snapshot_Bitmap(const QString& path, QWidget& widget);

}  // namespace tv
