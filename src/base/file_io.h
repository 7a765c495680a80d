#pragma once

// Files on the real file system, handled one way everywhere: one owner per descriptor, writes
// that survive interruptions and short writes, capped reads that never block on what is not a
// regular file, whole-file replacement through a temporary file, and errno values in words.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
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

// The whole of a file, or why not.
struct FileContents {
  enum class Status { read, missing, failed };
  Status status = Status::missing;
  std::string bytes;  // when read
  // When failed: the errno (the system's; EFBIG for a file over the cap; EISDIR for a folder and
  // EINVAL for anything else that is not a regular file) and the failure in words, for a log
  // line ("Permission denied", "not a regular file (a named pipe)").
  int error = 0;
  std::string failure;
};

// Reads a regular file whole, at most `maxBytes` of it. The file is opened without blocking
// (a named pipe with no writer, or a device, would otherwise hold the caller for ever) and
// anything that is not a regular file is refused before a byte is read. Nothing at the path
// (or a path through something that is not a folder) is `missing`.
FileContents readRegularFile(const std::filesystem::path& file, std::size_t maxBytes);

// The file `path` finally names: `path` itself, or, when it is a symbolic link, the end of its
// chain of links (a relative link read from the link's folder), which need not exist yet.
// Empty with ELOOP in `error` after 40 links, or with the errno of a link that cannot be read.
std::filesystem::path followSymlinks(const std::filesystem::path& path, int& error);

struct AtomicWriteOptions {
  // Data and rename reach the disk before the call returns (the file, then its folder).
  bool fsync = false;
};

// Replaces `file` whole: the bytes go to a temporary file beside it (".<name>.XXXXXX", mode
// 0600 whatever the umask), which is then renamed over it, so a reader or a crash sees the old
// or the new contents, never a mix. The folder must exist. 0, or the errno of the step that
// failed; a failed write leaves no temporary file and the old file as it was.
int writeFileAtomically(const std::filesystem::path& file, std::span<const std::uint8_t> bytes,
                        AtomicWriteOptions options = {});
inline int writeFileAtomically(const std::filesystem::path& file, std::string_view bytes,
                               AtomicWriteOptions options = {}) {
  return writeFileAtomically(
      file, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), options);
}

}  // namespace brellow
