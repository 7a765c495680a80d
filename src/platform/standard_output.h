#pragma once

// The process's standard output, as a seam so tests can read what the system prints.

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace brellow {

class StandardOutput {
 public:
  virtual ~StandardOutput() = default;
  // Writes the bytes as they are (callers add their own line feeds). Safe from any thread.
  virtual void write(std::string_view bytes) = 0;
  void writeLine(std::string_view line);
};

// File descriptor 1.
class ProcessStandardOutput final : public StandardOutput {
 public:
  void write(std::string_view bytes) override;
};

// Keeps everything written, for tests and the scenario driver.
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
