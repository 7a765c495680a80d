#pragma once

// A standard output that keeps everything written, for tests and hosts that read what the
// system prints. Safe from any thread.

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/standard_output.h"

namespace brellow {

class CapturedOutput final : public StandardOutput {
 public:
  void write(std::string_view bytes) override;
  std::string text() const;
  // The complete lines written so far.
  std::vector<std::string> lines() const;

 private:
  mutable std::mutex mutex_;
  std::string text_;
};

}  // namespace brellow
