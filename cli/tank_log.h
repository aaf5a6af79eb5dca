#pragma once

#include <memory>

#include "cli/service_log.h"

namespace tv {
class TankController;
}

namespace tv::cli {

// The service's account of one tank, from its controller's events beside the publishing:
// the port, the identity and model, the start-up progress, the sensor's status when it changes,
// and every error, one line each.
class TankLog {
 public:
  TankLog(TankController& tank, ServiceLog& log);
  ~TankLog();
  TankLog(const TankLog&) = delete;
  TankLog& operator=(const TankLog&) = delete;

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

}  // namespace tv::cli
