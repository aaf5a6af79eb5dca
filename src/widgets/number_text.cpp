/*
 * Turns FormatNumber's text into QString, and carriage returns into line breaks for message boxes.
 */
#include "widgets/number_text.h"

#include "hart/number_format.h"

namespace tv {

QString FormatDecimals(double value, int decimals) {
  return QString::fromStdString(FormatNumber(value, decimals));
}

QString WithLineBreaks(QString text) {
  return text.replace('\r', '\n');
}

}  // namespace tv
