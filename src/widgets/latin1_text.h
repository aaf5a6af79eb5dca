#pragma once

#include <QString>
#include <string>

namespace tv {

// The core's texts (a sensor's replies, the store's rows, the controller's captions) are 8-bit
// Latin-1 bytes; these are the only crossings between them and the widgets' QString.
inline QString FromLatin1(const std::string& text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Characters beyond Latin-1 become '?'.
inline std::string ToLatin1(const QString& text) {
  return text.toLatin1().toStdString();
}

}  // namespace tv
