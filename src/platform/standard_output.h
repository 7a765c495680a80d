#pragma once

// The process's standard output, as a seam so tests can read what the system prints.

#include <string>
#include <string_view>

namespace brellow {

class StandardOutput {
 public:
  virtual ~StandardOutput() = default;
  // Writes the bytes as they are (callers add their own line feeds). Safe from any thread.
  virtual void write(std::string_view bytes) = 0;
  // The line and a line feed, in one write.
  void writeLine(std::string_view line) {
    std::string bytes;
    bytes.reserve(line.size() + 1);
    bytes.append(line);
    bytes.push_back('\n');
    write(bytes);
  }
};

}  // namespace brellow
