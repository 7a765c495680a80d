#include "base/file_io.h"

#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace brellow {

std::string errnoText(int error) {
  return std::generic_category().message(error);
}

void FileDescriptor::reset(int fd) noexcept {
  if (fd_ >= 0 && fd_ != fd) ::close(fd_);
  fd_ = fd;
}

int FileDescriptor::close() noexcept {
  if (fd_ < 0) return 0;
  // On Linux the descriptor is gone even when close reports an error: never retry it.
  const int status = ::close(std::exchange(fd_, -1));
  return status == 0 ? 0 : errno;
}

int writeAll(int fd, const void* data, std::size_t size) noexcept {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, bytes, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return EIO;  // a device that takes nothing would loop for ever
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace brellow
