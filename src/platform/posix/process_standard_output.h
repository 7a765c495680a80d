#pragma once

// The process's standard output: file descriptor 1.

#include <string_view>

#include "platform/standard_output.h"

namespace brellow {

class ProcessStandardOutput final : public StandardOutput {
 public:
  void write(std::string_view bytes) override;
};

}  // namespace brellow
