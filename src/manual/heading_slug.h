#pragma once

#include <QString>

namespace tv {

// The anchor of a heading as GitHub makes it, so that a link written for the Markdown files on
// the web ("dialogs.md#the-range-dialog") names the same heading in the built manual: lower
// case, everything but letters, digits, spaces, '-' and '_' dropped, spaces made '-'.
QString Heading_Slug(const QString& heading);

}  // namespace tv
