#pragma once

#include <QString>

namespace tv {

// FormatNumber for a label or an input.
QString FormatDecimals(double value, int decimals);

// A message box line break is '\n' where the texts carry '\r'.
QString WithLineBreaks(QString text);

}  // namespace tv
