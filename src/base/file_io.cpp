#include "base/file_io.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace brellow {

namespace {

const char* kindOf(mode_t mode) {
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a file";
}

FileContents failed(int error, std::string failure) {
  FileContents result;
  result.status = FileContents::Status::failed;
  result.error = error;
  result.failure = std::move(failure);
  return result;
}

}  // namespace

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

FileContents readRegularFile(const std::filesystem::path& file, std::size_t maxBytes) {
  // O_NONBLOCK: opening a named pipe blocks until a writer comes, and a device may never answer.
  // For a regular file it changes nothing.
  FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (!fd) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) return {};
    return failed(error, errnoText(error));
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) {
    const int error = errno;
    return failed(error, errnoText(error));
  }
  if (S_ISDIR(info.st_mode)) return failed(EISDIR, errnoText(EISDIR));
  if (!S_ISREG(info.st_mode))
    return failed(EINVAL, std::string("not a regular file (") + kindOf(info.st_mode) + ")");
  const auto tooLarge = [&] {
    return failed(EFBIG, "the file is larger than " + std::to_string(maxBytes) + " bytes");
  };
  if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) return tooLarge();

  FileContents result;
  // One byte more than the size says, to see a file that grew meanwhile without a second pass.
  result.bytes.resize(static_cast<std::size_t>(info.st_size) + 1);
  std::size_t done = 0;
  for (;;) {
    if (done == result.bytes.size()) {
      if (done > maxBytes) return tooLarge();
      result.bytes.resize(std::min(maxBytes + 1, 2 * done));
    }
    const ssize_t n = ::read(fd.get(), result.bytes.data() + done, result.bytes.size() - done);
    if (n < 0) {
      const int error = errno;
      if (error == EINTR) continue;
      return failed(error, errnoText(error));
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  if (done > maxBytes) return tooLarge();
  result.bytes.resize(done);
  result.status = FileContents::Status::read;
  return result;
}

std::filesystem::path followSymlinks(const std::filesystem::path& path, int& error) {
  constexpr int kMaxLinks = 40;  // as the kernel's path walk
  std::filesystem::path current = path;
  for (int links = 0;; ++links) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(current, ec))) return current;
    if (links == kMaxLinks) {
      error = ELOOP;
      return {};
    }
    const std::filesystem::path next = std::filesystem::read_symlink(current, ec);
    if (ec) {
      error = ec.value();
      return {};
    }
    current = next.is_absolute() ? next : current.parent_path() / next;
  }
}

int writeFileAtomically(const std::filesystem::path& file, std::span<const std::uint8_t> bytes,
                        AtomicWriteOptions options) {
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
  std::string temporary = (folder / ("." + file.filename().string() + ".XXXXXX")).string();
  FileDescriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
  if (!fd) return errno;
  const auto fail = [&](int error) {
    fd.reset();
    ::unlink(temporary.c_str());
    return error;
  };
  // mkostemp asks for 0600 but the umask may take more away.
  if (::fchmod(fd.get(), S_IRUSR | S_IWUSR) != 0) return fail(errno);
  if (const int error = writeAll(fd.get(), bytes.data(), bytes.size())) return fail(error);
  if (options.fsync && ::fsync(fd.get()) != 0) return fail(errno);
  // A failed close can be a write the system could not finish.
  if (const int error = fd.close()) return fail(error);
  if (::rename(temporary.c_str(), file.c_str()) != 0) return fail(errno);
  if (options.fsync) {
    // The rename is on disk once the folder is; a file system that cannot sync folders
    // (EINVAL) has already done what it can.
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir) ::fsync(dir.get());
  }
  return 0;
}

}  // namespace brellow
