#pragma once

// Run-time loading on a simulated session. The private window-server framework's path opens
// a simulated framework (unless the session's "framework missing" switch is on) whose two
// entries are real C functions recording into the session; every other path goes to the real
// dlopen/dlsym, so a missing library fails for real.

#include "platform/dynamic_libraries.h"
#include "platform/posix/system_dynamic_libraries.h"
#include "platform/sim/model/sim_session.h"

namespace brellow {

class SimDynamicLibraries final : public DynamicLibraries {
 public:
  explicit SimDynamicLibraries(SimSession& session) : session_(session) {}

  void* open(const std::string& path, int mode) override;
  void* symbol(void* handle, const char* name) override;

 private:
  SimSession& session_;
  SystemDynamicLibraries system_;
};

}  // namespace brellow
