#pragma once

// Files on the real file system, handled one way everywhere: one owner per descriptor, writes
// that survive interruptions and short writes, and errno values described in words.

#include <cstddef>
#include <string>
#include <utility>

namespace brellow {

// The system's text for an errno value ("Permission denied").
std::string errnoText(int error);

// An open file descriptor, closed when its owner goes. Move-only.
class FileDescriptor {
 public:
  FileDescriptor() noexcept = default;
  explicit FileDescriptor(int fd) noexcept : fd_(fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    if (this != &other) reset(std::exchange(other.fd_, -1));
    return *this;
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() { reset(); }

  int get() const noexcept { return fd_; }
  bool isOpen() const noexcept { return fd_ >= 0; }
  explicit operator bool() const noexcept { return isOpen(); }
  // Gives up ownership without closing.
  int release() noexcept { return std::exchange(fd_, -1); }
  // Closes the one held (its close status is lost; use close() where it matters) and takes `fd`.
  void reset(int fd = -1) noexcept;
  // Closes it now: 0, or the errno of a failed close (a write the system could not finish).
  int close() noexcept;

 private:
  int fd_ = -1;
};

// Writes every byte, going on after interruptions (EINTR) and short writes. 0, or the errno
// of the write that failed. Async-signal-safe: the crash path uses it.
int writeAll(int fd, const void* data, std::size_t size) noexcept;

}  // namespace brellow
