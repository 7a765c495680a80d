#pragma once

// Things a user's folder can hold in place of a file: a named pipe, a file its owner may not
// read. With the helpers that let a test of them fail instead of hanging, and mean the same
// when the tests run as root.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <thread>

namespace brellow::testing {

// A named pipe at `path`, its folders made on the way.
inline void makeNamedPipe(const std::filesystem::path& path) {
  std::filesystem::create_directories(path.parent_path());
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
}

// Runs `work`, which must not wait for a writer on the named pipe `pipe`. Should it still run
// after 10 s (the bound is only there so a regression fails instead of hanging), a writer is
// opened on the pipe, which lets a reader blocked in open() go, and the test fails.
inline void expectNoWaitOn(const std::filesystem::path& pipe, const std::function<void()>& work) {
  auto done = std::async(std::launch::async, work);
  if (done.wait_for(std::chrono::seconds(10)) == std::future_status::ready) return done.get();
  ADD_FAILURE() << "blocked on the named pipe " << pipe;
  const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (writer >= 0) ::close(writer);
  done.get();
}

// Runs `work` on a thread without the capabilities that let root read and search anything
// (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH), so that a file with mode 000 is unreadable there
// whoever runs the tests. Capabilities belong to a thread, so the rest of the process keeps
// them.
inline void runWithoutReadingRights(const std::function<void()>& work) {
  std::thread([&] {
    if (::geteuid() == 0) {
      __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
      __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
      ASSERT_EQ(::syscall(SYS_capget, &header, data), 0);
      data[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
      ASSERT_EQ(::syscall(SYS_capset, &header, data), 0);
    }
    work();
  }).join();
}

}  // namespace brellow::testing
