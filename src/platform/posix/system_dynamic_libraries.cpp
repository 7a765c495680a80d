/*
 * Forwards to the platform loader; a null handle yields null here, since some loaders would search
 * globally for it.
 */
#include "platform/posix/system_dynamic_libraries.h"

#include <dlfcn.h>

namespace brellow {

void* SystemDynamicLibraries::open(const std::string& path, int mode) {
  return ::dlopen(path.c_str(), mode);
}

void* SystemDynamicLibraries::symbol(void* handle, const char* name) {
  return handle ? ::dlsym(handle, name) : nullptr;
}

}  // namespace brellow
