/*
 * Produces the bytes and file names that the trend's saves use: CSV text from the reading history,
 * a PNG of a rendered widget, and a suggested name stamped with the current time.
 */
#include "tools/trend_export.h"

#include <QBuffer>
#include <QDateTime>
#include <QImageWriter>
#include <QWidget>
#include <cmath>

#include "hart/encodings.h"
#include "hart/number_format.h"
#include "history/reading_history.h"

namespace tv {
namespace {

QByteArray Value(float v) {
  // A non-finite sample (NaN or infinity) becomes an empty field instead of text.
  return std::isfinite(v) ? QByteArray::fromStdString(FormatNumber(v, 3)) : QByteArray();
}

}  // namespace

QByteArray TrendCsv(const ReadingHistory& history) {
  QByteArray out = "time,distance,unit,current_mA\n";
  for (std::size_t i = 0; i < history.size(); ++i) {
    const TrendSample& s = history[i];
    out += QDateTime::fromSecsSinceEpoch(s.second, Qt::UTC).toString(Qt::ISODate).toLatin1() + ',' +
           Value(s.distance) + ',' + QByteArray::fromStdString(UnitName(s.unit)) + ',' +
           Value(s.currentMa) + '\n';
  }
  return out;
}

QByteArray PngOf(QWidget& widget) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // grab() renders the widget into a pixmap, and the writer encodes it into the QBuffer that fills
  // `bytes`.
  QImageWriter(&buffer, "png").write(widget.grab().toImage());
  return bytes;
}

QString SuggestedName(const QString& what, int tankId, const QString& extension) {
  return QStringLiteral("%1_Tank%2_%3.%4")
      .arg(what)
      .arg(tankId)
      .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss")))
      .arg(extension);
}

}  // namespace tv
