#pragma once

// The process's own dynamic loader: dlopen and dlsym.

#include <string>

#include "platform/dynamic_libraries.h"

namespace brellow {

class SystemDynamicLibraries final : public DynamicLibraries {
 public:
  void* open(const std::string& path, int mode) override;
  void* symbol(void* handle, const char* name) override;
};

}  // namespace brellow
