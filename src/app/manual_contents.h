#pragma once

#include <QString>
#include <vector>

class QTextDocument;

namespace tv {

// A heading of the operating instructions, as the help window's contents list it.
struct ManualHeading {
  int level = 0;
  QString title;
  QString anchor;
  int position = 0;  // where its block starts in the document
};

// The headings of the built manual, in order (each carries its anchor name).
std::vector<ManualHeading> Manual_Headings(const QTextDocument& doc);

// The heading of the section that holds `position`; nullptr before the first heading.
const ManualHeading* Heading_At(const std::vector<ManualHeading>& headings, int position);

// The heading with that anchor, or nullptr.
const ManualHeading* Heading_Named(const std::vector<ManualHeading>& headings,
                                   const QString& anchor);

}  // namespace tv
