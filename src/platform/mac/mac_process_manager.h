#pragma once

// Process serial numbers (deprecated, and still what the private front-process call takes).

#include "platform/process_manager.h"

namespace brellow::mac {

class MacProcessManager final : public ProcessManager {
 public:
  std::int32_t getProcessForPID(pid_t pid, ProcessSerialNumber& psn) override;
};

}  // namespace brellow::mac
