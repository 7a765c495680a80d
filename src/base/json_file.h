#pragma once

// JSON written by another program or an earlier run (settings, the companion application's
// list, session files). The reading is bounded so that a broken or hostile file ends in a
// described failure instead of exhausted memory or stack, or a caller blocked for ever: at most
// kMaxJsonFileBytes, from a regular file only, valid UTF-8 only, and at most kMaxJsonNesting
// levels of arrays and objects (parsed values are later copied and printed by recursive code).
// Nothing here throws.

#include <cstddef>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace brellow {

inline constexpr std::size_t kMaxJsonFileBytes = 4 * 1024 * 1024;
inline constexpr int kMaxJsonNesting = 128;

struct JsonFileContents {
  // unreadable: the file is there but could not be read (permission, a folder or a named pipe
  // in its place, an I/O error): nothing is known about its contents. invalid: it was read and
  // is not acceptable JSON (malformed, cut short, too large, not UTF-8, nested too deeply, a
  // number out of range).
  enum class Status { loaded, missing, unreadable, invalid };
  Status status = Status::missing;
  nlohmann::json value;  // when loaded
  int error = 0;         // when unreadable: the errno
  std::string failure;   // when unreadable or invalid: what went wrong, for a log line
};

// Any thread.
JsonFileContents readJsonFile(const std::filesystem::path& file);
// The same checks on text at hand: loaded or invalid.
JsonFileContents parseJsonText(std::string_view text);

}  // namespace brellow
