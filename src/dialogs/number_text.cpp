#include "dialogs/number_text.h"

#include <cmath>
#include <limits>

#include "hart/number_format.h"

namespace tv {

QString FormatDecimals(double value, int decimals) {
  return QString::fromStdString(FormatNumber(value, decimals));
}

bool ParseNumber(const QString& text, float& value) {
  bool ok = false;
  const double d = text.trimmed().toDouble(&ok);
  // 1e39 parses as a double but is above float's largest value, so it is refused.
  if (!ok || !std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max()) return false;
  value = static_cast<float>(d);
  return true;
}

QString WithLineBreaks(QString text) {
  return text.replace('\r', '\n');
}

}  // namespace tv
