#pragma once

#include <stdexcept>
#include <string>

namespace tv {

// A failure of the configuration store that the operator must hear about: a file that cannot be
// written (read-only folder, full disk), opened (in use, no permission) or replaced. what() is a
// complete sentence naming the file and the reason, ready for a message box.
class StoreError : public std::runtime_error {
 public:
  explicit StoreError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace tv
