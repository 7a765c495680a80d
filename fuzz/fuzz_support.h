#pragma once

// What the fuzz targets share: a check that ends the run on a broken promise (so the fuzzer
// keeps the input), an output that swallows what the parsers print, and a scratch folder for
// the targets that read real files.

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/standard_output.h"

// A promise of the code under test that the input broke: print it and abort, which libFuzzer
// and the replay tests both report as a crash with this input.
#define FUZZ_CHECK(condition)                                                            \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                      \
    }                                                                                    \
  } while (false)

namespace brellow::fuzz {

class DiscardedOutput final : public StandardOutput {
 public:
  void write(std::string_view) override {}
};

// A folder of this process's own under the temporary folder ($TMPDIR; scripts/fuzz.sh points
// it at memory when it can), removed when the process ends normally.
class ScratchFolder {
 public:
  static const std::filesystem::path& path() {
    static ScratchFolder folder;
    return folder.path_;
  }

  // Empties the folder, leaving it in place.
  static void clear() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(path(), ec))
      std::filesystem::remove_all(entry.path(), ec);
  }

 private:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "brellow-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      std::perror("mkdtemp");
      std::abort();
    }
    path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }

  std::filesystem::path path_;
};

}  // namespace brellow::fuzz
