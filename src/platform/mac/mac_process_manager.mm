#include "platform/mac/mac_process_manager.h"

#include "platform/mac/mac_system.h"

namespace brellow::mac {

std::int32_t MacProcessManager::getProcessForPID(pid_t pid, ProcessSerialNumber& psn) {
  ::ProcessSerialNumber system = {0, 0};
  const OSStatus status = ::GetProcessForPID(pid, &system);
  if (status == 0) psn = {system.highLongOfPSN, system.lowLongOfPSN};
  return status;
}

}  // namespace brellow::mac
