/*
 * Gives each platform its own set of the same functions, chosen by the preprocessor. Linux takes
 * the descriptor flags in the call that makes the descriptor; the macOS branch adds them
 * afterwards with fcntl.
 */
#include "base/system_calls.h"

#include <fcntl.h>
#include <pthread.h>
#include <stdio.h>
#include <unistd.h>

#include <string>

namespace brellow {

namespace {
constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;
}

#if defined(__APPLE__)

void nameCurrentThread(std::string_view name) {
  ::pthread_setname_np(std::string(name.substr(0, 63)).c_str());
}

bool openNonBlockingPipe(int (&ends)[2]) {
  if (::pipe(ends) != 0) return false;
  for (int end : ends) {
    if (::fcntl(end, F_SETFD, FD_CLOEXEC) != 0 ||
        ::fcntl(end, F_SETFL, ::fcntl(end, F_GETFL) | O_NONBLOCK) != 0) {
      ::close(ends[0]);
      ::close(ends[1]);
      return false;
    }
  }
  return true;
}

int duplicateOnto(int source, int target) {
  // dup2 leaves close-on-exec off on the new descriptor, so the flag has to be set after it.
  if (::dup2(source, target) < 0) return -1;
  return ::fcntl(target, F_SETFD, FD_CLOEXEC) == 0 ? target : -1;
}

bool renameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  return ::renamex_np(from.c_str(), to.c_str(), RENAME_EXCL) == 0;
}

std::int64_t modificationNanoseconds(const struct stat& st) {
  return std::int64_t{st.st_mtimespec.tv_sec} * kNanosecondsPerSecond + st.st_mtimespec.tv_nsec;
}

#else  // Linux

// Linux refuses a name longer than 15 bytes outright, so it is cut first; the string copy supplies
// the terminating NUL a string_view may lack.
void nameCurrentThread(std::string_view name) {
  ::pthread_setname_np(::pthread_self(), std::string(name.substr(0, 15)).c_str());
}

bool openNonBlockingPipe(int (&ends)[2]) { return ::pipe2(ends, O_NONBLOCK | O_CLOEXEC) == 0; }

// The two numbers must differ here: dup3 fails with EINVAL when they are equal.
int duplicateOnto(int source, int target) { return ::dup3(source, target, O_CLOEXEC); }

bool renameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
}

std::int64_t modificationNanoseconds(const struct stat& st) {
  // Seconds are widened before multiplying, so the product is 64-bit whatever the width of time_t:
  // 2 s and 5 ns give 2000000005.
  return std::int64_t{st.st_mtim.tv_sec} * kNanosecondsPerSecond + st.st_mtim.tv_nsec;
}

#endif

}  // namespace brellow
