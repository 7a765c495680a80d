#pragma once

// The simulated session's user-defaults domain, kept in a file: one JSON object mapping each
// key to its value, e.g. home/Library/Preferences/com.brellow.app.json. The file is read once
// at construction and rewritten whole after each change (a temporary file renamed over it, so
// a reader or a crash sees the old or the new contents, never a mix). Readable and writable
// by the owner only. Safe from any thread.
//
// A file that is not such an object (malformed, cut short, not UTF-8, too large, too deeply
// nested) is never overwritten: it is renamed "<name>.corrupt" (or "<name>.corrupt.1", ... when
// that name is taken), the domain starts empty, and one line on the given standard output says
// so. When even the rename fails, the domain lives in memory only for this run.

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "platform/standard_output.h"
#include "platform/user_defaults.h"

namespace brellow {

class FileUserDefaults final : public UserDefaults {
 public:
  FileUserDefaults(std::filesystem::path file, StandardOutput& output);

  // home/Library/Preferences/com.brellow.app.json
  static std::filesystem::path standardLocation(const std::filesystem::path& homeFolder);

  std::optional<DefaultsValue> object(std::string_view key) const override;
  void set(std::string_view key, DefaultsValue value) override;
  void removeObject(std::string_view key) override;

  const std::filesystem::path& path() const { return file_; }
  // False when the file could neither be read nor set aside: changes are then not saved.
  bool isPersistent() const;

 private:
  void load();
  void save();  // with mutex_ held

  const std::filesystem::path file_;
  StandardOutput& output_;
  mutable std::mutex mutex_;
  std::map<std::string, DefaultsValue, std::less<>> values_;
  bool persistent_ = true;
  bool lastSaveFailed_ = false;
};

// Reading a JSON file written by another program or an earlier run. The reading is bounded so
// that a broken or hostile file ends in a described failure instead of exhausted memory or
// stack: at most kMaxJsonFileBytes, valid UTF-8 only, and at most kMaxJsonNesting levels of
// arrays and objects (parsed values are later copied and printed by recursive code).
inline constexpr std::uintmax_t kMaxJsonFileBytes = 4 * 1024 * 1024;
inline constexpr int kMaxJsonNesting = 128;

struct JsonFileContents {
  enum class Status { loaded, missing, failed };
  Status status = Status::missing;
  DefaultsValue value;  // when loaded
  std::string failure;  // when failed: what went wrong, for a log line
};

JsonFileContents readJsonFile(const std::filesystem::path& file);

}  // namespace brellow
