/*
 * Builds the anchor from the trimmed, lower-cased heading in one pass: "A, B" becomes "a-b".
 */
#include "manual/heading_slug.h"

namespace tv {

QString Heading_Slug(const QString& heading) {
  QString slug;
  for (const QChar c : heading.trimmed().toLower()) {
    if (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_'))
      slug += c;
    else if (c == QLatin1Char(' '))
      slug += QLatin1Char('-');
  }
  return slug;
}

}  // namespace tv
