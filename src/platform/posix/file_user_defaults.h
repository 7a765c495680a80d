#pragma once

// A user-defaults domain kept in a file: one JSON object mapping each
// key to its value, e.g. home/Library/Preferences/com.brellow.app.json. The file is read once
// at construction and rewritten whole after each change (a temporary file renamed over it, so
// a reader or a crash sees the old or the new contents, never a mix). Readable and writable
// by the owner only. Safe from any thread.
//
// A file that is not such an object (malformed, cut short, not UTF-8, too large, too deeply
// nested) is never overwritten: it is renamed "<name>.corrupt" (or "<name>.corrupt.1", ... when
// that name is taken), the domain starts empty, and one line on the given standard output says
// so. When even the rename fails, the domain lives in memory only for this run.
//
// What it writes it can read back: a change that would make the file larger than readJsonFile
// accepts is refused (the key keeps its previous value, the file stays as it was, one line).
// A file that is a symbolic link stays one: the file it names is replaced, and set aside when
// corrupt.
//
// A file that cannot be read at all (permission denied, a folder or a named pipe in its place,
// an I/O error) says nothing about the user's settings, so it is neither set aside nor
// overwritten: the domain starts empty and lives in memory only for this run, and one line
// says so.

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/standard_output.h"
#include "platform/user_defaults.h"

namespace brellow {

class FileUserDefaults final : public UserDefaults {
 public:
  FileUserDefaults(std::filesystem::path file, StandardOutput& output);
  ~FileUserDefaults() override;  // where the JSON values are complete

  // home/Library/Preferences/com.brellow.app.json
  static std::filesystem::path standardLocation(const std::filesystem::path& homeFolder);

  std::optional<DefaultsValue> object(std::string_view key) const override;
  void set(std::string_view key, DefaultsValue value) override;
  void removeObject(std::string_view key) override;

  const std::filesystem::path& path() const { return file_; }
  // False when the file could not be read, or was unusable and could not be set aside:
  // changes are then not saved.
  bool isPersistent() const;

 private:
  enum class SaveOutcome { saved, notSaved, tooLarge };

  void load();
  // With mutex_ held. tooLarge: the domain would not fit in what load() accepts, so nothing
  // was written.
  SaveOutcome save();
  std::optional<std::string> fileText() const;

  const std::filesystem::path file_;
  StandardOutput& output_;
  mutable std::mutex mutex_;
  std::map<std::string, DefaultsValue, std::less<>> values_;
  bool persistent_ = true;
  bool lastSaveFailed_ = false;
};

}  // namespace brellow
