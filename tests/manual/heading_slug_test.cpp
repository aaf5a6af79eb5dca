#include "manual/heading_slug.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

// The anchors GitHub gives these headings, so that links written for the web work in the page.
TEST(HeadingSlug, AsGitHubNamesHeadings) {
  const struct {
    const char* heading;
    const char* slug;
  } cases[] = {
      {"Getting started", "getting-started"},
      {"Calib 4/20 mA: the range", "calib-420-ma-the-range"},
      {"Set 20mA and Set 4mA", "set-20ma-and-set-4ma"},
      {"The channel's log file", "the-channels-log-file"},
      {"Serial ports are numbered COM1 to COM50", "serial-ports-are-numbered-com1-to-com50"},
      {"  Trailing and leading  ", "trailing-and-leading"},
      {"snake_case and dash-words", "snake_case-and-dash-words"},
      {"Ümlaut größe", "ümlaut-größe"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Heading_Slug(QString::fromUtf8(c.heading)), QString::fromUtf8(c.slug)) << c.heading;
}

}  // namespace
}  // namespace tv
