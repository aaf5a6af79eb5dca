#include <gtest/gtest.h>

#include "publish/outbox.h"
#include "publish_test_support.h"

namespace tv {
namespace {

using test::TempFolder;

std::int64_t Add(Outbox& o, int tank, const std::string& topic, std::int64_t createdMs = 0) {
  std::int64_t id = 0;
  return o.Add(
      tank, topic, createdMs, 0,
      [&](std::int64_t seq) { return "{\"seq\":" + std::to_string(seq) + "}"; }, id);
}

TEST(Outbox, EachTanksNumbersGoOnAcrossARestart) {
  TempFolder dir("outbox-numbers");
  const auto file = dir.path() / "outbox.db";
  {
    Outbox o(file);
    EXPECT_EQ(Add(o, 0, "t/0/reading"), 1);
    EXPECT_EQ(Add(o, 0, "t/0/reading"), 2);
    EXPECT_EQ(Add(o, 3, ""), 1);  // numbered, not stored
    EXPECT_EQ(o.Count(), 2);
  }
  Outbox o(file);
  EXPECT_EQ(Add(o, 3, "t/3/reading"), 2);
  EXPECT_EQ(Add(o, 0, ""), 3);
  EXPECT_EQ(o.Count(), 3);
}

TEST(Outbox, MessagesComeOutOldestFirstWithTheirPayloadAndAttempts) {
  TempFolder dir("outbox-order");
  Outbox o(dir.path() / "outbox.db");
  for (int i = 0; i < 5; ++i)
    Add(o, i % 2, "t/" + std::to_string(i % 2) + "/reading", 1000 + i);
  auto all = o.After(0, 10);
  ASSERT_EQ(all.size(), 5u);
  for (std::size_t i = 1; i < all.size(); ++i)
    EXPECT_LT(all[i - 1].id, all[i].id);
  EXPECT_EQ(all[2].topic, "t/0/reading");
  EXPECT_EQ(all[2].payload, "{\"seq\":2}");
  EXPECT_EQ(all[2].createdMs, 1002);

  o.MarkAttempt(all[1].id);
  o.Remove(all[0].id);
  const auto rest = o.After(0, 2);
  ASSERT_EQ(rest.size(), 2u);
  EXPECT_EQ(rest[0].id, all[1].id);
  EXPECT_EQ(rest[0].attempts, 1);
  EXPECT_EQ(rest[1].attempts, 0);
  EXPECT_EQ(o.After(all[3].id, 10).size(), 1u);
}

TEST(Outbox, PruningDropsTheOldestByAgeAndBySize) {
  TempFolder dir("outbox-prune");
  Outbox o(dir.path() / "outbox.db");
  for (int i = 0; i < 10; ++i)
    Add(o, 0, "t/0/reading", i * 1000);
  EXPECT_EQ(o.Prune(3000, 0), 3);  // created at 0, 1000, 2000
  EXPECT_EQ(o.Prune(0, 4), 3);     // 7 left, 4 kept
  const auto left = o.After(0, 10);
  ASSERT_EQ(left.size(), 4u);
  EXPECT_EQ(left.front().createdMs, 6000);
  EXPECT_EQ(o.Prune(0, 0), 0);
}

TEST(Outbox, ASecondProgramInTheSameFolderIsToldTheOutboxIsInUse) {
  TempFolder dir("outbox-busy");
  Outbox first(dir.path() / "outbox.db");
  try {
    Outbox second(dir.path() / "outbox.db");
    FAIL() << "a second outbox opened";
  } catch (const OutboxError& e) {
    EXPECT_NE(std::string(e.what()).find("in use"), std::string::npos) << e.what();
  }
  EXPECT_EQ(Add(first, 0, "t/0/reading"), 1);
}

TEST(Outbox, AFolderThatCannotHoldItIsAnErrorNamingTheFile) {
  TempFolder dir("outbox-missing");
  const auto file = dir.path() / "no-such-folder" / "outbox.db";
  try {
    Outbox o(file);
    FAIL() << "opened";
  } catch (const OutboxError& e) {
    EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace tv
