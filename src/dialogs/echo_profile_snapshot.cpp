/*
 * Builds what Save in the echo-profile viewer writes: a file name from the tank and the time, a
 * CSV text of the samples under a comment line, and two writers, one for raw bytes and one for a
 * widget drawn as a BMP. Each writer returns the error text, or nothing when the write went
 * through. The bitmap writer encodes into memory first and then hands the bytes to the byte
 * writer.
 */
#include "dialogs/echo_profile_snapshot.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPixmap>
#include <QSaveFile>
#include <QWidget>

namespace tv {
namespace {

struct Moment {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// Splits one TDateTime into its calendar and clock parts, so the name and the CSV read the same
// instant the same way.
Moment Decode(TDateTime t) {
  Moment m;
  DecodeDate(t, m.year, m.month, m.day);
  DecodeTime(t, m.hour, m.minute, m.second);
  return m;
}

}  // namespace

QString Snapshot_Name(int tank, TDateTime now) {
  const Moment m = Decode(now);
  return QStringLiteral("Profile_Snapshot_Tank%1_Y%2_M%3_D%4_H%5_M%6_S%7")
      .arg(tank)
      .arg(m.year)
      .arg(m.month)
      .arg(m.day)
      .arg(m.hour)
      .arg(m.minute)
      .arg(m.second);
}

QByteArray Snapshot_Csv(const ProfileSnapshot& s) {
  const Moment m = Decode(s.time);
  // Zero-padded, unlike the file name: the name's Y2015_M3_D7_H9_M5_S12 reads here as 2015-03-07
  // 09:05:12.
  const QString time = QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", m.year, m.month, m.day,
                                         m.hour, m.minute, m.second);
  QByteArray out = QStringLiteral("# time=%1; tank=%2; distance=%3; echo=%4\n")
                       .arg(time)
                       .arg(s.tank)
                       .arg(s.distance.trimmed())
                       .arg(s.echo)
                       .toUtf8();
  out += "index,value\n";
  // Both coordinates are cast to whole numbers, so a fractional x or y loses its fraction,
  // truncated toward zero.
  for (const QPointF& p : s.samples) {
    out += QByteArray::number(static_cast<qlonglong>(p.x())) + ',' +
           QByteArray::number(static_cast<qlonglong>(p.y())) + '\n';
  }
  return out;
}

std::optional<QString> Write_Snapshot_File(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  // A write shorter than the bytes counts as a failure, like a failed open or commit; nothing
  // replaces the target until commit succeeds.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    return file.errorString();
  return std::nullopt;
}

std::optional<QString> Write_Snapshot_Bitmap(const QString& path, QWidget& widget) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  // The image is encoded whole in memory before any file is opened, so an encoding failure never
  // touches the target path.
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "bmp");
  if (!writer.write(widget.grab().toImage())) return writer.errorString();
  return Write_Snapshot_File(path, bytes);
}

}  // namespace tv
