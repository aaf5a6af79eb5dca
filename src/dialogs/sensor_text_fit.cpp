/*
 * Makes operator-typed text fit what a sensor can store and reports each change. Fit_Sensor_Text
 * raises lower-case letters for the packed ASCII set and drops characters Sensor_Can_Hold rejects.
 * It then cuts the result to the limit and adds one sentence for each kind of change, in that
 * order. Sensor_Text_Hint describes the allowed characters for each set.
 */
#include "dialogs/sensor_text_fit.h"

namespace tv {
namespace {

constexpr char16_t kSpace = 32;
constexpr char16_t kUnderscore = 95;
constexpr char16_t kTilde = 126;
constexpr char16_t kNoBreakSpace = 160;
constexpr char16_t kLastLatin1 = 255;

bool Is_Ascii_Lower(QChar c) {
  return c >= QLatin1Char('a') && c <= QLatin1Char('z');
}

// Each character once, in quotes, and one that shows no mark by its code: "ü", "~" and U+007F.
QString Quoted_List(const QString& characters) {
  QStringList quoted;
  for (const QChar c : characters) {
    // Example: a, b and a space become "a", "b" and U+0020.
    if (c.isPrint() && !c.isSpace()) {
      quoted << QLatin1Char('"') + c + QLatin1Char('"');
    } else {
      quoted << QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    }
  }
  // A single entry needs no "and".
  if (quoted.size() == 1) return quoted.front();
  const QString last = quoted.takeLast();
  return quoted.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

}  // namespace

bool Sensor_Can_Hold(QChar c, SensorCharSet set) {
  const char16_t code = c.unicode();
  // Packed ASCII holds only space through underscore, so lower-case letters and "~" fall outside
  // it. The other set takes space through tilde and no-break space through the end of Latin-1.
  if (set == SensorCharSet::PackedAscii) return code >= kSpace && code <= kUnderscore;
  return (code >= kSpace && code <= kTilde) || (code >= kNoBreakSpace && code <= kLastLatin1);
}

SensorTextFit Fit_Sensor_Text(const QString& typed, int limit, SensorCharSet set) {
  SensorTextFit fit;
  bool raised = false;
  QString left_out;
  for (QChar c : typed) {
    // Lower case is raised before the check, so a raised letter is kept, not left out.
    if (set == SensorCharSet::PackedAscii && Is_Ascii_Lower(c)) {
      c = c.toUpper();
      raised = true;
    }
    if (!Sensor_Can_Hold(c, set)) {
      // Each rejected character is named once, however often it was typed.
      if (!left_out.contains(c)) left_out += c;
      continue;
    }
    fit.text += c;
  }
  if (raised) fit.changes << QStringLiteral("lower-case letters are written in upper case");
  if (!left_out.isEmpty())
    fit.changes << Quoted_List(left_out) + (left_out.size() == 1
                                                ? QStringLiteral(" cannot be written to the sensor "
                                                                 "and was left out")
                                                : QStringLiteral(" cannot be written to the sensor "
                                                                 "and were left out"));
  // The cut comes after characters were dropped, so the limit counts only kept ones. Example:
  // limit 8 and kept "ABCDEFGHIJ" leave "ABCDEFGH" and report "IJ" left off.
  if (fit.text.size() > limit) {
    fit.changes << QStringLiteral("the text was cut to %1 characters (\"%2\" left off)")
                       .arg(limit)
                       .arg(fit.text.mid(limit));
    fit.text.truncate(limit);
  }
  return fit;
}

QString Sensor_Text_Hint(int limit, SensorCharSet set) {
  if (set == SensorCharSet::PackedAscii)
    return QStringLiteral(
               "Up to %1 characters: A-Z (letters in upper case), 0-9, space and "
               "!\"#$%&'()*+,-./:;<=>?@[\\]^_")
        .arg(limit);
  return QStringLiteral(
             "Up to %1 characters: letters (also accented, such as \u00E9 and \u00FC), "
             "digits, space and punctuation")
      .arg(limit);
}

}  // namespace tv
