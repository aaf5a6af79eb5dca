/*
 * Test base: a tank-0 HART session on a fake channel, plus helpers that deliver the identity reply
 * or a long-frame reply to that identity and list the queued commands.
 */
#pragma once

#include <gtest/gtest.h>

#include "event/manual_scheduler.h"
#include "hart/hart_base.h"
#include "support/fake_channel.h"
#include "support/frames.h"

namespace tv::test {

inline TDateTime FixedNow() {
  return EncodeDateTime(2026, 12, 13, 10, 30, 0);
}

// A generic session on a fake channel, already identified (long address known), tank 0.
class HartFixture : public ::testing::Test {
 protected:
  // Members are built in declaration order: the channel uses the scheduler and the session uses
  // channel and queue, so keep this order.
  ManualScheduler scheduler;
  TCommandQueue queue{&FixedNow};
  FakeChannel channel{scheduler};
  THART_Base hart{&channel, 0, queue};
  Identity identity;

  void Identify() { channel.Deliver(IdentityReply(identity)); }
  bool Reply(std::uint8_t command, const Bytes& data, std::uint8_t s1 = 0, std::uint8_t s2 = 0) {
    return channel.Deliver(LongReply(identity.address(), command, data, s1, s2));
  }
  std::vector<int> QueuedCommands() const {
    std::vector<int> commands;
    for (const auto& e : queue.Entries(0))
      commands.push_back(e.Command);
    return commands;
  }
};

}  // namespace tv::test
