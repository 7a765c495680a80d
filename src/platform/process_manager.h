#pragma once

// Process serial numbers, the window server's older name for a process.

#include <sys/types.h>

#include <cstdint>

namespace brellow {

struct ProcessSerialNumber {
  std::uint32_t highLongOfPSN = 0;
  std::uint32_t lowLongOfPSN = 0;
};
static_assert(sizeof(ProcessSerialNumber) == 8);

class ProcessManager {
 public:
  virtual ~ProcessManager() = default;
  // 0 on success with `psn` filled; a non-zero status for no such process.
  virtual std::int32_t getProcessForPID(pid_t pid, ProcessSerialNumber& psn) = 0;
};

}  // namespace brellow
