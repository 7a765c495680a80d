/*
 * Gathers each write into one string under a mutex; readers get copies made under the same lock.
 */
#include "platform/posix/captured_output.h"

namespace brellow {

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
  // Text after the last newline is left out: "a\nb" gives only "a".
  for (std::size_t nl; (nl = text_.find('\n', start)) != std::string::npos; start = nl + 1)
    result.emplace_back(text_.substr(start, nl - start));
  return result;
}

}  // namespace brellow
