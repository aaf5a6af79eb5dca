/*
 * Reads the manual's headings out of its document, each with its level, its trimmed text, the
 * first anchor name in its block and where the block starts. Heading_At and Heading_Named then
 * look headings up by position and by anchor.
 */
#include "app/manual_contents.h"

#include <QTextBlock>
#include <QTextDocument>

namespace tv {
namespace {

QString Anchor_Of(const QTextBlock& block) {
  for (auto it = block.begin(); !it.atEnd(); ++it) {
    const QStringList names = it.fragment().charFormat().anchorNames();
    // The first anchor name among the block's fragments; empty when the block has none.
    if (!names.isEmpty()) return names.first();
  }
  return {};
}

}  // namespace

std::vector<ManualHeading> Manual_Headings(const QTextDocument& doc) {
  std::vector<ManualHeading> headings;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    const int level = b.blockFormat().headingLevel();
    if (level > 0) headings.push_back({level, b.text().trimmed(), Anchor_Of(b), b.position()});
  }
  return headings;
}

const ManualHeading* Heading_At(const std::vector<ManualHeading>& headings, int position) {
  const ManualHeading* at = nullptr;
  for (const ManualHeading& h : headings) {
    // Depends on the list being in document order: with headings at 0 and 120, position 50 gives
    // the first one and 120 gives the second.
    if (h.position > position) break;
    at = &h;
  }
  return at;
}

const ManualHeading* Heading_Named(const std::vector<ManualHeading>& headings,
                                   const QString& anchor) {
  for (const ManualHeading& h : headings) {
    if (h.anchor == anchor) return &h;
  }
  return nullptr;
}

}  // namespace tv
