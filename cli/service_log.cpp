/*
 * Writes the service's lines to standard error, with a time stamp when that is enabled. It also
 * tells whether standard error is the systemd journal stream.
 */
#include "cli/service_log.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "publish/iso_time.h"

namespace tv::cli {

void ServiceLog::line(const std::string& text) {
  if (stamped_) err_ << IsoTime(clock_()) << ' ';
  err_ << text << std::endl;
}

bool ServiceLog::StderrIsJournal() {
  const char* stream = std::getenv("JOURNAL_STREAM");
  struct stat st {};
  if (stream == nullptr || ::fstat(STDERR_FILENO, &st) != 0) return false;
  return std::string(stream) == std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
}

}  // namespace tv::cli
