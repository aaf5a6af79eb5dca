#pragma once

#include <QByteArray>
#include <QString>

class QWidget;

namespace tv {

class ReadingHistory;

// Every sample kept, oldest first: a header line, then one row a second with the time (ISO 8601,
// UTC), the distance, its unit and the loop current in mA. A value that was not known is an
// empty field; numbers have a "." whatever the locale.
QByteArray TrendCsv(const ReadingHistory& history);

// The widget as it looks now, as a PNG image.
QByteArray PngOf(QWidget& widget);

// A file name for a save: "<what>_Tank<id>_YYYYMMDD_HHMMSS.<extension>", local time.
QString SuggestedName(const QString& what, int tankId, const QString& extension);

}  // namespace tv
