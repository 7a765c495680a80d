/*
 * Turns lines into byte writes, and either sends those bytes to descriptor 1 or keeps them under a
 * mutex, from which text() and lines() return copies.
 */
#include "platform/standard_output.h"

#include <unistd.h>

#include "base/file_io.h"

namespace brellow {

void StandardOutput::writeLine(std::string_view line) {
  std::string bytes;
  bytes.reserve(line.size() + 1);
  bytes.append(line);
  bytes.push_back('\n');
  // Line and feed go out in one call, so in CapturedOutput no other thread's text lands between
  // them.
  write(bytes);
}

void ProcessStandardOutput::write(std::string_view bytes) {
  // A closed or full standard output loses the echo, nothing else.
  (void)writeAll(STDOUT_FILENO, bytes.data(), bytes.size());
}

void CapturedOutput::write(std::string_view bytes) {
  std::lock_guard lock(mutex_);
  text_.append(bytes);
}

std::string CapturedOutput::text() const {
  std::lock_guard lock(mutex_);
  return text_;
}

std::vector<std::string> CapturedOutput::lines() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> result;
  std::size_t start = 0;
  // Text after the last line feed is left out: "a\nb" gives just "a".
  for (std::size_t nl; (nl = text_.find('\n', start)) != std::string::npos; start = nl + 1)
    result.emplace_back(text_.substr(start, nl - start));
  return result;
}

}  // namespace brellow
