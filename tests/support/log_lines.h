#pragma once

// The lines a test's logger wrote to standard output, without their time stamps, once
// everything queued has been written.

#include <string>
#include <vector>

#include "diagnostics/debug_logger.h"
#include "platform/posix/captured_output.h"
#include "platform/standard_output.h"

namespace brellow::testing {

inline std::vector<std::string> untimedLogLines(DebugLogger& logger, const CapturedOutput& output) {
  logger.flush();
  std::vector<std::string> lines;
  for (const std::string& line : output.lines()) {
    const auto end = line.find("] ");
    lines.push_back(end == std::string::npos ? line : line.substr(end + 2));
  }
  return lines;
}

}  // namespace brellow::testing
