#include "platform/sim/seams/sim_dynamic_libraries.h"

#include <cstring>

#include "platform/window_server_private.h"

namespace brellow {

namespace {

// The simulated framework's handle: an address no real library can have.
char simulatedFramework;

}  // namespace

void* SimDynamicLibraries::open(const std::string& path, int mode) {
  if (path == kSkyLightFrameworkPath)
    return session_.frameworkAvailable() ? &simulatedFramework : nullptr;
  return system_.open(path, mode);
}

void* SimDynamicLibraries::symbol(void* handle, const char* name) {
  if (handle != &simulatedFramework) return system_.symbol(handle, name);
  if (!name || session_.frameworkEntryMissing(name)) return nullptr;
  // The entries have the framework's own signatures.
  SetFrontProcessWithOptionsFn setFront = &SimSession::frameworkSetFrontProcess;
  PostEventRecordToFn post = &SimSession::frameworkPostEventRecord;
  if (std::strcmp(name, kSetFrontProcessWithOptionsSymbol) == 0)
    return reinterpret_cast<void*>(setFront);
  if (std::strcmp(name, kPostEventRecordToSymbol) == 0) return reinterpret_cast<void*>(post);
  return nullptr;
}

}  // namespace brellow
