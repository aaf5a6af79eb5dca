#pragma once

// Disk faults for tests: a small file system of its own that fills up and frees again, and a
// file made immutable. Both need privileges (root, in CI); where they are missing the helpers
// say why, and the test skips with that reason.

#include <fcntl.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace tv::test {

// A folder on a tmpfs of a few hundred KiB, mounted in a mount namespace of the test process's
// own (the machine's mounts are not touched; processes the test starts see it too).
class SmallDisk {
 public:
  explicit SmallDisk(std::filesystem::path folder, std::size_t bytes = 512 * 1024)
      : folder_(std::move(folder)) {
    std::filesystem::create_directories(folder_);
    if (!PrivateMounts()) {
      why_ = std::string("cannot mount a small tmpfs here (") + std::strerror(errno) +
             "); run as root to test a full disk";
      return;
    }
    const std::string options = "size=" + std::to_string(bytes);
    if (::mount("tmpfs", folder_.c_str(), "tmpfs", 0, options.c_str()) != 0)
      why_ = std::string("cannot mount a small tmpfs: ") + std::strerror(errno);
  }
  ~SmallDisk() {
    if (mounted()) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return why_.empty(); }
  const std::string& why() const { return why_; }
  const std::filesystem::path& folder() const { return folder_; }

  // A filler file takes every byte left.
  void fill() {
    const int fd = ::open(Filler().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    const std::string block(65536, '\0');
    for (std::size_t chunk = block.size(); chunk > 0; chunk /= 2) {
      while (::write(fd, block.data(), chunk) == static_cast<ssize_t>(chunk)) {
      }
    }
    ::close(fd);
  }
  // Room again.
  void free() {
    std::error_code ignored;
    std::filesystem::remove(Filler(), ignored);
  }

 private:
  static bool PrivateMounts() {
    static const bool done = ::unshare(CLONE_NEWNS) == 0 &&
                             ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return done;
  }
  std::filesystem::path Filler() const { return folder_ / "filler"; }

  std::filesystem::path folder_;
  std::string why_;
};

// Sets or clears the file's immutable flag (chattr +i): nobody, root included, may write it.
// Empty when done, else why not.
inline std::string SetImmutable(const std::filesystem::path& file, bool on) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  int flags = 0;
  std::string why;
  if (fd < 0 || ::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) {
    why = std::string("cannot read the file's flags: ") + std::strerror(errno);
  } else {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    if (::ioctl(fd, FS_IOC_SETFLAGS, &flags) != 0)
      why = std::string("cannot make the file immutable (") + std::strerror(errno) +
            "); run as root on a file system that has the flag";
  }
  if (fd >= 0) ::close(fd);
  return why;
}

}  // namespace tv::test
