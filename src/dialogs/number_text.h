#pragma once

#include <QString>
#include <string>

namespace tv {

// FormatNumber for a label or an input.
QString FormatDecimals(double value, int decimals);

// The number an input holds, read with '.' as the decimal point; false for empty text, text
// that is not a number, and numbers a single float cannot hold.
bool ParseNumber(const QString& text, float& value);

// A message box line break is '\n' where the texts carry '\r'.
QString WithLineBreaks(QString text);

}  // namespace tv
