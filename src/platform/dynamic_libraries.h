#pragma once

// Loading libraries at run time and resolving their entries (dlopen/dlsym).

#include <string>

namespace brellow {

class DynamicLibraries {
 public:
  virtual ~DynamicLibraries() = default;
  // A handle, or nullptr when the library cannot be opened.
  virtual void* open(const std::string& path, int mode) = 0;
  // The entry's address, or nullptr.
  virtual void* symbol(void* handle, const char* name) = 0;
};

}  // namespace brellow
