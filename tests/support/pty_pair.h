#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

namespace tv::test {

// A pseudo-terminal: the test holds the master side, the code under test opens the slave path.
struct PtyPair {
  PtyPair() {
    master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0) {
      const char* name = ::ptsname(master);
      if (name != nullptr) slave = name;
    }
  }
  ~PtyPair() { closeMaster(); }
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  bool ok() const { return master >= 0 && !slave.empty(); }
  void closeMaster() {
    if (master >= 0) ::close(master);
    master = -1;
  }

  int master = -1;
  std::string slave;
};

}  // namespace tv::test
