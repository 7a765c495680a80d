#include "platform/posix/process_standard_output.h"

#include <unistd.h>

#include "base/file_io.h"

namespace brellow {

void ProcessStandardOutput::write(std::string_view bytes) {
  // A closed or full standard output loses the echo, nothing else.
  (void)writeAll(STDOUT_FILENO, bytes.data(), bytes.size());
}

}  // namespace brellow
