#include "platform/posix/file_user_defaults.h"

#include "base/file_io.h"
#include "base/json_file.h"

namespace brellow {

namespace fs = std::filesystem;

namespace {

// "<name>.corrupt", or "<name>.corrupt.N" for the first N not taken.
fs::path asideName(const fs::path& file) {
  const std::string base = file.string() + ".corrupt";
  std::error_code ec;
  fs::path candidate = base;
  for (int n = 1; fs::exists(fs::symlink_status(candidate, ec)); ++n)
    candidate = base + "." + std::to_string(n);
  return candidate;
}

}  // namespace

FileUserDefaults::FileUserDefaults(fs::path file, StandardOutput& output)
    : file_(std::move(file)), output_(output) {
  load();
}

fs::path FileUserDefaults::standardLocation(const fs::path& homeFolder) {
  return homeFolder / "Library/Preferences/com.brellow.app.json";
}

void FileUserDefaults::load() {
  auto contents = readJsonFile(file_);
  using Status = JsonFileContents::Status;
  switch (contents.status) {
    case Status::missing:
      return;
    case Status::unreadable:
      // Not corruption: the settings may be fine and readable again later.
      persistent_ = false;
      output_.writeLine("⚠️ [UserDefaults] " + file_.string() + " cannot be read (" +
                        contents.failure +
                        "); left it untouched; settings changed in this run will not be saved");
      return;
    case Status::loaded:
      if (contents.value.is_object()) {
        for (auto& [key, value] : contents.value.items()) values_.emplace(key, std::move(value));
        return;
      }
      contents.failure = "its top level is not an object";
      break;
    case Status::invalid:
      break;
  }
  const fs::path aside = asideName(file_);
  std::error_code ec;
  fs::rename(file_, aside, ec);
  if (ec) {
    persistent_ = false;
    output_.writeLine("⚠️ [UserDefaults] " + file_.string() + " cannot be read (" +
                      contents.failure + ") nor set aside (" + ec.message() +
                      "); settings changed in this run will not be saved");
    return;
  }
  output_.writeLine("⚠️ [UserDefaults] " + file_.string() + " cannot be read (" +
                    contents.failure + "); kept it as " + aside.string() +
                    " and started with empty settings");
}

std::optional<DefaultsValue> FileUserDefaults::object(std::string_view key) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

void FileUserDefaults::set(std::string_view key, DefaultsValue value) {
  std::lock_guard lock(mutex_);
  values_.insert_or_assign(std::string(key), std::move(value));
  save();
}

void FileUserDefaults::removeObject(std::string_view key) {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  save();
}

bool FileUserDefaults::isPersistent() const {
  std::lock_guard lock(mutex_);
  return persistent_;
}

void FileUserDefaults::save() {
  if (!persistent_) return;
  DefaultsValue document = DefaultsValue::object();
  for (const auto& [key, value] : values_) document[key] = value;
  // Text that is not UTF-8 is written with replacement characters rather than refused.
  const std::string text =
      document.dump(2, ' ', false, DefaultsValue::error_handler_t::replace) + "\n";
  std::string failure;
  const fs::path folder = file_.has_parent_path() ? file_.parent_path() : fs::path(".");
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    failure = "cannot create " + folder.string() + ": " + ec.message();
  } else if (const int error = writeFileAtomically(file_, text, {.fsync = true})) {
    failure = errnoText(error);
  }
  // One line per run of failures, not one per change.
  if (!failure.empty() && !lastSaveFailed_)
    output_.writeLine("⚠️ [UserDefaults] cannot save " + file_.string() + ": " + failure);
  lastSaveFailed_ = !failure.empty();
}

}  // namespace brellow
