#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "hart/model_choice.h"
#include "queue/command_queue.h"
#include "trace/transaction.h"

namespace tv {

class THART_Base;
class ScratchSession;

// Reads replies with the program's own readers, in a session of its own that follows the
// tank's: the identity in a command-0 reply picks the sensor model, as the tank does, and every
// later reply is read by that model's reader into the scratch session's record, never the
// tank's.
class ReplyReader {
 public:
  ReplyReader();
  ~ReplyReader();
  ReplyReader(const ReplyReader&) = delete;
  ReplyReader& operator=(const ReplyReader&) = delete;

  // Starts from a tank's session that has already identified its sensor.
  void Follow(const THART_Base& session);
  DecodedFrame Read(std::span<const std::uint8_t> bytes);
  SensorModel model() const { return model_; }

 private:
  void Use(SensorModel model);

  TCommandQueue queue_;
  SensorModel model_ = SensorModel::Unsupported;
  std::unique_ptr<ScratchSession> scratch_;
};

}  // namespace tv
