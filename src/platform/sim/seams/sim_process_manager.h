#pragma once

// Process serial numbers of a simulated session: one for every live pid (its high half names
// the session, so the simulated private framework can find it), procNotFound otherwise.

#include "platform/process_manager.h"
#include "platform/sim/model/sim_session.h"

namespace brellow {

class SimProcessManager final : public ProcessManager {
 public:
  explicit SimProcessManager(SimSession& session) : session_(session) {}
  std::int32_t getProcessForPID(pid_t pid, ProcessSerialNumber& psn) override {
    return session_.processForPid(pid, psn);
  }

 private:
  SimSession& session_;
};

}  // namespace brellow
