#include "dialogs/number_text.h"

#include <cmath>
#include <limits>

namespace tv {

QString FormatDecimals(double value, int decimals) {
  QString s = QString::number(value, 'f', decimals);
  if (s.contains('.')) {
    while (s.endsWith('0'))
      s.chop(1);
    if (s.endsWith('.')) s.chop(1);
  }
  if (s == "-0") s = "0";
  return s;
}

bool ParseNumber(const QString& text, float& value) {
  bool ok = false;
  const double d = text.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max()) return false;
  value = static_cast<float>(d);
  return true;
}

QString FromDevice(const std::string& text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QString WithLineBreaks(QString text) {
  return text.replace('\r', '\n');
}

}  // namespace tv
